/*
 * Checks pizza sales at three levels. The first is the pure rule that splits a pizza's price into
 * its flavours' shares. The second is the PizzaSale model, which keeps flavours being composed as
 * working rows in r00002aux until save writes them to r000002, pedidoitens and imprimir. The third
 * is the TfrmVendaPizza window built on that model. A Fixture, rebuilt with the database before
 * every test function except shares, seeds the parameters, a waiter, a beer and four pizzas priced
 * per size, and opens table 5, comanda 5 and delivery 900. Cases drive the window by widget name
 * or call PizzaSale directly, sometimes from a second client connection, and read back lines,
 * order totals, print rows, tickets and the bill.
 */
#include "Accessibility.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "WindowDriver.h"

#include "foundation/core/Session.h"
#include "printing/core/Bill.h"
#include "service/core/AccountOpening.h"
#include "service/core/ConsumptionEntry.h"
#include "service/core/PizzaSale.h"
#include "service/ui/TfrmLancConsumo.h"
#include "service/ui/TfrmVendaPizza.h"
#include "TicketComposer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

using namespace vb;
using vbt::child;
using vbt::count;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;

namespace {
// Four pizzas with a price per size, a beer, waiter ZECA; table 5, comanda 5 and delivery 900 open.
// The parameters charge 10% service and a cover of 5,00 that no weekday asks for.
struct Fixture {
    // Order numbers of the three accounts, filled in by the constructor.
    qint64 table = 0;
    qint64 comanda = 0;
    qint64 delivery = 0;

    explicit Fixture(Database& db)
    {
        // Every weekday cover flag is "N", so no bill here carries cover unless a case turns the
        // flags on.
        db.exec("update cadparametros set ComissaoGarcon = 10, VlCovert = 5, QtCovert = 2, CovertSeg = 'N', "
                "CovertTer = 'N', CovertQua = 'N', CovertQui = 'N', CovertSex = 'N', CovertSab = 'N', "
                "CovertDom = 'N'");
        db.exec("insert into cadfunc (codfunc, nome, Apelido, recebecomissao, ativo, percomiss) values "
                "(3, 'JOSE', 'ZECA', 'S', 'S', 0)");
        db.exec("insert into cadsecao (codsecao, secao) values (1, 'BEBIDAS'), (3, 'PIZZAS')");
        // Pizza prices sit in punitp, punitm, punitg and punitgg, which are sizes 0 to 3 of the
        // size combo. The APP columns hold the app's prices, where 0 means none; only CALABRESA
        // has one, 45 for size 1.
        db.exec(
            "insert into cadprod (codprod, descricao, und, punit, excluido, codsecao, pizza, punitp, punitm, "
            "punitg, punitgg, punitpAPP, punitmAPP, punitgAPP, punitggAPP, DescrComplementar) values "
            "(1, 'CERVEJA', 'UN', 10, 'N', 1, 'N', 0, 0, 0, 0, 0, 0, 0, 0, ''),"
            "(4, 'PIZZA CALABRESA', 'UN', 0, 'N', 3, 'S', 30, 40, 50, 60, 0, 45, 0, 0, 'CALABRESA E CEBOLA'),"
            "(5, 'PIZZA MUSSARELA', 'UN', 0, 'N', 3, 'S', 28, 36.9, 46.9, 56.9, 0, 0, 0, 0, ''),"
            "(6, 'PIZZA PORTUGUESA', 'UN', 0, 'N', 3, 'S', 32.5, 42.5, 52.5, 62.5, 0, 0, 0, 0, ''),"
            "(7, 'PIZZA QUATRO QUEIJOS', 'UN', 0, 'N', 3, 'S', 35, 45, 55, 65.99, 0, 0, 0, 0, '')");
        // Finds or opens each account and keeps only its order number.
        AccountOpening opening(db);
        table = opening.findOrCreate(5, AccountKind::Table, "3", "5").order;
        comanda = opening.findOrCreate(5, AccountKind::Comanda, "3", "5").order;
        delivery = opening.findOrCreate(900, AccountKind::Delivery, "3", "900").order;
    }

    // Table is also what any kind other than Comanda or Delivery falls back to.
    AccountRef ref(AccountKind kind = AccountKind::Table) const
    {
        switch (kind) {
        case AccountKind::Comanda:
            return {kind, 5, comanda};
        case AccountKind::Delivery:
            return {kind, 900, delivery};
        default:
            return {kind, 5, table};
        }
    }
};

// Entry context used by save, by the consumption entry and by the bill: waiter 3, ZECA, 2 people.
EntryAccount entryAccount(const AccountRef& ref)
{
    EntryAccount a;
    a.ref = ref;
    a.waiterCode = "3";
    a.waiterLabel = "ZECA";
    a.people = 2;
    return a;
}

// Counts what the window reports back to its caller through the hand-over callbacks.
struct Caller {
    std::vector<qint64> written;
    int refreshed = 0;
    int lastOrders = 0;
};

// The callbacks capture the caller by reference, so the caller must outlive the window. The
// product is the pizza the window opens on, and it must exist because the lookup result is
// dereferenced.
PizzaSaleHandOver handOver(Database& db, const AccountRef& ref, qint64 pizza, Caller& caller)
{
    PizzaSaleHandOver h;
    h.sale.account = ref;
    h.sale.waiterCode = "3";
    h.sale.waiterName = "ZECA";
    h.sale.people = 2;
    h.sale.refresh = [&caller] { ++caller.refreshed; };
    h.sale.lastOrderTime = [&caller](const QTime&) { ++caller.lastOrders; };
    h.sale.lineWritten = [&caller](qint64 key) { caller.written.push_back(key); };
    h.product = *ConsumptionEntry(db).loadByCodprod(pizza, "CODPROD");
    return h;
}

// A flavour chosen by its code in the window and recorded with "Gravar".
void recordFlavour(TfrmVendaPizza& w, int code)
{
    // Return looks the code up, and Gravar then adds it as a flavour of the pizza being composed.
    auto* field = child<QLineEdit>(w, "ed_produto_codigo");
    vbt::retype(field, QString::number(code));
    QTest::keyClick(field, Qt::Key_Return);
    child<QPushButton>(w, "btnGravar")->click();
}

void chooseSizeAndCount(TfrmVendaPizza& w, int size, int flavours)
{
    auto* sizes = child<QComboBox>(w, "cbTamanho");
    // setCurrentIndex does not emit activated, so the signal is emitted by hand for the window to
    // react to the new size.
    sizes->setCurrentIndex(size);
    Q_EMIT sizes->activated(size);
    child<QSpinBox>(w, "qtdSabores")->setValue(flavours);
}

// Returns the texts of one grid column, one per top-level item in order.
QStringList column(TfrmVendaPizza& w, int column)
{
    auto* grid = child<QTreeWidget>(w, "grid_consumo");
    QStringList out;
    for (int i = 0; i < grid->topLevelItemCount(); ++i)
        out << grid->topLevelItem(i)->text(column);
    return out;
}

// Returns line totals with two decimals in key order. The where text is pasted into the SQL, and
// binds fill its placeholders.
QStringList lineTotals(Database& db, const QString& where, const QVariantList& binds = {})
{
    QStringList out;
    for (const Row& r : db.select("select total from r000002 where " + where + " order by codigo", binds))
        out << QString::number(r.number("total"), 'f', 2);
    return out;
}
} // namespace

class PizzaSaleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void shares_data();
    void shares();
    void pricedInEverySize_data();
    void pricedInEverySize();
    void savedPizzaOnTheAccount();
    void deliveryOrderGetsNoServiceNorCover();
    void saveFailingHalfWayLeavesNothing();
    void workingRowsOfTableAndComandaApart();
    void twoWorkstationsComposingOnOneTable();
    void leftOverFlavoursTakenUpOnlyWhenTheirWindowIsGone();
    void kitchenTicketHasTheFlavoursTogether();
    void cancellingAPizzaInTheEntry();
    void billFollowsTheRule();
    void windowMessagesAndKeys();
    void appPricesForAppOrders();
    void openedFromTheConsumptionEntry();

private:
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<Fixture> f;
};

void PizzaSaleTest::init()
{
    // The price rule alone needs no database.
    if (QTest::currentTestFunction() == QByteArray("shares")) return;
    t = std::make_unique<TestDatabase>();
    f = std::make_unique<Fixture>(t->db());
    Session::current().user = {};
    Session::current().searchFieldName = "CODPROD";
}

void PizzaSaleTest::cleanup()
{
    // Resetting empty pointers does nothing, so cleanup also works after the early return in init.
    f.reset();
    t.reset();
}

void PizzaSaleTest::shares_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QStringList>("prices");
    QTest::addColumn<int>("flavours");
    QTest::addColumn<QStringList>("totals");
    // Halves and quarters each to the centavo, as the lines always were.
    QTest::newRow("halves") << "MEDIA" << QStringList{"40", "50"} << 2 << QStringList{"20.00", "25.00"};
    // 39.99 / 2 = 19.995 rounds to 20.00, and 46.90 / 2 = 23.45.
    QTest::newRow("odd centavo of a half")
        << "MEDIA" << QStringList{"39.99", "46.90"} << 2 << QStringList{"20.00", "23.45"};
    // A third is a third: the pizza costs its price, not 0.99 of it.
    QTest::newRow("three at 45") << "MEDIA" << QStringList{"45", "45", "45"} << 3
                                 << QStringList{"15.00", "15.00", "15.00"};
    // 10 / 3 = 3.333…, so the first shares round down and the last takes the remainder: 3.33 +
    // 3.33 + 3.34 = 10.00.
    QTest::newRow("three at 10") << "MEDIA" << QStringList{"10", "10", "10"} << 3
                                 << QStringList{"3.33", "3.33", "3.34"};
    // Each flavour pays a third of its own price: 40, 50 and 60 give 13.33, 16.67 and 20.00, 50.00
    // in all.
    QTest::newRow("three different") << "MEDIA" << QStringList{"40", "50", "60"} << 3
                                     << QStringList{"13.33", "16.67", "20.00"};
    // A single recorded flavour is already priced as a third of its price.
    QTest::newRow("not complete yet") << "MEDIA" << QStringList{"10"} << 3 << QStringList{"3.33"};
    // MAIOR splits the dearest price, so 50 / 2 = 25.00 for both halves.
    QTest::newRow("dearest, halves") << "MAIOR" << QStringList{"40", "50"} << 2
                                     << QStringList{"25.00", "25.00"};
    QTest::newRow("dearest, thirds") << "MAIOR" << QStringList{"40", "10", "20"} << 3
                                     << QStringList{"13.33", "13.33", "13.34"};
    // The rule name matches regardless of case. 65.99 / 4 = 16.4975, so three shares of 16.50 and
    // a last one of 16.49 keep the sum at 65.99.
    QTest::newRow("dearest, odd centavo") << "maior" << QStringList{"65.99", "30", "20", "10"} << 4
                                          << QStringList{"16.50", "16.50", "16.50", "16.49"};
    // An unknown rule name prices the same way as MEDIA.
    QTest::newRow("unknown rule is the default")
        << "SOMA" << QStringList{"40", "50"} << 2 << QStringList{"20.00", "25.00"};
}

void PizzaSaleTest::shares()
{
    QFETCH(QString, rule);
    QFETCH(QStringList, prices);
    QFETCH(int, flavours);
    QFETCH(QStringList, totals);
    std::vector<Money> own;
    for (const QString& p : prices)
        own.push_back(*Money::fromDecimalText(p));
    QStringList got;
    // price gives one PricedFlavour per price it receives. The flavour count sets the size of each
    // share even when fewer prices are given.
    for (const PricedFlavour& p : pizza::price(own, flavours, pizza::ruleFrom(rule)))
        got << QString::number(p.total.toDouble(), 'f', 2);
    QCOMPARE(got, totals);
    // share and flavoursOf must turn a flavour count into a share and back unchanged.
    QCOMPARE(pizza::flavoursOf(pizza::share(flavours)), flavours);
}

void PizzaSaleTest::pricedInEverySize_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<int>("size");
    // For a pizza of two flavours (CALABRESA, MUSSARELA) and one of four (and PORTUGUESA, QUATRO
    // QUEIJOS): each flavour's line and the pizza's price as "Valor Atual" shows it.
    QTest::addColumn<QStringList>("twoTotals");
    QTest::addColumn<QString>("twoShown");
    QTest::addColumn<QStringList>("fourTotals");
    QTest::addColumn<QString>("fourShown");
    // Index s in these arrays is the size combo's index. The flavours go in code order: CALABRESA,
    // MUSSARELA, PORTUGUESA, QUATRO QUEIJOS.
    const char* sizes[] = {"PEQUENA", "MEDIA", "GRANDE", "FAMILIA"};
    // By shares at size 1: 40 / 2 = 20.00 and 36.9 / 2 = 18.45, shown as 38,45.
    const QStringList twoShares[] = {
        {"15.00", "14.00"}, {"20.00", "18.45"}, {"25.00", "23.45"}, {"30.00", "28.45"}};
    const char* twoShown[] = {"29,00", "38,45", "48,45", "58,45"};
    // By shares at size 0: 30/4 = 7.50, 28/4 = 7.00, 32.5/4 = 8.125 → 8.13 and 35/4 = 8.75, which
    // makes 31,38.
    const QStringList fourShares[] = {{"7.50", "7.00", "8.13", "8.75"},
                                      {"10.00", "9.23", "10.63", "11.25"},
                                      {"12.50", "11.73", "13.13", "13.75"},
                                      {"15.00", "14.23", "15.63", "16.50"}};
    const char* fourShown[] = {"31,38", "41,11", "51,11", "61,36"};
    // QUATRO QUEIJOS is the dearest of the four. At size 3, 65.99 / 4 leaves the last share at
    // 16.49.
    const QStringList fourDearest[] = {{"8.75", "8.75", "8.75", "8.75"},
                                       {"11.25", "11.25", "11.25", "11.25"},
                                       {"13.75", "13.75", "13.75", "13.75"},
                                       {"16.50", "16.50", "16.50", "16.49"}};
    const char* fourDearestShown[] = {"35,00", "45,00", "55,00", "65,99"};
    for (int s = 0; s < 4; ++s) {
        // CALABRESA is the dearer of the two, at 30 + 10·s, so each half is 15 + 5·s.
        const QString half = QString::number(15 + 5 * s) + ".00";
        QTest::addRow("%s, by shares", sizes[s])
            << "MEDIA" << s << twoShares[s] << twoShown[s] << fourShares[s] << fourShown[s];
        QTest::addRow("%s, dearest", sizes[s])
            << "MAIOR" << s << QStringList{half, half} << QString::number(30 + 10 * s) + ",00"
            << fourDearest[s] << fourDearestShown[s];
    }
}

void PizzaSaleTest::pricedInEverySize()
{
    QFETCH(QString, rule);
    QFETCH(int, size);
    QFETCH(QStringList, twoTotals);
    QFETCH(QString, twoShown);
    QFETCH(QStringList, fourTotals);
    QFETCH(QString, fourShown);
    Database& db = t->db();
    // The rule is read from the parameters, so each data row stores its own.
    db.exec("update cadparametros set PrecoPizza = ?", {rule});
    const std::pair<QList<int>, std::pair<QStringList, QString>> pizzas[] = {
        {{4, 5}, {twoTotals, twoShown}}, {{4, 5, 6, 7}, {fourTotals, fourShown}}};
    Money charged;
    // A two-flavour pizza and then a four-flavour pizza, each in its own window on table 5.
    for (const auto& [codes, expected] : pizzas) {
        const auto& [totals, shown] = expected;
        Caller caller;
        // The window opens on the first flavour's product.
        TfrmVendaPizza w(db, handOver(db, f->ref(), codes.front(), caller));
        w.show();
        chooseSizeAndCount(w, size, int(codes.size()));
        for (int code : codes)
            recordFlavour(w, code);
        // ed_total_comanda shows the pizza's price, which is the sum of its shares.
        QCOMPARE(child<QLineEdit>(w, "ed_total_comanda")->text(), shown);
        QStringList gridTotals;
        // Column 6 holds each flavour's total in display form, and commas become points to match
        // the data.
        for (const QString& v : column(w, 6))
            gridTotals << QString(v).replace(',', '.');
        QCOMPARE(gridTotals, totals);

        // Fechar writes the complete pizza and closes the window, after which saved() holds its
        // pizza group.
        child<QPushButton>(w, "btnFechar")->click();
        QVERIFY(!w.isVisible());
        // The written lines are type "M" on table 5 under one codpizza and carry the grid's
        // totals.
        QCOMPARE(lineTotals(db, "codpizza = ? and cod_mesa = 5 and tipo = 'M'", {w.saved()->pizzaGroup}),
                 totals);
        QCOMPARE(count(db, "r000002 where codpizza = ? and tamanho = ?",
                       {w.saved()->pizzaGroup, pizza::sizeLabels().at(size)}),
                 codes.size());
        charged += *Money::fromDisplay(shown);
    }
    // The order total is the sum of both pizzas' displayed prices.
    QCOMPARE(Money::fromDouble(vbt::order(db, f->table).number("vltotal")), charged);
}

void PizzaSaleTest::savedPizzaOnTheAccount()
{
    Database& db = t->db();
    // A beer with a complement already on the table: the net keeps it.
    db.exec("insert into cadcomplemento (CodCompl, Complemento, valor) values (1, 'LIMAO', 1.5)");
    const auto beer = ConsumptionEntry(db).saveLine(
        entryAccount(f->ref()), *ConsumptionEntry(db).loadByCode("1", "CODPROD"), 1, "", "O");
    db.exec("insert into cadcomplementoitens (codcompl, PkR000002, Pizza, valor) values (1, ?, 0, 1.5)",
            {beer->lineKey});
    // Pins the header time so the check below can see it change when the pizza is written.
    db.exec("update r000001 set hora = '00:00:01' where codigo = 5 and tipo = 'M'");

    Caller caller;
    TfrmVendaPizza w(db, handOver(db, f->ref(), 4, caller));
    w.show();
    // Size 2 (GRANDE) with two flavours: 50 / 2 = 25,00 and 46.9 / 2 = 23,45, each with quantity
    // 0.5.
    chooseSizeAndCount(w, 2, 2);
    recordFlavour(w, 4);
    recordFlavour(w, 5);
    w.findChild<QPushButton*>("btnFechar")->click();

    const Rows lines = db.select("select * from r000002 where codpizza > 0 order by codigo");
    QCOMPARE(lines.size(), size_t(2));
    const qint64 group = lines.front().integer("codpizza");
    QCOMPARE(w.saved()->pizzaGroup, group);
    for (const Row& line : lines) {
        QCOMPARE(line.integer("codpizza"), group);
        QCOMPARE(line.text("tamanho"), QString("GRANDE"));
        QCOMPARE(line.number("qtde"), 0.5);
        QCOMPARE(line.integer("controle"), f->table);
        QCOMPARE(line.integer("numped"), f->table);
        QCOMPARE(line.text("tipo"), QString("M"));
        QCOMPARE(line.text("garcon"), QString("ZECA"));
        // Held for the kitchen until the entry closes, and the entry's to take back until then.
        QCOMPARE(line.text("impresso"), QString("O"));
        QCOMPARE(line.text("Novo"), QString("S"));
        const Row item = *db.first("select * from pedidoitens where PkR000002 = ?", {line.integer("codigo")});
        QCOMPARE(item.integer("CodPizza"), group);
        QCOMPARE(item.integer("numped"), f->table);
        QCOMPARE(item.integer("mesa"), 5);
        QCOMPARE(item.text("TipoMesa"), QString("M"));
        QCOMPARE(item.integer("codfunc"), 3);
        QCOMPARE(item.number("vlliq"), line.number("total"));
        QCOMPARE(item.number("perComissao"), 10.0);
    }
    // lineWritten reports each line in key order, while refresh and lastOrderTime are called once
    // for this save of two lines.
    QCOMPARE(caller.written, (std::vector<qint64>{lines[0].integer("codigo"), lines[1].integer("codigo")}));
    QCOMPARE(caller.refreshed, 1);
    QCOMPARE(caller.lastOrders, 1);
    QVERIFY(db.first("select hora from r000001 where codigo = 5 and tipo = 'M'")->text("hora") != "00:00:01");
    // The working rows are cleared once the pizza is written.
    QCOMPARE(count(db, "r00002aux"), 0);

    // 10,00 beer + 25,00 + 23,45 pizza; 10% service; no cover on a day without it; the lemon kept.
    const Row o = vbt::order(db, f->table);
    // 10,00 + 25,00 + 23,45 = 58,45.
    QCOMPARE(o.number("vltotal"), 58.45);
    // 10 % of 58,45 is 5,845, rounded to 5,85.
    QCOMPARE(o.number("TaxGarcon"), 5.85);
    QCOMPARE(o.number("TaxCouvert"), 0.0);
    QCOMPARE(o.number("VlOutras"), 1.5);
    // 58,45 + 5,85 + 1,50 for the lemon = 65,80.
    QCOMPARE(o.number("vlliquido"), 65.8);
}

void PizzaSaleTest::deliveryOrderGetsNoServiceNorCover()
{
    Database& db = t->db();
    // Even on a cover day: the delivery order's opener asks for neither.
    db.exec(
        "update cadparametros set CovertSeg='S', CovertTer='S', CovertQua='S', CovertQui='S', CovertSex='S', "
        "CovertSab='S', CovertDom='S'");
    Caller caller;
    auto h = handOver(db, f->ref(AccountKind::Delivery), 4, caller);
    // coverDay is cleared on the hand-over, and with a delivery account neither service nor cover
    // is charged.
    h.sale.coverDay = false;
    TfrmVendaPizza w(db, h);
    w.show();
    // Size 1 with one flavour: a whole MEDIA CALABRESA at 40,00.
    chooseSizeAndCount(w, 1, 1);
    recordFlavour(w, 4);
    w.findChild<QPushButton*>("btnFechar")->click();
    const Row o = vbt::order(db, f->delivery);
    QCOMPARE(o.number("vltotal"), 40.0);
    QCOMPARE(o.number("TaxGarcon"), 0.0);
    QCOMPARE(o.number("TaxCouvert"), 0.0);
    QCOMPARE(o.number("vlliquido"), 40.0);
    // No commission is recorded on the delivery's order line either.
    QCOMPARE(
        db.first("select vlcomissao from pedidoitens where numped = ?", {f->delivery})->number("vlcomissao"),
        0.0);
}

void PizzaSaleTest::saveFailingHalfWayLeavesNothing()
{
    Database& db = t->db();
    // Used without a window: record(product, size, flavours) fills working rows, and save writes
    // them.
    PizzaSale sale(db, f->ref(), "CODPROD");
    sale.record(*sale.pizza("4"), 2, 2);
    sale.record(*sale.pizza("5"), 2, 2);
    // The second flavour's order line is refused, as a full disk or a dropped network would.
    db.exec("create trigger falha before insert on pedidoitens for each row begin if new.codprod = 5 then "
            "signal sqlstate '45000' set message_text = 'falha injetada'; end if; end");
    QVERIFY_THROWS_EXCEPTION(DbError, sale.save(entryAccount(f->ref()), 2, "O"));
    // The whole write is undone: no line, no order line, no active print row and a total still at
    // 0.
    QCOMPARE(count(db, "r000002"), 0);
    QCOMPARE(count(db, "pedidoitens"), 0);
    QCOMPARE(count(db, "imprimir where ifnull(cancelado,0) = 0"), 0);
    QCOMPARE(vbt::order(db, f->table).number("vltotal"), 0.0);
    // Both flavours are still composed, so the same pizza can be saved again.
    QCOMPARE(sale.composition(2).flavours.size(), size_t(2));
    db.exec("drop trigger falha");

    // Written, but its working rows could not be cleared: trying again writes the pizza once.
    db.exec("create trigger falha before delete on r00002aux for each row "
            "signal sqlstate '45000' set message_text = 'falha injetada'");
    QVERIFY_THROWS_EXCEPTION(DbError, sale.save(entryAccount(f->ref()), 2, "O"));
    std::vector<qint64> written;
    for (const Row& r : db.select("select codigo from r000002 order by codigo"))
        written.push_back(r.integer("codigo"));
    QCOMPARE(written.size(), size_t(2));
    db.exec("drop trigger falha");
    // With the trigger gone, the retry returns the same two line keys and does not write the pizza
    // again.
    const auto saved = sale.save(entryAccount(f->ref()), 2, "O");
    QCOMPARE(saved.lineKeys, written);
    QCOMPARE(count(db, "r000002"), 2);
    QCOMPARE(count(db, "imprimir"), 2);
    QCOMPARE(count(db, "r00002aux"), 0);
    // 25,00 + 23,45 = 48,45 for the one GRANDE pizza.
    QCOMPARE(vbt::order(db, f->table).number("vltotal"), 48.45);
}

void PizzaSaleTest::workingRowsOfTableAndComandaApart()
{
    Database& db = t->db();
    // Table 5 and comanda 5 share a number, and their working rows are kept apart by account kind.
    PizzaSale table(db, f->ref(AccountKind::Table), "CODPROD");
    PizzaSale comanda(db, f->ref(AccountKind::Comanda), "CODPROD");
    QVERIFY(table.record(*table.pizza("4"), 2, 2));
    // The comanda's pizza is size 0. record returns false once the flavour count has been reached.
    QVERIFY(comanda.record(*comanda.pizza("5"), 0, 2));
    QVERIFY(comanda.record(*comanda.pizza("6"), 0, 2));
    QCOMPARE(table.composition(2).flavours.size(), size_t(1));
    QCOMPARE(comanda.composition(2).flavours.size(), size_t(2));
    // The comanda's pizza is complete; the table still has its place for a second flavour.
    QVERIFY(!comanda.record(*comanda.pizza("7"), 0, 2));
    QVERIFY(table.record(*table.pizza("7"), 2, 2));

    // Withdrawing and writing the table's pizza leaves the comanda's as it was.
    table.withdraw({comanda.composition(2).flavours.front().key});
    QCOMPARE(comanda.composition(2).flavours.size(), size_t(2));
    const auto saved = table.save(entryAccount(f->ref()), 2, "O");
    QCOMPARE(saved.lineKeys.size(), size_t(2));
    QCOMPARE(count(db, "r000002 where tipo = 'C'"), 0);
    QCOMPARE(count(db, "r00002aux where tipo = 'C' and cancelado = 0"), 2);
    // CALABRESA and QUATRO QUEIJOS at size 2: 50 / 2 = 25,00 and 55 / 2 = 27,50. The comanda's two
    // flavours remain as uncancelled working rows and are not written.
    QCOMPARE(lineTotals(db, "tipo = 'M'"), (QStringList{"25.00", "27.50"}));
}

void PizzaSaleTest::twoWorkstationsComposingOnOneTable()
{
    Database& db = t->db();
    // A second client connection acts as another workstation, and each PizzaSale on it gets a
    // different owner.
    auto other = t->openClient("estacao-2");
    PizzaSale mine(db, f->ref(), "CODPROD");
    PizzaSale theirs(*other, f->ref(), "CODPROD");
    QVERIFY(mine.owner() != theirs.owner());
    QVERIFY(mine.record(*mine.pizza("4"), 2, 2));
    // Theirs composes a size 1 pizza on the same table next to mine at size 2.
    QVERIFY(theirs.record(*theirs.pizza("5"), 1, 2));
    QVERIFY(mine.record(*mine.pizza("6"), 2, 2));
    // Neither takes the other's flavour as its own, nor its place.
    QCOMPARE(mine.composition(2).flavours.size(), size_t(2));
    QCOMPARE(theirs.composition(2).flavours.size(), size_t(1));
    // Nothing counts as left over while the other sale is still alive.
    QCOMPARE(theirs.adoptLeftovers(), 0);

    const auto first = mine.save(entryAccount(f->ref()), 2, "O");
    // Saving mine leaves their one flavour where it was.
    QCOMPARE(theirs.composition(2).flavours.size(), size_t(1));
    QVERIFY(theirs.record(*theirs.pizza("7"), 1, 2));
    const auto second = theirs.save(entryAccount(f->ref()), 2, "O");
    QVERIFY(first.pizzaGroup != second.pizzaGroup);
    // Mine at GRANDE: 50/2 = 25,00 and 52.5/2 = 26,25.
    QCOMPARE(lineTotals(db, "codpizza = ?", {first.pizzaGroup}), (QStringList{"25.00", "26.25"}));
    // Theirs at MEDIA: 36.9/2 = 18,45 and 45/2 = 22,50. That makes two pizza groups and 92,20 on
    // the table.
    QCOMPARE(lineTotals(db, "codpizza = ?", {second.pizzaGroup}), (QStringList{"18.45", "22.50"}));
    QCOMPARE(count(db, "r00002aux"), 0);
    QCOMPARE(vbt::order(db, f->table).number("vltotal"), 92.2);
}

void PizzaSaleTest::leftOverFlavoursTakenUpOnlyWhenTheirWindowIsGone()
{
    Database& db = t->db();
    auto other = t->openClient("estacao-2");
    PizzaSale running(*other, f->ref(), "CODPROD");
    // Size 3 (FAMÍLIA) with two flavours, kept open on the other connection.
    QVERIFY(running.record(*running.pizza("4"), 3, 2));
    {
        PizzaSale closedByTheSystem(db, f->ref(), "CODPROD");
        // This sale is destroyed without saving, so its working row stays on the table.
        QVERIFY(closedByTheSystem.record(*closedByTheSystem.pizza("5"), 3, 2));
    }
    {
        PizzaSale next(db, f->ref(), "CODPROD");
        // Only the destroyed sale's flavour is taken; the one on the still-connected client is
        // not.
        QCOMPARE(next.adoptLeftovers(), 1);
        QCOMPARE(next.composition(2).flavours.front().codprod, 5);
        // The workstation that dropped out leaves its flavour to the next window on the table.
        other->disconnect();
        // Once its connection is gone, the other client's flavour is taken up as well.
        QCOMPARE(next.adoptLeftovers(), 1);
        QCOMPARE(next.composition(2).flavours.size(), size_t(2));
    }

    // The window shows them again with their size and number of flavours, locked.
    Caller caller;
    TfrmVendaPizza w(db, handOver(db, f->ref(), 4, caller));
    w.show();
    // A window opened on the table takes the composition back, showing its size and count and
    // locking the count.
    QCOMPARE(child<QComboBox>(w, "cbTamanho")->currentText(), QString("FAMÍLIA"));
    QCOMPARE(child<QSpinBox>(w, "qtdSabores")->value(), 2);
    QVERIFY(!child<QSpinBox>(w, "qtdSabores")->isEnabled());
}

void PizzaSaleTest::kitchenTicketHasTheFlavoursTogether()
{
    Database& db = t->db();
    PizzaSale sale(db, f->ref(), "CODPROD");
    sale.record(*sale.pizza("4"), 2, 2);
    sale.record(*sale.pizza("5"), 2, 2);
    // GRANDE halves of CALABRESA and MUSSARELA, saved as one group with "O".
    const auto saved = sale.save(entryAccount(f->ref()), 2, "O");
    // Held until the entry closes, then ready for the agent.
    QCOMPARE(count(db, "imprimir where codpizza = ? and impressao = 'O' and mesa = 5 and Tipo = 'M'",
                   {saved.pizzaGroup}),
             2);
    // Closing the entry turns the pizza's print rows to "N" and sets Novo to "N" on its lines.
    ConsumptionEntry(db).close(entryAccount(f->ref()), saved.lineKeys);
    QCOMPARE(count(db, "imprimir where codpizza = ? and impressao = 'N' and tamanho = 'GRANDE'",
                   {saved.pizzaGroup}),
             2);
    QCOMPARE(count(db, "r000002 where Novo = 'N' and codpizza = ?", {saved.pizzaGroup}), 2);

    agent::Ticket ticket;
    ticket.type = "M";
    ticket.account = 5;
    // The ticket for table 5 is composed from the print rows the queue finds ready, and both
    // flavours end up on one line.
    ticket.entries = agent::TicketQueue(db).ready().entries;
    const QString text = agent::composeTicket(ticket).join('\n');
    QVERIFY2(text.contains("PIZZA GRANDE: 1/2 CALABRESA + 1/2 MUSSARELA"), qPrintable(text));
}

void PizzaSaleTest::cancellingAPizzaInTheEntry()
{
    Database& db = t->db();
    ConsumptionEntry entry(db);
    // A pizza of this visit, a pizza the kitchen already has, and the comanda's pizza under the
    // same number as the first.
    auto pizzaOn = [&](Database& on, const AccountRef& ref, qint64 group, const char* novo) {
        // Writes both halves (products 4 and 5, 25,00 each) of a GRANDE pizza under the given
        // group. A new pizza ("S") gets impresso "O", and a sent one gets "N".
        for (int flavour : {4, 5}) {
            const qint64 line = on.insert(
                "insert into r000002 (cod_produto, qtde, unitario, total, cod_mesa, tipo, controle, numped,"
                " codpizza, tamanho, Novo, impresso) values (?, 0.5, 50, 25, ?, ?, ?, ?, ?, 'GRANDE', ?, ?)",
                {flavour, ref.number, ref.letter(), ref.order, ref.order, group, novo,
                 QString(novo) == "S" ? "O" : "N"});
            on.exec("insert into pedidoitens (numped, codprod, mesa, qt, punit, vlliq, CodPizza, PkR000002, "
                    "TipoMesa) "
                    "values (?, ?, ?, 0.5, 50, 25, ?, ?, ?)",
                    {ref.order, flavour, ref.number, group, line, ref.letter()});
        }
    };
    pizzaOn(db, f->ref(), 77, "S");
    pizzaOn(db, f->ref(), 78, "N");
    auto other = t->openClient("estacao-2");
    // Same group 77, but on comanda 5 and written from another connection.
    pizzaOn(*other, f->ref(AccountKind::Comanda), 77, "S");
    // Only the table's four lines are read; entries 0 and 2 are one flavour of 77 and one of 78.
    const auto lines = entry.readAndRecompute(entryAccount(f->ref())).lines;
    QCOMPARE(lines.size(), size_t(4));
    // Cancelling one flavour takes its whole pizza group with it.
    entry.cancelLines(entryAccount(f->ref()), {lines[0], lines[2]}, false);

    // The kitchen never saw pizza 77: it goes without a cancellation ticket.
    QCOMPARE(count(db, "r000002 where codpizza = 77 and tipo = 'M'"), 0);
    QCOMPARE(count(db, "imprimir where codpizza = 77 and mesa = 5 and Tipo = 'M'"), 0);
    // Pizza 78 was sent: it stays cancelled and the kitchen is told.
    QCOMPARE(count(db, "r000002 where codpizza = 78 and cancelado = 1"), 2);
    QCOMPARE(count(db, "imprimir where codpizza = 78 and cancelado = 1 and impressao = 'N'"), 2);
    // Both pizzas' order lines are removed from the table's order.
    QCOMPARE(count(db, "pedidoitens where numped = ?", {f->table}), 0);
    // The comanda's pizza 77 is untouched.
    QCOMPARE(count(db, "r000002 where codpizza = 77 and tipo = 'C' and cancelado = 0"), 2);
    QCOMPARE(count(db, "pedidoitens where numped = ? and CodPizza = 77", {f->comanda}), 2);
    QCOMPARE(count(db, "imprimir where codpizza = 77 and Tipo = 'C' and ifnull(cancelado,0) = 0"), 2);
}

void PizzaSaleTest::billFollowsTheRule()
{
    Database& db = t->db();
    // MAIOR prices both halves at the dearest flavour: GRANDE CALABRESA at 50 / 2 = 25,00 each.
    db.exec("update cadparametros set PrecoPizza = 'MAIOR', impSintetico = 'N'");
    db.exec("insert into cadcomplemento (CodCompl, Complemento, valor) values (2, 'BORDA CATUPIRY', 8)");
    PizzaSale sale(db, f->ref(), "CODPROD");
    sale.record(*sale.pizza("4"), 2, 2);
    sale.record(*sale.pizza("5"), 2, 2);
    const auto saved = sale.save(entryAccount(f->ref()), 2, "O");
    // BORDA CATUPIRY at 8,00, linked to the first flavour's line of this pizza.
    db.exec("insert into cadcomplementoitens (codcompl, PkR000002, Pizza, valor) values (2, ?, ?, 8)",
            {saved.lineKeys.front(), saved.pizzaGroup});
    // Another account's complement under the same pizza number is not this bill's.
    db.exec("insert into cadcomplementoitens (codcompl, PkR000002, Pizza, valor) values (2, 999999, ?, 8)",
            {saved.pizzaGroup});

    const Bill::Input in{f->ref(), "3", "0", "CODPROD"};
    // Composes the table's bill 48 columns wide.
    const QStringList plain = Bill(db).compose(in, 48, QDateTime::currentDateTime()).plain;
    const QString text = plain.join('\n');
    QCOMPARE(plain.filter("1/2x PIZZA").size(), 2);
    for (const QString& l : plain.filter("1/2x PIZZA"))
        QVERIFY2(l.endsWith("25,00"), qPrintable(l));
    QCOMPARE(plain.filter("BORDA CATUPIRY").size(), 1);
    // The products total is the two halves alone, 50,00; the border appears on a line of its own.
    QVERIFY2(plain.filter("TOTAL DOS PRODUTOS").value(0).endsWith("50,00"), qPrintable(text));
}

void PizzaSaleTest::windowMessagesAndKeys()
{
    Database& db = t->db();
    ScriptedDialogs dialogs;
    Caller caller;
    TfrmVendaPizza w(db, handOver(db, f->ref(), 4, caller));
    w.show();
    QCOMPARE(w.windowTitle(), QString("VENDA DE PIZZAS"));
    QCOMPARE(child<QLabel>(w, "lb_mesa")->text(), f->ref().label());
    // The waiter code is shown padded to three digits.
    QCOMPARE(child<QLabel>(w, "lblCodGarcon")->text(), QString("003"));
    QCOMPARE(child<QLabel>(w, "lblPedido")->text(), QString::number(f->table));
    QCOMPARE(child<QComboBox>(w, "DBLookupComboBox1")->currentText(), QString("PIZZA CALABRESA"));
    // Shows CALABRESA's size 0 price with three decimals.
    QCOMPARE(child<QLineEdit>(w, "ed_unitario")->text(), QString("30,000"));
    // Every input widget in the window has an object name.
    QVERIFY(vbt::unnamedInputs(&w).isEmpty());

    auto* code = child<QLineEdit>(w, "ed_produto_codigo");
    // Code 1 is the beer, not a pizza, so it is refused with a warning.
    vbt::retype(code, "1");
    QTest::keyClick(code, Qt::Key_Return);
    QCOMPARE(dialogs.texts(), QStringList{"Pizza não encontrada"});
    QCOMPARE(dialogs.asked.last().icon, Dialogs::Icon::Warning);

    chooseSizeAndCount(w, 1, 2);
    // Two flavours at size 1 give quantity 0,500 and 40 / 2 = 20,000.
    QCOMPARE(child<QLineEdit>(w, "ed_qtde")->text(), QString("0,500"));
    QCOMPARE(child<QLineEdit>(w, "ed_total")->text(), QString("20,000"));
    recordFlavour(w, 4);
    // Recording the first flavour locks both size and count.
    QVERIFY(!child<QComboBox>(w, "cbTamanho")->isEnabled());
    QVERIFY(!child<QSpinBox>(w, "qtdSabores")->isEnabled());
    // An incomplete pizza keeps the window open and writes nothing.
    vbt::press(w, Qt::Key_Escape);
    QCOMPARE(dialogs.texts().last(), QString("Precisa concluir os lançamentos dos sabores"));
    QVERIFY(w.isVisible());
    QCOMPARE(count(db, "r000002"), 0);
    recordFlavour(w, 5);
    // A third flavour on a two-flavour pizza is refused.
    recordFlavour(w, 6);
    QCOMPARE(dialogs.texts().last(), QString("Quantidade de Sabores está completa"));
    QCOMPARE(dialogs.asked.last().icon, Dialogs::Icon::Information);
    // Each flavour's name carries the size label.
    QCOMPARE(column(w, 3), (QStringList{"PIZZA CALABRESA MÉDIA", "PIZZA MUSSARELA MÉDIA"}));

    // F2 checks every row; F4 asks, and "Não" keeps them.
    vbt::press(w, Qt::Key_F2);
    vbt::press(w, Qt::Key_F4);
    QCOMPARE(dialogs.texts().last(), QString("Confirma o cancelamento do(s) item(s) selecionado(s)?"));
    // The question preselects No, and both rows remain.
    QVERIFY(dialogs.asked.last().buttons & Dialogs::NoPreselected);
    QCOMPARE(column(w, 2).size(), 2);
    dialogs.buttonAnswers = {Dialogs::Yes};
    // Answered Yes, the checked rows go, size and count unlock and the total returns to 0,00.
    vbt::press(w, Qt::Key_F4);
    QVERIFY(column(w, 2).isEmpty());
    QVERIFY(child<QComboBox>(w, "cbTamanho")->isEnabled());
    QVERIFY(child<QSpinBox>(w, "qtdSabores")->isEnabled());
    QCOMPARE(child<QLineEdit>(w, "ed_total_comanda")->text(), QString("0,00"));

    // Closing with nothing recorded writes nothing and still refreshes the caller.
    vbt::press(w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QCOMPARE(caller.refreshed, 1);
    QCOMPARE(count(db, "r000002"), 0);
    // No working rows remain either.
    QCOMPARE(count(db, "r00002aux"), 0);
}

void PizzaSaleTest::appPricesForAppOrders()
{
    Database& db = t->db();
    // App account 901, opened in the same way as the fixture's accounts.
    const AccountRef app{AccountKind::App, 901,
                         AccountOpening(db).findOrCreate(901, AccountKind::App, "3", "901").order};
    PizzaSale sale(db, app, "CODPROD");
    const auto calabresa = *sale.pizza("4");
    // The app's price where there is one, the shop's where the app's is 0.
    QCOMPARE(calabresa.prices[1], Money::fromCents(4500));
    QCOMPARE(calabresa.prices[2], Money::fromCents(5000));
    // The same pizza on the table uses the shop's 40,00.
    QCOMPARE(PizzaSale(db, f->ref(), "CODPROD").pizza("4")->prices[1], Money::fromCents(4000));
}

void PizzaSaleTest::openedFromTheConsumptionEntry()
{
    Database& db = t->db();
    ScriptedDialogs dialogs;
    // Consumption entry on table 5 for waiter 3, ZECA.
    TfrmLancConsumo entry(db, {f->ref(), "3", "ZECA", {}, {}, {}, {}, nullptr});
    entry.show();
    auto* code = child<QLineEdit>(entry, "ed_produto_codigo");
    vbt::retype(code, "4");
    QTest::keyClick(code, Qt::Key_Return);
    bool opened = false;
    // Registered before the pizza window opens. It composes GRANDE CALABRESA and QUATRO QUEIJOS
    // and closes the window, which writes the pizza.
    vbt::whenModal<TfrmVendaPizza>([&](TfrmVendaPizza* w) {
        opened = true;
        chooseSizeAndCount(*w, 2, 2);
        recordFlavour(*w, 4);
        recordFlavour(*w, 7);
        child<QPushButton>(*w, "btnFechar")->click();
    });
    // Return in the quantity field, with pizza 4 typed in, opens the pizza window modally.
    QTest::keyClick(child<QLineEdit>(entry, "ed_qtde"), Qt::Key_Return);
    QVERIFY(opened);
    // The entry shows the pizza and waits for the next product.
    QVERIFY(child<QLineEdit>(entry, "ed_produto_codigo")->text().isEmpty());
    // The entry's grid shows the pizza's two flavour lines.
    QCOMPARE(child<QTreeWidget>(entry, "grid_consumo")->topLevelItemCount(), 2);
    // Its lines are the entry's: confirmed and sent to the kitchen when it closes.
    entry.closeEntry();
    QCOMPARE(count(db, "r000002 where Novo = 'N' and codpizza > 0"), 2);
    QCOMPARE(count(db, "imprimir where impressao = 'N' and codpizza > 0"), 2);
}

QTEST_MAIN(PizzaSaleTest)
#include "tst_pizza_sale.moc"
