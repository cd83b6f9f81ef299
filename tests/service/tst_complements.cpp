#include "EntryFixtures.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "TwoStations.h"
#include "WindowDriver.h"

#include "foundation/core/Session.h"
#include "printing/core/Bill.h"
#include "service/core/Complements.h"
#include "service/core/OrderCharges.h"
#include "service/ui/ServiceWindows.h"
#include "service/ui/TfrmComplemento.h"
#include "service/ui/TfrmLancConsumo.h"
#include "TicketComposer.h"
#include "TicketQueue.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <atomic>

using namespace vb;
using vbt::child;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;
using vbt::whenModal;

namespace {
// A burger whose section offers bacon and egg, a soft drink whose section offers nothing, and two
// pizza flavours whose section offers a stuffed border. Service at 10%, no cover.
void addCatalogue(Database& db)
{
    db.exec("update cadparametros set ComissaoGarcon = 10, VlCovert = 0, impSintetico = 'N'");
    db.exec("insert into cadfunc (codfunc, nome, Apelido, recebecomissao, ativo) values "
            "(3, 'JOSE', 'ZECA', 'S', 'S')");
    db.exec("insert into cadsecao (codsecao, secao) values (1, 'LANCHES'), (2, 'BEBIDAS'), (3, 'PIZZAS')");
    db.exec("insert into cadprod (codprod, descricao, und, punit, excluido, codsecao, pizza) values "
            "(1, 'X-BURGUER', 'UN', 25, 'N', 1, 'N'), (2, 'REFRIGERANTE', 'UN', 6, 'N', 2, 'N'),"
            "(3, 'PIZZA CALABRESA', 'UN', 50, 'N', 3, 'S'), (4, 'PIZZA MUSSARELA', 'UN', 40, 'N', 3, 'S')");
    db.exec("insert into cadcomplemento (CodCompl, Complemento, valor) values "
            "(1, 'BACON', 5), (2, 'OVO', 3.5), (3, 'BORDA CATUPIRY', 8)");
    db.exec("insert into cadcomplementosecao (codcompl, codsecao) values (1, 1), (2, 1), (3, 3)");
}

qint64 saveLine(Database& db, const EntryAccount& a, int product, double qty, const QString& printState = "O")
{
    ConsumptionEntry entry(db);
    return entry.saveLine(a, *entry.loadByCode(QString::number(product), "CODPROD"), qty, "", printState)
        ->lineKey;
}

// A pizza of these flavours, as the pizza window leaves it: one line per flavour, one number.
std::vector<qint64> savePizza(Database& db, const EntryAccount& a, qint64 number,
                              const std::vector<int>& flavours)
{
    std::vector<qint64> keys;
    for (int flavour : flavours) {
        const qint64 key = saveLine(db, a, flavour, 1.0 / double(flavours.size()), "N");
        db.exec("update r000002 set codpizza = ?, tamanho = 'GRANDE' where codigo = ?", {number, key});
        db.exec("update pedidoitens set CodPizza = ? where PkR000002 = ?", {number, key});
        db.exec("update imprimir set codpizza = ?, tamanho = 'GRANDE' where codigo = ?", {number, key});
        keys.push_back(key);
    }
    return keys;
}

int chosenCount(Database& db)
{
    return int(db.first("select count(*) n from cadcomplementoitens")->integer("n"));
}

QStringList gridColumn(QTableWidget* grid, int column)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->item(r, column)->text();
    return out;
}

// The kitchen ticket the print agent would print now for the account.
QString ticketOf(Database& db, const AccountRef& account)
{
    agent::Ticket ticket;
    ticket.type = account.letter();
    ticket.account = account.number;
    for (const agent::QueueEntry& e : agent::TicketQueue(db).ready().entries)
        if (e.account == account.number && e.type == account.letter()) ticket.entries.push_back(e);
    // The words as they come out of the printer, without the markup.
    return agent::composeTicket(ticket).join('\n').remove(QRegularExpression("<[^>]*>"));
}

QStringList billOf(Database& db, const AccountRef& account)
{
    return Bill(db).compose({account, "3", "0", "CODPROD"}, 48, QDateTime::currentDateTime()).plain;
}

// Closes and notes any window of this class that comes up while it lives.
template <typename T> class ModalWatch : public QObject {
public:
    ModalWatch()
    {
        auto* timer = new QTimer(this);
        timer->setInterval(5);
        connect(timer, &QTimer::timeout, this, [this] {
            if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
                opened = true;
                w->reject();
            }
        });
        timer->start();
    }
    bool opened = false;
};

ComplementHandOver forLine(const AccountRef& account, qint64 line, qint64 pizza = 0)
{
    return {account,
            line,
            pizza ? QString() : QStringLiteral("1"),
            pizza ? QStringLiteral("PIZZA CALABRESA GRANDE") : QStringLiteral("X-BURGUER"),
            pizza,
            QStringLiteral("GRANDE")};
}

void chooseOffered(TfrmComplemento* w, const QString& name)
{
    auto* offered = child<QTableWidget>(*w, "DBGrid1");
    for (int r = 0; r < offered->rowCount(); ++r)
        if (offered->item(r, 1)->text() == name) offered->setCurrentCell(r, 1);
}
} // namespace

class ComplementsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void plainLineFromTheEntry();
    void sectionWithoutComplementsShowsNothing();
    void pizzaOnceForTheWholePizza();
    void twoWorkstationsOnOneLine();
    void twoWorkstationsAddingAtOnce();
    void takingOffAndClosing();
    void lineCancelledElsewhereTakesNothing();

private:
    std::unique_ptr<TestDatabase> t;
};

void ComplementsTest::init()
{
    t = std::make_unique<TestDatabase>();
    addCatalogue(t->db());
    Session::current().user = {};
    Session::current().searchFieldName = "CODPROD";
}

void ComplementsTest::cleanup()
{
    t.reset();
}

// A burger saved on table 5 brings up its section's extras; two bacons and an egg are written on
// the line, shown under it, charged on the order, the bill and the panel, and printed with it.
void ComplementsTest::plainLineFromTheEntry()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    const EntryAccount a = vbt::openForEntry(db, 5, AccountKind::Table, "3", "ZECA");
    TfrmLancConsumo entry(db, {a.ref, "3", "ZECA", {}, {}, {}, {}, nullptr});
    entry.show();
    QVERIFY(QTest::qWaitForWindowActive(&entry));

    QStringList shown; // what the window showed: account, code, product, offered, flavours visible
    QStringList chosen;
    QString total;
    whenModal<TfrmComplemento>([&](TfrmComplemento* w) {
        shown << w->windowTitle() << child<QLabel>(*w, "lb_mesa")->text()
              << child<QLabel>(*w, "lblCodigo")->text() << child<QLabel>(*w, "lblDescricao")->text()
              << gridColumn(child<QTableWidget>(*w, "DBGrid1"), 1).join(',')
              << (child<QPlainTextEdit>(*w, "Memo1")->isVisible() ? "memo" : "no memo");
        auto* offered = child<QTableWidget>(*w, "DBGrid1");
        // Double-click, Enter and the button each add the row chosen.
        chooseOffered(w, "BACON");
        const QRect cell = offered->visualItemRect(offered->item(offered->currentRow(), 1));
        // A double click comes after the click that pressed the row.
        QTest::mouseClick(offered->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(offered->viewport(), Qt::LeftButton, {}, cell.center());
        offered->setFocus();
        QTest::keyClick(offered, Qt::Key_Return);
        chooseOffered(w, "OVO");
        child<QPushButton>(*w, "btnPedido")->click();
        chosen = gridColumn(child<QTableWidget>(*w, "grid_consumo"), 2);
        total = child<QLabel>(*w, "lblValor")->text();
        QTest::keyClick(offered, Qt::Key_Escape);
    });
    vbt::typeInto(child<QLineEdit>(entry, "ed_produto_codigo"), "1");
    QTest::keyClick(child<QLineEdit>(entry, "ed_produto_codigo"), Qt::Key_Return);
    entry.saveLine();

    QCOMPARE(shown, QStringList({"COMPLEMENTOS", "005", "1", "X-BURGUER", "BACON,OVO", "no memo"}));
    QCOMPARE(chosen, QStringList({"BACON", "BACON", "OVO"}));
    QCOMPARE(total, QString("13,50"));
    QVERIFY2(dialogs.asked.isEmpty(), qPrintable(dialogs.texts().join('|')));

    const qint64 line = db.first("select codigo from r000002")->integer("codigo");
    const Rows items = db.select("select * from cadcomplementoitens order by codComplItem");
    QCOMPARE(int(items.size()), 3);
    for (const Row& item : items) {
        QCOMPARE(item.integer("PkR000002"), line);
        QCOMPARE(item.integer("Pizza"), 0);
    }
    QCOMPARE(items[2].number("valor"), 3.5);

    // Under its line on the entry, and in its totals: 25,00 + 2,50 service + 13,50.
    auto* grid = child<QTreeWidget>(entry, "grid_consumo");
    QCOMPARE(grid->topLevelItem(0)->childCount(), 3);
    QCOMPARE(grid->topLevelItem(0)->child(2)->text(3), QString("OVO | 3,50"));
    QCOMPARE(child<QLineEdit>(entry, "EdtComplementos")->text(), QString("13,50"));
    QCOMPARE(child<QLineEdit>(entry, "ed_total_comanda")->text(), QString("41,00"));
    const Row order = *db.first("select VlOutras, vlliquido from pedido where numped = ?", {a.ref.order});
    QCOMPARE(order.number("VlOutras"), 13.5);
    QCOMPARE(order.number("vlliquido"), 41.0);
    QCOMPARE(OrderCharges(db, a.ref.order).due(a.ref).total(), Money::fromCents(4100));

    // Enter on the line opens its extras again, as they stand.
    QStringList again;
    whenModal<TfrmComplemento>([&](TfrmComplemento* w) {
        again = gridColumn(child<QTableWidget>(*w, "grid_consumo"), 2);
        w->closeWindow();
    });
    grid->setFocus();
    grid->setCurrentItem(grid->topLevelItem(0));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(again, chosen);

    entry.closeEntry();
    const QString ticket = ticketOf(db, a.ref);
    QVERIFY2(ticket.contains("1x X-BURGUER\n   + 2x BACON\n   + OVO"), qPrintable(ticket));
    const QStringList bill = billOf(db, a.ref);
    QCOMPARE(bill.filter("BACON").size(), 2);
    QVERIFY2(bill.contains("VALOR COMPLEMENTOS" + QString(25, '.') + "13,50"), qPrintable(bill.join('\n')));
    QVERIFY(bill.contains("VALOR A RECEBER" + QString(28, '.') + "41,00"));
}

// A drink's section offers nothing: saving it opens nothing, asking for its extras says so, and
// the door itself returns without a window.
void ComplementsTest::sectionWithoutComplementsShowsNothing()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    const EntryAccount a = vbt::openForEntry(db, 5, AccountKind::Table, "3", "ZECA");
    // A window that did show is closed and noted while the watch lives; the doors are synchronous,
    // so it would have come and gone before they return.
    ModalWatch<TfrmComplemento> watch;
    TfrmLancConsumo entry(db, {a.ref, "3", "ZECA", {}, {}, {}, {}, nullptr});
    entry.show();
    QVERIFY(QTest::qWaitForWindowActive(&entry));
    vbt::typeInto(child<QLineEdit>(entry, "ed_produto_codigo"), "2");
    QTest::keyClick(child<QLineEdit>(entry, "ed_produto_codigo"), Qt::Key_Return);
    entry.saveLine();
    QVERIFY(!watch.opened);
    QVERIFY(dialogs.asked.isEmpty());

    entry.showComplementsOfSelected();
    QCOMPARE(dialogs.texts(), QStringList({"Não há complemento para a seção desse produto"}));

    const qint64 line = db.first("select codigo from r000002")->integer("codigo");
    openComplements(nullptr, db, forLine(a.ref, line));
    QVERIFY(!watch.opened);
    QCOMPARE(chosenCount(db), 0);
    entry.closeEntry();
}

// Table 5 and comanda 5 each have a pizza numbered 77. Table 5's border is chosen once for its
// whole pizza, whichever flavour it is opened from; the bill and the ticket show it once, and
// neither account sees the other's.
void ComplementsTest::pizzaOnceForTheWholePizza()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    const EntryAccount table = vbt::openForEntry(db, 5, AccountKind::Table, "3", "ZECA");
    const EntryAccount comanda = vbt::openForEntry(db, 5, AccountKind::Comanda, "3", "ZECA");
    const std::vector<qint64> halves = savePizza(db, table, 77, {3, 4});
    const std::vector<qint64> other = savePizza(db, comanda, 77, {4});
    QCOMPARE(Complements(db, comanda.ref, other[0], 77).add(3, {}), Complements::Outcome::Done);

    QStringList first;
    whenModal<TfrmComplemento>([&](TfrmComplemento* w) {
        first << child<QLabel>(*w, "lblCodigo")->text().trimmed() << child<QLabel>(*w, "lblDescricao")->text()
              << child<QPlainTextEdit>(*w, "Memo1")->toPlainText()
              << (child<QPlainTextEdit>(*w, "Memo1")->isVisible() ? "memo" : "no memo")
              << child<QLabel>(*w, "lblPizza")->text()
              << QString::number(child<QTableWidget>(*w, "grid_consumo")->rowCount());
        chooseOffered(w, "BORDA CATUPIRY");
        child<QPushButton>(*w, "btnPedido")->click();
        first << child<QLabel>(*w, "lblValor")->text();
        w->closeWindow();
    });
    openComplements(nullptr, db, forLine(table.ref, halves[0], 77));
    QCOMPARE(first, QStringList(
                        {"", "PIZZA GRANDE", "PIZZA CALABRESA\nPIZZA MUSSARELA", "memo", "77", "0", "8,00"}));

    QStringList fromSecond;
    whenModal<TfrmComplemento>([&](TfrmComplemento* w) {
        fromSecond = gridColumn(child<QTableWidget>(*w, "grid_consumo"), 2);
        w->closeWindow();
    });
    openComplements(nullptr, db, forLine(table.ref, halves[1], 77));
    QCOMPARE(fromSecond, QStringList({"BORDA CATUPIRY"}));
    QVERIFY(dialogs.asked.isEmpty());
    const Row written = *db.first("select * from cadcomplementoitens where PkR000002 = ?", {halves[0]});
    QCOMPARE(written.integer("Pizza"), 77);

    // Charged once: 25,00 + 20,00, 4,50 service, 8,00 border.
    QCOMPARE(
        db.first("select vlliquido from pedido where numped = ?", {table.ref.order})->number("vlliquido"),
        57.5);
    const QStringList bill = billOf(db, table.ref);
    QCOMPARE(bill.filter("BORDA CATUPIRY").size(), 1);
    QVERIFY2(bill.contains("VALOR COMPLEMENTOS" + QString(26, '.') + "8,00"), qPrintable(bill.join('\n')));
    QCOMPARE(billOf(db, comanda.ref).filter("BORDA CATUPIRY").size(), 1);

    const QString ticket = ticketOf(db, table.ref);
    QVERIFY2(ticket.contains("PIZZA GRANDE: 1/2 CALABRESA + 1/2 MUSSARELA\n   + BORDA CATUPIRY"),
             qPrintable(ticket));
    QCOMPARE(ticket.count("BORDA"), 1);
}

// Two workstations have the same burger's extras open. The second one's list is out of date: its
// bacon is refused and it is shown the first one's, so the customer does not pay for two. Taking
// the same extra off twice takes it off once.
void ComplementsTest::twoWorkstationsOnOneLine()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    auto other = t->openClient("estacao-2");
    const EntryAccount a = vbt::openForEntry(db, 5, AccountKind::Table, "3", "ZECA");
    const qint64 line = saveLine(db, a, 1, 1);
    const auto offered = Complements(db, a.ref, line, 0).offered();
    TfrmComplemento first(db, forLine(a.ref, line), offered);
    TfrmComplemento second(*other, forLine(a.ref, line), offered);

    chooseOffered(&first, "BACON");
    first.addChosen();
    chooseOffered(&second, "BACON");
    second.addChosen();
    QCOMPARE(dialogs.texts(), QStringList({Complements::changedMessage()}));
    QCOMPARE(chosenCount(db), 1);
    QCOMPARE(child<QTableWidget>(second, "grid_consumo")->rowCount(), 1);
    QCOMPARE(child<QLabel>(second, "lblValor")->text(), QString("5,00"));

    dialogs.buttonAnswers = {Dialogs::Yes, Dialogs::Yes};
    first.checkAll(true);
    first.withdrawChecked();
    second.checkAll(true);
    second.withdrawChecked();
    QCOMPARE(chosenCount(db), 0);
    QCOMPARE(child<QTableWidget>(second, "grid_consumo")->rowCount(), 0);
    QCOMPARE(dialogs.asked.size(), 3); // the two confirmations, nothing else
    QCOMPARE(db.first("select VlOutras from pedido where numped = ?", {a.ref.order})->number("VlOutras"),
             0.0);
}

// Both press "Adicionar" at the same moment, each seeing an empty list: one bacon is written.
void ComplementsTest::twoWorkstationsAddingAtOnce()
{
    Database& db = t->db();
    const EntryAccount a = vbt::openForEntry(db, 5, AccountKind::Table, "3", "ZECA");
    const qint64 line = saveLine(db, a, 1, 1);
    for (int attempt = 0; attempt < 5; ++attempt) {
        db.exec("delete from cadcomplementoitens");
        std::atomic<int> done{0};
        vbt::TwoStations stations(*t);
        QCOMPARE(stations.play(1,
                               [&](Database& station, int, int) {
                                   if (Complements(station, a.ref, line, 0).add(1, {}) ==
                                       Complements::Outcome::Done)
                                       ++done;
                               }),
                 0);
        QCOMPARE(done.load(), 1);
        QCOMPARE(chosenCount(db), 1);
    }
}

// F2 and F3 mark and unmark; F4 asks first and withdraws only what is marked; closing with nothing
// chosen asks, and "Não" keeps the window.
void ComplementsTest::takingOffAndClosing()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    const EntryAccount a = vbt::openForEntry(db, 5, AccountKind::Table, "3", "ZECA");
    const qint64 line = saveLine(db, a, 1, 1);
    Complements complements(db, a.ref, line, 0);
    QCOMPARE(complements.add(1, {}), Complements::Outcome::Done);
    QCOMPARE(complements.add(2, {complements.chosen()[0].key}), Complements::Outcome::Done);

    TfrmComplemento w(db, forLine(a.ref, line), complements.offered());
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* chosen = child<QTableWidget>(w, "grid_consumo");
    auto marked = [chosen] {
        int n = 0;
        for (int r = 0; r < chosen->rowCount(); ++r)
            n += chosen->item(r, 1)->checkState() == Qt::Checked;
        return n;
    };
    QCOMPARE(chosen->rowCount(), 2);
    vbt::press(w, Qt::Key_F2);
    QCOMPARE(marked(), 2);
    vbt::press(w, Qt::Key_F3);
    QCOMPARE(marked(), 0);

    // Nothing marked: nothing goes, whatever the answer.
    dialogs.buttonAnswers = {Dialogs::Yes};
    vbt::press(w, Qt::Key_F4);
    QCOMPARE(chosenCount(db), 2);
    chosen->item(0, 1)->setCheckState(Qt::Checked);
    dialogs.buttonAnswers = {Dialogs::No};
    vbt::press(w, Qt::Key_F4);
    QCOMPARE(chosenCount(db), 2);
    QCOMPARE(dialogs.asked.last().text, QString("Confirma o cancelamento do(s) item(s) selecionado(s)?"));
    QCOMPARE(dialogs.asked.last().buttons, int(Dialogs::Yes | Dialogs::No | Dialogs::NoPreselected));
    chosen->item(0, 1)->setCheckState(Qt::Checked);
    dialogs.buttonAnswers = {Dialogs::Yes};
    vbt::press(w, Qt::Key_F4);
    QCOMPARE(gridColumn(chosen, 2), QStringList({"OVO"}));
    QCOMPARE(child<QLabel>(w, "lblValor")->text(), QString("3,50"));
    const Row order = *db.first("select VlOutras, vlliquido from pedido where numped = ?", {a.ref.order});
    QCOMPARE(order.number("VlOutras"), 3.5);
    QCOMPARE(order.number("vlliquido"), 31.0);

    chosen->item(0, 1)->setCheckState(Qt::Checked);
    dialogs.buttonAnswers = {Dialogs::Yes, Dialogs::No};
    vbt::press(w, Qt::Key_F4);
    vbt::press(w, Qt::Key_Escape);
    QCOMPARE(dialogs.asked.last().text,
             QString("Não foram lançados Complementos. Deseja encerrar mesmos assim"));
    QCOMPARE(dialogs.asked.last().icon, Dialogs::Icon::Question);
    QVERIFY(w.isVisible());
    dialogs.buttonAnswers = {Dialogs::Yes};
    vbt::press(w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QCOMPARE(db.first("select vlliquido from pedido where numped = ?", {a.ref.order})->number("vlliquido"),
             27.5);
}

// The line was cancelled, or the table settled, at another workstation while the window was open:
// nothing is added to it or taken from it.
void ComplementsTest::lineCancelledElsewhereTakesNothing()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    const EntryAccount a = vbt::openForEntry(db, 5, AccountKind::Table, "3", "ZECA");
    const qint64 line = saveLine(db, a, 1, 1);
    Complements(db, a.ref, line, 0).add(1, {});
    TfrmComplemento w(db, forLine(a.ref, line), Complements(db, a.ref, line, 0).offered());
    db.exec("update r000001 set faturado = 1 where codigo = 5");
    chooseOffered(&w, "OVO");
    w.addChosen();
    w.checkAll(true);
    dialogs.buttonAnswers = {Dialogs::Yes};
    w.withdrawChecked();
    QCOMPARE(chosenCount(db), 1);
    QCOMPARE(dialogs.texts().filter(Complements::goneMessage()).size(), 2);
}

QTEST_MAIN(ComplementsTest)
#include "tst_complements.moc"
