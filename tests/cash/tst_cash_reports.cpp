/*
 * Tests the cash reports: detailed and synthetic closings, waiter sales, sold products, stock and
 * price tables, and closing the cash from CashSummaryPage. Receipt-printer output is captured by
 * PrinterFile and turned into text with readableBytes. Previewed reports go to cashReportViewer,
 * which Shown replaces for its lifetime to record each title and its pages. The seed helpers write
 * payment methods, paid table orders and a small sales set, and logIn sets the session user
 * together with the matching cadusuario row.
 */
#include "PrinterFile.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "cash/core/CashReports.h"
#include "cash/ui/CashReportActions.h"
#include "cash/ui/CashResultsPanel.h"
#include "cash/ui/CashSummaryPage.h"
#include "cash/ui/TfrmProdutosVendidos.h"
#include "foundation/core/Database.h"
#include "foundation/core/ServerLock.h"
#include "foundation/core/Session.h"
#include "platform/pagereport/PageReport.h"
#include "platform/ReadableBytes.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace vb;
using vbt::count;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;

namespace {

// A fixed time, so report headers that print it stay comparable.
const QDateTime now(QDate(2026, 3, 4), QTime(21, 5, 6));

// The reports the page shows, taken from the preview.
struct Shown {
    Shown()
    {
        // The viewer captures this, so Shown must outlive every report shown while it is
        // installed.
        cashReportViewer() = [this](QWidget*, const PageReport& r) {
            titles << r.title();
            QStringList text;
            for (int p = 0; p < r.pageTotal(); ++p)
                text << r.text(p);
            pages << text;
        };
    }
    ~Shown()
    {
        // Puts back a viewer that does nothing, so later code never writes through a destroyed
        // Shown.
        cashReportViewer() = [](QWidget*, const PageReport&) {};
    }
    QStringList titles;
    QList<QStringList> pages;
};

void logIn(Database& db, const QString& mayClose, bool waiter = false)
{
    // Resets the whole user first, so fields such as waiter do not carry over from a previous
    // test.
    Session::current().user = {};
    Session::current().user.loginName = "MARIA";
    Session::current().user.userCode = "7";
    Session::current().user.waiter = waiter;
    // Creates user 7 with FechaCaixa set to mayClose, the right to close the cash; calling this
    // twice on one database inserts a second row.
    db.exec("insert into cadusuario (codusur, login, FechaCaixa) values (7, 'MARIA', ?)", {mayClose});
}

void methods(Database& db)
{
    // Clears existing methods, so only these three exist; CORTESIA, kind 'PC', is what the tests
    // treat as on the house.
    db.exec("delete from cadmoeda");
    db.exec("insert into cadmoeda (codmoeda, moeda, tipo) values (1, 'DINHEIRO', 'D'), (2, 'PIX', 'PX'), "
            "(5, 'CORTESIA', 'PC')");
}

// `n` table orders of 10,00 + 1,00 service, paid in cash and closed on `closed` (null: open).
void paidTables(Database& db, int first, int n, const QVariant& closed)
{
    for (int i = first; i < first + n; ++i) {
        db.exec(
            "insert into pedido (numped, tipocomanda, dtpedido, vltotal, TaxGarcon, vlliquido, cxencerrado) "
            "values (?, 'M', current_date, 10, 1, 11, ?)",
            {i, closed});
        db.exec("insert into contasreceber (numped, moeda, vlliq, cxencerrado) values (?, 1, 11, ?)",
                {i, closed});
    }
}

// Two products, one a pizza, sold by two waiters over three orders with service and one without.
void sales(Database& db)
{
    // Both waiters earn 10%, so ANA's 18,00 gives 1,80 and BETO's 50,00 gives 5,00.
    db.exec("insert into cadfunc (codfunc, nome, Apelido, percomiss) values (1, 'ANA', 'ANA', 10), "
            "(2, 'BETO', 'BETO', 10)");
    // The can is a resale item with stock 40 and one price of 6; the pizza has no stock and four
    // size prices, 30 to 60.
    db.exec(
        "insert into cadprod (codprod, descricao, pizza, revenda, qtestoque, punit, punitp, punitm, punitg, "
        "punitgg) values (11, 'REFRIGERANTE LATA', 'N', 'S', 40, 6, 0, 0, 0, 0), "
        "(12, 'PIZZA CALABRESA', 'S', 'N', 0, 0, 30, 40, 50, 60)");
    // Orders 301 and 302 are type 'M' with service; 303 is type 'B' with no service.
    db.exec("insert into pedido (numped, tipocomanda, dtpedido, TaxGarcon, numnota, Estatistica) values "
            "(301, 'M', current_date, 2, 0, 'S'), (302, 'M', current_date, 5, 0, 'S'), "
            "(303, 'B', current_date, 0, 0, 'S')");
    // Stock moves with each line: the triggers run on these inserts.
    db.exec("insert into pedidoitens (numped, codprod, qt, vlliq, vlcomissao, codfunc, Estatistica) values "
            "(301, 11, 2, 12, 1.2, 1, 'N'), (301, 11, 1, 6, 0.6, 1, 'N'), (302, 12, 1, 50, 5, 2, 'N'), "
            "(303, 11, 4, 24, 0, 1, 'N')");
}

// Matches a whole line, converting from UTF-8 so accented lines compare correctly.
bool has(const QStringList& lines, const char* line)
{
    return lines.contains(QString::fromUtf8(line));
}

} // namespace

class TstCashReports : public QObject {
    Q_OBJECT
private slots:
    void detailedClosingListsEveryOrder();
    void waiterSales();
    void soldProductsCountsQuantities();
    void stockAndPriceTable();
    void closingThroughTheButton();
    void closingRefused();
    void periodListFollowsThePage();
};

void TstCashReports::detailedClosingListsEveryOrder()
{
    TestDatabase t;
    Database& db = t.db();
    methods(db);
    const QDate yesterday = QDate::currentDate().addDays(-1);
    // Seven orders closed yesterday and two still open; the detailed closing for yesterday must
    // list only the seven.
    paidTables(db, 401, 7, yesterday);
    paidTables(db, 501, 2, QVariant());
    // Part of one order on the house: not money.
    db.exec("insert into contasreceber (numped, moeda, vlliq, cxencerrado) values (401, 5, 3, ?)",
            {yesterday});
    logIn(db, "S");
    const vbt::PrinterFile printer;
    ScriptedDialogs dialogs;
    CashSummaryPage page(db);
    page.findChild<QDateEdit*>("dtCaixa")->setDate(yesterday);
    auto* menu = page.findChild<QMenu*>("menuCaixaData");
    QVERIFY(menu);
    menu->actions().at(1)->trigger(); // "Detalhado"
    const QString printed = readableBytes(printer.printed());
    for (int n = 401; n <= 407; ++n)
        QVERIFY2(printed.contains(QString("PEDIDO.........: %1").arg(n)), qPrintable(printed));
    QVERIFY(!printed.contains("PEDIDO.........: 501"));
    QVERIFY(printed.contains("FECHAMENTO DE CAIXA DETALHADO"));
    // Each order prints its own 11,00 net value.
    QVERIFY(printed.contains(" VALOR LIQUIDO.............................11,00"));
    QVERIFY(!printed.contains("POR CONTA DA CASA"));

    // Today's detailed closing is the open cash.
    const QStringList today =
        CashReports(db).detailedClosing(QDate::currentDate(), "MARIA", QDateTime::currentDateTime());
    QCOMPARE(today.filter("PEDIDO.........:").size(), 2);
    QVERIFY(has(today, "</fn></ae>DINHEIRO...................................11,00"));
    // A day with no closed and no open orders produces an empty list.
    QVERIFY(CashReports(db).detailedClosing(yesterday.addDays(-5), "MARIA", now).isEmpty());
}

void TstCashReports::waiterSales()
{
    TestDatabase t;
    Database& db = t.db();
    sales(db);
    const QDate today = QDate::currentDate();
    CashReports reports(db);
    // false asks for the detailed format. ANA sold 2 plus 1 cans, 18,00, and BETO one pizza,
    // 50,00. Totals are 68,00 and commission 6,80; the counter order's 24,00 is left out.
    const TwoWayReport detailed = reports.waiterSales(today, today, false, "MARIA", now);
    // The counter order carries no service: its four cans are nobody's sale.
    for (const char* line : {"GARÇON: ANA", "3x REFRIGERANTE LATA.......................18,00",
                             "VALOR DA VENDA.............................18,00",
                             "VALOR DA COMISSÃO...........................1,80", "GARÇON: BETO",
                             "VALOR TOTAL DA VENDA.......................68,00",
                             "VALOR TOTAL DA COMISSAO.....................6,80"})
        QVERIFY2(has(detailed.preview, line), line);
    // The printer version carries formatting tags before each line.
    QVERIFY(has(detailed.printer, "</fn></ce>1x PIZZA CALABRESA.........................50,00"));
    QVERIFY(has(detailed.printer, "<N></ce>VALOR TOTAL DA VENDA.......................68,00"));
    // It ends with the full-cut tag.
    QCOMPARE(detailed.printer.last(), QString("</corte_total>"));
    // The synthetic format prints no products.
    const TwoWayReport synthetic = reports.waiterSales(today, today, true, "MARIA", now);
    QVERIFY(synthetic.printer.filter("REFRIGERANTE").isEmpty());
    QVERIFY(!synthetic.preview.filter("REFRIGERANTE").isEmpty());

    // Through the button: the format is asked first, then the printer and the preview.
    const vbt::PrinterFile printer;
    logIn(db, "S");
    ScriptedDialogs dialogs;
    // No to the synthetic question prints the detailed format, which names the pizza.
    dialogs.buttonAnswers << Dialogs::No;
    Shown shown;
    CashSummaryPage page(db);
    page.findChild<QDateEdit*>("dt1")->setDate(today);
    QTest::mouseClick(page.findChild<QPushButton*>("btnVendasGarcon"), Qt::LeftButton);
    QCOMPARE(dialogs.texts(), QStringList({"Imprimir em formato sintético?"}));
    QVERIFY(readableBytes(printer.printed()).contains("PIZZA CALABRESA"));
    QCOMPARE(shown.titles, QStringList({"RELAÇÃO DE VENDAS"}));
}

void TstCashReports::soldProductsCountsQuantities()
{
    TestDatabase t;
    Database& db = t.db();
    sales(db);
    logIn(db, "S");
    TfrmProdutosVendidos window(db);
    // Row 0 is the pizza, quantity 1; row 1 is the can, 2 + 1 + 4 = 7, counting the counter order
    // too.
    QTableWidget* grid = window.grid();
    QCOMPARE(grid->rowCount(), 2);
    // Seven cans over three lines, one pizza.
    QCOMPARE(grid->item(1, 1)->text(), QString("REFRIGERANTE LATA"));
    QCOMPARE(grid->item(1, 2)->text(), QString("7"));
    QCOMPARE(grid->item(0, 2)->text(), QString("1"));

    Shown shown;
    window.print();
    QCOMPARE(shown.titles, QStringList({"PRODUTOS VENDIDOS"}));
    QVERIFY(shown.pages[0].contains("000011 | REFRIGERANTE LATA        |            7"));

    const QDate today = QDate::currentDate();
    // true lists each order separately: 301, 302 and 303 each start with a PEDIDO line, and order
    // 301's two can lines add up to 3.
    const QStringList perOrder = CashReports(db).soldProductsLines(today, today, true, "MARIA", now);
    // Each order once, with its own products.
    QCOMPARE(perOrder.filter(QRegularExpression("^PEDIDO\\.+30")).size(), 3);
    QVERIFY(has(perOrder, "MESA.........................................000"));
    QVERIFY(has(perOrder, "000011 | REFRIGERANTE LATA        |            3"));
    // Order 303, type 'B', is printed as BALCAO.
    QVERIFY(has(perOrder, "TIPO......................................BALCAO"));
}

void TstCashReports::stockAndPriceTable()
{
    TestDatabase t;
    Database& db = t.db();
    sales(db);
    CashReports reports(db);
    const QStringList stock = reports.stockLines("MARIA", now);
    QVERIFY(has(stock, "0011  REFRIGERANTE LATA.......................40"));
    QVERIFY(stock.filter("PIZZA").isEmpty()); // not kept in stock
    const QStringList prices = reports.priceTableLines("MARIA", now);
    // indexOf returns a qsizetype, hence the cast; > 0 also requires a header line above the
    // product.
    const int pizza = int(prices.indexOf("0012 - PIZZA CALABRESA"));
    QVERIFY(pizza > 0);
    // A pizza lists its four size prices in size order.
    QCOMPARE(prices.mid(pizza + 1, 4),
             QStringList({"       Preço Pequena..........30,00", "       Preço Média............40,00",
                          "       Preço Grande...........50,00", "       Preço Família..........60,00"}));
    const int can = int(prices.indexOf("0011 - REFRIGERANTE LATA"));
    // A product with one price prints a single line followed by a blank separator.
    QCOMPARE(prices.mid(can + 1, 2), QStringList({"       Preço: 6,00", ""}));

    // A waiter gets neither.
    logIn(db, "S", true);
    ScriptedDialogs dialogs;
    Shown shown;
    CashSummaryPage page(db);
    QTest::mouseClick(page.findChild<QPushButton*>("btnImprimirEstoque"), Qt::LeftButton);
    QTest::mouseClick(page.findChild<QPushButton*>("btnImprimirTabela"), Qt::LeftButton);
    QVERIFY(shown.titles.isEmpty());
    // One message for each of the two buttons, and no report is shown.
    QCOMPARE(dialogs.texts().size(), 2);
}

void TstCashReports::closingThroughTheButton()
{
    TestDatabase t;
    Database& db = t.db();
    methods(db);
    // Three open orders of 11,00 make 33,00; less the withdrawal of 5 the total is 28,00.
    paidTables(db, 601, 3, QVariant());
    db.exec("insert into cadsangria (Valor) values (5)");
    logIn(db, "S");
    ScriptedDialogs dialogs;
    Shown shown;
    CashSummaryPage page(db);
    auto* panel = page.findChild<CashResultsPanel*>();
    // Refreshes the results panel so figure() reads current totals.
    QTest::mouseClick(page.findChild<QPushButton*>("btnAtualizarResultados"), Qt::LeftButton);
    QCOMPARE(panel->figure("TOTAL GERAL"), QString("28,00"));

    // No: the report was shown and nothing changed.
    dialogs.buttonAnswers << Dialogs::No;
    QTest::mouseClick(page.findChild<QPushButton*>("btnEncerrarCaixa"), Qt::LeftButton);
    QCOMPARE(shown.titles, QStringList({"FECHAMENTO DE CAIXA"}));
    QVERIFY(shown.pages[0].contains("(=) TOTAL DO CAIXA........................28,00"));
    QCOMPARE(count(db, "contasreceber where cxencerrado is not null"), 0);

    // Clears the recorded questions so the next check sees only this click.
    dialogs.asked.clear();
    dialogs.buttonAnswers << Dialogs::Yes;
    QTest::mouseClick(page.findChild<QPushButton*>("btnEncerrarCaixa"), Qt::LeftButton);
    QCOMPARE(dialogs.texts(), QStringList({"Deseja encerrar o caixa agora?", "Caixa fechado com sucesso."}));
    QCOMPARE(dialogs.asked.last().title, QString("Informação"));
    // Closing stamps today's date on the receivables, the orders and the withdrawal.
    QCOMPARE(count(db, "contasreceber where cxencerrado = current_date"), 3);
    QCOMPARE(count(db, "pedido where cxencerrado = current_date"), 3);
    QCOMPARE(count(db, "cadsangria where DtEncerramentoCaixa = current_date"), 1);
    // The open cash starts from zero; the day's closing holds what it held.
    QCOMPARE(panel->figure("TOTAL GERAL"), QString("0,00"));
    QCOMPARE(panel->figure("MESAS"), QString("0,00"));
    page.findChild<QDateEdit*>("dtCaixa")->setDate(QDate::currentDate());
    // The synthetic closing for today still reports the 28,00 that was closed.
    page.findChild<QMenu*>("menuCaixaData")->actions().at(0)->trigger(); // "Sintético"
    QVERIFY(shown.pages.last().contains("(=) TOTAL DO CAIXA........................28,00"));
}

void TstCashReports::closingRefused()
{
    TestDatabase t;
    Database& db = t.db();
    methods(db);
    paidTables(db, 701, 1, QVariant());
    // "N" denies the right to close.
    logIn(db, "N");
    ScriptedDialogs dialogs;
    Shown shown;
    CashSummaryPage page(db);
    QTest::mouseClick(page.findChild<QPushButton*>("btnEncerrarCaixa"), Qt::LeftButton);
    QCOMPARE(dialogs.texts(), QStringList({"Usuário sem acesso de fechar o caixa"}));
    QVERIFY(shown.titles.isEmpty());
    QCOMPARE(count(db, "contasreceber where cxencerrado is not null"), 0);

    // Another workstation is closing: nothing is stamped twice or half.
    db.exec("update cadusuario set FechaCaixa = 'S'");
    auto other = t.openClient("other");
    // Another client holds the closing lock, which the page must find taken.
    const ServerLock busy(*other, QStringLiteral("/caixa/encerramento"), 0);
    QVERIFY(busy.held());
    dialogs.asked.clear();
    dialogs.buttonAnswers << Dialogs::Yes;
    QTest::mouseClick(page.findChild<QPushButton*>("btnEncerrarCaixa"), Qt::LeftButton);
    QCOMPARE(dialogs.texts().last(),
             QString("Outra estação está encerrando o caixa. Tente de novo em instantes."));
    // Refused by the lock, nothing is stamped.
    QCOMPARE(count(db, "contasreceber where cxencerrado is not null"), 0);
}

void TstCashReports::periodListFollowsThePage()
{
    TestDatabase t;
    Database& db = t.db();
    methods(db);
    // Two open orders of 11,00 give 22,00.
    paidTables(db, 801, 2, QVariant());
    CashSummaryPage page(db);
    auto* grid = page.findChild<QTableWidget*>("gridComandasPeriodo");
    auto* total = page.findChild<QLabel*>("lblTotalPeriodo");
    page.show();
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(total->text(), QString("22,00"));
    // Another workstation settles a table while the page is away; coming back shows it.
    page.hide();
    paidTables(*t.openClient("other"), 803, 1, QDate::currentDate());
    page.show();
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(total->text(), QString("33,00"));
    // Only the open cash's orders.
    QTest::mouseClick(page.findChild<QCheckBox*>("ckSomenteCaixa"), Qt::LeftButton);
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(1, 4)->text(), QString("802"));
    // A start date of tomorrow leaves no orders and a zero total.
    page.findChild<QDateEdit*>("dtPeriodo1")->setDate(QDate::currentDate().addDays(1));
    QCOMPARE(grid->rowCount(), 0);
    QCOMPARE(total->text(), QString("0,00"));
}

QTEST_MAIN(TstCashReports)
#include "tst_cash_reports.moc"
