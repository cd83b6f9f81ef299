/*
 * Qt Test suite for the consumption entry. It covers the ConsumptionEntry service, which writes an
 * account's lines (r000002), their order lines (pedidoitens), kitchen tickets (imprimir), stock
 * and the order totals, and the TfrmLancConsumo window that drives it. Before each test, init
 * builds a new TestDatabase and a Fixture that seeds parameters, waiters, products, a recipe and a
 * complement, and opens table 12 and comanda 45. Tests either call the service directly or drive
 * the window through its widgets' object names, with ScriptedDialogs recording and answering
 * message boxes. Other workstations are simulated with openClient or TwoStations, and server
 * failures are simulated with SQL triggers.
 */
#include "Accessibility.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "TwoStations.h"
#include "WindowDriver.h"

#include "catalogue/ui/TfrmLoc_produto.h"
#include "devices/ui/TfrmBalanca.h"
#include "foundation/core/Session.h"
#include "service/core/AccountOpening.h"
#include "service/core/ConsumptionEntry.h"
#include "service/ui/TfrmLancConsumo.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace vb;
using vbt::count;
using vbt::order;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;
using vbt::TwoStations;
using vbt::typeInto;
using vbt::whenModal;

namespace {
// Products, waiters, a recipe and complements; table 12 and comanda 45 open.
struct Fixture {
    qint64 table = 0;   // numped of table 12
    qint64 comanda = 0; // numped of comanda 45

    // Seeds the catalogue and opens both accounts on the given connection; the later tests' worked
    // numbers all rest on these prices and parameters.
    explicit Fixture(Database& db)
    {
        // Service is 10% and cover is 5 per person with a minimum of 2 people. No weekday charges
        // cover, so a saved line normally writes TaxCouvert 0; coverFollowsTheOrdersWeekday turns
        // Friday on.
        db.exec("update cadparametros set ComissaoGarcon = 10, VlCovert = 5, QtCovert = 2, CovertSeg = 'N', "
                "CovertTer = 'N', CovertQua = 'N', CovertQui = 'N', CovertSex = 'N', CovertSab = 'N', "
                "CovertDom = 'N'");
        // ZECA (3) has percomiss 0, so the general 10% applies to him; TONHO (4) carries 12 for
        // comparison. serviceCharge changes ZECA's own percent.
        db.exec("insert into cadfunc (codfunc, nome, Apelido, recebecomissao, ativo, percomiss) values "
                "(3, 'JOSE', 'ZECA', 'S', 'S', 0), (4, 'ANTONIO', 'TONHO', 'S', 'S', 12)");
        db.exec("insert into cadsecao (codsecao, secao) values (1, 'BEBIDAS'), (2, 'LANCHES')");
        // Traits later tests rely on: CERVEJA has 50 in stock and a bar code; PICANHA is sold by
        // KG; ESPETINHO has a minimum sale of 3; CORTESIA costs 0 and must be refused; HAMBURGUER
        // has a recipe; SUCO 3,33 gives awkward cents; product 10 is marked excluded.
        db.exec("insert into cadprod (codprod, descricao, und, punit, revenda, qtestoque, excluido, "
                "codsecao, QtMinVenda, "
                "pizza, EnviaBalanca, ean13) values "
                "(1, 'CERVEJA', 'UN', 10, 'S', 50, 'N', 1, 0, 'N', 'N', '7891234567895'),"
                "(2, 'PICANHA', 'KG', 89.9, 'N', 0, 'N', 2, 0, 'N', 'N', ''),"
                "(3, 'ESPETINHO', 'UN', 7.5, 'N', 0, 'N', 2, 3, 'N', 'N', ''),"
                "(4, 'PIZZA CALABRESA', 'UN', 50, 'N', 0, 'N', 2, 0, 'S', 'N', ''),"
                "(5, 'CORTESIA', 'UN', 0, 'N', 0, 'N', 2, 0, 'N', 'N', ''),"
                "(6, 'HAMBURGUER', 'UN', 25, 'C', 0, 'N', 2, 0, 'N', 'N', ''),"
                "(7, 'PAO', 'UN', 0, 'S', 100, 'N', 0, 0, 'N', 'N', ''),"
                "(8, 'CARNE MOIDA', 'KG', 0, 'S', 10, 'N', 0, 0, 'N', 'N', ''),"
                "(9, 'SUCO 3,33', 'UN', 3.33, 'N', 0, 'N', 1, 0, 'N', 'N', ''),"
                "(10, 'CERVEJA RETIRADA', 'UN', 10, 'S', 0, 'S', 1, 0, 'N', 'N', '')");
        // Each hamburger uses one PAO and 0,15 kg of CARNE MOIDA, so selling 2 books 2 and 0,30
        // against their stock.
        db.exec("insert into cadcomposicao (codprodvenda, codproduso, qtde) values (6, 7, 1), (6, 8, 0.15)");
        // Offered to no section: a saved line would otherwise bring up the complement window.
        db.exec("insert into cadcomplemento (CodCompl, Complemento, valor) values (1, 'LIMAO', 1.5)");
        // Both accounts are opened by waiter 3, and their order numbers are kept in table and
        // comanda for the queries below.
        AccountOpening opening(db);
        table = opening.findOrCreate(12, AccountKind::Table, "3", "12").order;
        comanda = opening.findOrCreate(45, AccountKind::Comanda, "3", "45").order;
    }

    // Any kind other than Table yields comanda 45, so the Fixture only describes these two
    // accounts.
    AccountRef ref(AccountKind kind = AccountKind::Table) const
    {
        return kind == AccountKind::Table ? AccountRef{kind, 12, table} : AccountRef{kind, 45, comanda};
    }

    // An entry account as the window would pass it: waiter 3 shown as ZECA, 2 people and shown
    // set. Tests copy it and change people or coverDay where they need to.
    EntryAccount account(AccountKind kind = AccountKind::Table) const
    {
        EntryAccount a;
        a.ref = ref(kind);
        a.waiterCode = "3";
        a.waiterLabel = "ZECA";
        a.people = 2;
        a.shown = true;
        return a;
    }
};

// The code must exist in cadprod, because the optional that loadByCode returns is dereferenced
// without a check.
SaleProduct product(Database& db, int code)
{
    return *ConsumptionEntry(db).loadByCode(QString::number(code), "CODPROD");
}

// A hand-over for the window on the chosen account with waiter 3, leaving every other field empty
// and the callback null.
ConsumptionHandOver handOver(const Fixture& f, AccountKind kind = AccountKind::Table)
{
    return {f.ref(kind), "3", "ZECA", {}, {}, {}, {}, nullptr};
}

// A product typed into the code field and loaded, as a waiter does.
void typeProduct(TfrmLancConsumo& w, const QString& code)
{
    auto* field = w.findChild<QLineEdit*>("ed_produto_codigo");
    // Clearing first keeps a code left from an earlier product from being prefixed to the new one.
    field->clear();
    typeInto(field, code);
    // Return in the code field is what loads the product into the name, quantity and price fields.
    QTest::keyClick(field, Qt::Key_Return);
}

// A statement of the given kind on the table makes the server refuse it, as a dropped network or
// a full disk would.
void failOn(Database& db, const QString& name, const QString& event)
{
    // SQLSTATE 45000 makes the server reject the statement with the given message, so the client
    // sees a database error part-way through a save. Each trigger needs a distinct name so several
    // can coexist and be dropped one by one.
    db.exec("create trigger " + name + " " + event +
            " for each row signal sqlstate '45000' set message_text = 'falha injetada'");
}

// The message the entry gives when its account was settled, cancelled or replaced at another
// workstation; several tests compare dialogs and DbError messages against it.
const QString closedElsewhere = "A conta foi fechada ou cancelada em outra estação.";
} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows for the test of the same
// name.
class ConsumptionEntryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void savedLineAndOrderLine();
    void amountsAreExact();
    void twoSavesOfOneProduct();
    void workstationsSavingTheSameProductKeepTheirOrderLines();
    void lineOntoAnAccountClosedElsewhere_data();
    void lineOntoAnAccountClosedElsewhere();
    void accountClosedWhileTheLineIsWritten();
    void saveWaitsForAnotherStationsChange();
    void saveFailingHalfWayLeavesNothing_data();
    void saveFailingHalfWayLeavesNothing();
    void serviceCharge_data();
    void serviceCharge();
    void serviceRemovedThenNewLine();
    void coverFollowsTheOrdersWeekday();
    void cancelBeforeAndAfterClosing();
    void waiterCannotCancelSentLines();
    void pizzaFlavoursGoTogether();
    void comboLinesGoTogether();
    void recipeConsumptionBookedOnce();
    void recipeBookedOnceWhenTwoStationsClose();
    void closingReleasesOnlyThisAccountsTickets();
    void closingConfirmsOnlyThisEntrysLines();
    void closingKeepsTheWindowWhenTicketsDidNotGo();
    void refusedDefaultProductLeavesLaterLinesPrintable();
    void defaultProductsOfAComanda();
    void windowEntersAndShowsLines();
    void productLookupFromTheCodeField();
    void lookupInBarcodeModeLoadsTheChosenProduct();
    void quantityAsTyped_data();
    void quantityAsTyped();
    void scaleSavesOnlyAWeighing_data();
    void scaleSavesOnlyAWeighing();
    void minimumQuantity();
    void keysAndLook();

private:
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<Fixture> f;
};

// Session::current is shared across all tests, so the user and the product search field are reset
// here after the new database and Fixture are built.
void ConsumptionEntryTest::init()
{
    t = std::make_unique<TestDatabase>();
    f = std::make_unique<Fixture>(t->db());
    Session::current().user = {};
    Session::current().searchFieldName = "CODPROD";
}

// Releases the Fixture, then the test database, before the next test's init.
void ConsumptionEntryTest::cleanup()
{
    f.reset();
    t.reset();
}

// One beer line of quantity 2 at 10,00: the line totals 20,00 and service at 10% adds 2,00, so the
// order's vlliquido is 22,00. Cover stays 0 because no weekday charges it.
void ConsumptionEntryTest::savedLineAndOrderLine()
{
    Database& db = t->db();
    // The note carries an apostrophe and an accented letter; the line stores them replaced, as
    // checked below.
    const auto saved = ConsumptionEntry(db).saveLine(f->account(), product(db, 1), 2, "sem gelo D'ÁGUA", "O");
    QVERIFY(saved);
    const Row line = *db.first("select * from r000002 where codigo = ?", {saved->lineKey});
    QCOMPARE(line.integer("cod_mesa"), 12);
    QCOMPARE(line.integer("cod_produto"), 1);
    QCOMPARE(line.number("qtde"), 2.0);
    QCOMPARE(line.number("unitario"), 10.0);
    QCOMPARE(line.number("total"), 20.0);
    QCOMPARE(line.text("tipo"), QString("M"));
    QCOMPARE(line.text("garcon"), QString("ZECA"));
    QCOMPARE(line.integer("controle"), f->table);
    QCOMPARE(line.integer("numped"), f->table);
    // "O" is the print state passed in, and it is kept both on the line and on its ticket.
    QCOMPARE(line.text("impresso"), QString("O"));
    QCOMPARE(line.text("Novo"), QString("S"));
    QCOMPARE(line.text("obs"), QString("sem gelo D AGUA"));
    const Row item = *db.first("select * from pedidoitens where PkR000002 = ?", {saved->lineKey});
    QCOMPARE(item.integer("numped"), f->table);
    QCOMPARE(item.integer("mesa"), 12);
    QCOMPARE(item.integer("codfunc"), 3);
    // ZECA has no own percent, so commission is the general 10% of 20,00, which is 2,00.
    QCOMPARE(item.number("perComissao"), 10.0);
    QCOMPARE(item.number("vlcomissao"), 2.0);
    QCOMPARE(item.number("vlliq"), 20.0);
    QCOMPARE(item.text("TipoMesa"), QString("M"));
    // The order line is tied to customer 1.
    QCOMPARE(item.integer("codcli"), 1);
    // Stock moved, the ticket waits, the table shows it was just served.
    QCOMPARE(db.first("select qtestoque from cadprod where codprod = 1")->number("qtestoque"), 48.0);
    QCOMPARE(db.first("select impressao from imprimir where codigo = ?", {saved->lineKey})->text("impressao"),
             QString("O"));
    // timediff against the account's hora shows that the save set the time to just now.
    const Row account =
        *db.first("select MandaConta, timediff(current_time, hora) age from r000001 where codigo = 12");
    QCOMPARE(account.text("MandaConta"), QString("N"));
    QVERIFY(account.text("age") < QString("00:00:05"));
    const Row o = order(db, f->table);
    QCOMPARE(o.number("vltotal"), 20.0);
    QCOMPARE(o.number("TaxGarcon"), 2.0);
    QCOMPARE(o.number("vlcomissao"), 2.0);
    QCOMPARE(o.number("TaxCouvert"), 0.0);
    QCOMPARE(o.number("vlliquido"), 22.0);
    QCOMPARE(o.text("Estatistica"), QString("S"));
    QVERIFY(!o.isNull("HrChegada"));
    // The returned values carry the same 22,00 total the order holds.
    QCOMPARE(saved->values.total, Money::fromDisplay("22,00").value());
    // Nothing to save without a quantity.
    QVERIFY(!ConsumptionEntry(db).saveLine(f->account(), product(db, 1), 0, "", "O"));
}

// Money is rounded at fixed points and kept in cents, so sums of lines match the order to the
// centavo.
void ConsumptionEntryTest::amountsAreExact()
{
    Database& db = t->db();
    ConsumptionEntry entry(db);
    const auto juice = entry.saveLine(f->account(), product(db, 9), 3, "", "O");
    // 3 × 3,33 is exactly 9,99, with no floating drift.
    QCOMPARE(db.first("select total from r000002 where codigo = ?", {juice->lineKey})->number("total"), 9.99);
    const auto steak = entry.saveLine(f->account(), product(db, 2), 0.333, "", "O");
    const Row item = *db.first("select * from pedidoitens where PkR000002 = ?", {steak->lineKey});
    QCOMPARE(item.number("qt"), 0.333);
    QCOMPARE(item.number("punit"), 89.9);
    // 0,333 × 89,90 is 29,9367; rounded once it gives 29,94, and 10% of that (2,994) gives the
    // 2,99 commission.
    QCOMPARE(item.number("vlliq"), 29.94); // 29,9367 rounded once
    QCOMPARE(item.number("vlcomissao"), 2.99);
    // Ten lines of 0,10 make exactly 1,00.
    db.exec("update cadprod set punit = 0.1 where codprod = 9");
    for (int i = 0; i < 10; ++i)
        entry.saveLine(f->account(AccountKind::Comanda), product(db, 9), 1, "", "O");
    // Ten lines of 0,10 on comanda 45 add up to exactly 100 cents.
    QCOMPARE(entry.readAndRecompute(f->account(AccountKind::Comanda)).products, Money::fromCents(100));

    // Half a centavo goes up on the line as on its order line, not by the server's own rule, so
    // the line, its order line and the order agree.
    db.exec("update cadprod set punit = 2.01 where codprod = 9");
    // Clearing lines and order lines leaves the following save as the only amount on the table's
    // order.
    db.exec("delete from r000002");
    db.exec("delete from pedidoitens");
    const auto half = entry.saveLine(f->account(), product(db, 9), 0.5, "", "O");
    // 0,5 × 2,01 is 1,005, which rounds half up to 1,01 on the line, the order line and the order.
    QCOMPARE(db.first("select total from r000002 where codigo = ?", {half->lineKey})->number("total"), 1.01);
    QCOMPARE(db.first("select vlliq from pedidoitens where PkR000002 = ?", {half->lineKey})->number("vlliq"),
             1.01);
    QCOMPARE(order(db, f->table).number("vltotal"), 1.01);
    QCOMPARE(half->values.lines.front().total, Money::fromCents(101));

    // The service the entry shows is what the order lines charge, each rounded on its own
    // (3,15 + 3,00), as the bill and the settlement sum it, not 10 % of 61,40.
    db.exec("delete from r000002");
    db.exec("delete from pedidoitens");
    // Line service is 3,145 for 31,45 and 2,995 for 29,95. Each rounds on its own to 3,15 and
    // 3,00, totalling 6,15, whereas 10% of 61,40 would give 6,14.
    db.exec("update cadprod set punit = 31.45 where codprod = 9");
    entry.saveLine(f->account(), product(db, 9), 1, "", "O");
    db.exec("update cadprod set punit = 29.95 where codprod = 9");
    const auto second = entry.saveLine(f->account(), product(db, 9), 1, "", "O");
    QCOMPARE(second->values.service, Money::fromCents(615));
    QCOMPARE(order(db, f->table).number("TaxGarcon"), 6.15);
}

// Saving the same product twice makes two separate lines, each with its own order line and
// quantity; they are never merged.
void ConsumptionEntryTest::twoSavesOfOneProduct()
{
    Database& db = t->db();
    ConsumptionEntry entry(db);
    const auto a = entry.saveLine(f->account(), product(db, 1), 1, "", "O");
    const auto b = entry.saveLine(f->account(), product(db, 1), 3, "", "O");
    QVERIFY(a->lineKey != b->lineKey);
    QCOMPARE(count(db, "r000002 where cod_produto = 1"), 2);
    QCOMPARE(db.first("select qt from pedidoitens where PkR000002 = ?", {a->lineKey})->number("qt"), 1.0);
    QCOMPARE(db.first("select qt from pedidoitens where PkR000002 = ?", {b->lineKey})->number("qt"), 3.0);
}

void ConsumptionEntryTest::workstationsSavingTheSameProductKeepTheirOrderLines()
{
    // Two workstations each save this many lines onto table 12 concurrently, so 400 lines are
    // expected in all.
    constexpr int rounds = 200;
    const EntryAccount account = f->account();
    // The quantity 1 + station × 1000 + round is unique for every line, so the join below can tell
    // whether any order line was tied to another workstation's line.
    const int failures = TwoStations(*t).play(rounds, [&](Database& db, int station, int round) {
        // A quantity of its own marks each workstation's line.
        ConsumptionEntry(db).saveLine(account, product(db, 1), 1 + station * 1000 + round, "", "O");
    });
    QCOMPARE(failures, 0);
    Database& db = t->db();
    QCOMPARE(count(db, "r000002"), qint64(2 * rounds));
    QCOMPARE(count(db, "pedidoitens"), qint64(2 * rounds));
    // Every order line joins to a line with its own quantity; a mix-up between the workstations
    // would lower this count below 400.
    QCOMPARE(count(db, "pedidoitens join r000002 on r000002.codigo = pedidoitens.PkR000002 "
                       "and r000002.qtde = pedidoitens.qt"),
             qint64(2 * rounds));
}

void ConsumptionEntryTest::lineOntoAnAccountClosedElsewhere_data()
{
    // Each row lists statements another workstation runs against the table's order, with :order
    // standing for its numped.
    QTest::addColumn<QStringList>("elsewhere");
    // As the settlement releases an account, and as the account panel cancels one.
    QTest::newRow("settled") << QStringList{
        "update r000001 set faturado = 1 where numped = :order",
        "update r000002 set faturado = 1 where controle = :order",
        "update pedido set faturado = 'S', vlliquido = 22 where numped = :order"};
    QTest::newRow("cancelled") << QStringList{
        "update r000002 set cancelado = 1 where controle = :order",
        "delete from r000001 where numped = :order", "delete from r000002 where controle = :order",
        "delete from pedido where numped = :order", "delete from pedidoitens where numped = :order"};
    // Settled, and the next customers already sit at table 12.
    QTest::newRow("another order") << QStringList{
        "update r000001 set faturado = 1 where numped = :order",
        "update r000002 set faturado = 1 where controle = :order",
        "update pedido set faturado = 'S', vlliquido = 22 where numped = :order",
        "insert into r000001 (codigo, tipo, data, hora, NumPed) values (12, 'M', current_date, current_time, "
        "9000)",
        "insert into pedido (numped, mesa, tipocomanda, dtpedido) values (9000, 12, 'M', current_date)"};
}

// The window is already open with one beer line when the account goes at another workstation. The
// next save must then write nothing, and the window must show the account as empty.
void ConsumptionEntryTest::lineOntoAnAccountClosedElsewhere()
{
    QFETCH(QStringList, elsewhere);
    ScriptedDialogs dialogs;
    Database& db = t->db();
    ConsumptionEntry(db).saveLine(f->account(), product(db, 1), 2, "", "O");
    TfrmLancConsumo w(db, handOver(*f));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    // The waiter is still typing when the account goes at the cash desk.
    auto other = t->openClient("caixa");
    // sql is a copy, so replace changes only this loop's text and leaves the row's list as it was.
    for (QString sql : elsewhere)
        other->exec(sql.replace(":order", QString::number(f->table)));
    // The counts are taken after the other workstation's changes, so the comparisons below measure
    // only what this window's save writes.
    const qint64 lines = count(db, "r000002"), items = count(db, "pedidoitens"),
                 tickets = count(db, "imprimir");
    const Rows ordersBefore = db.select("select * from pedido order by numped");

    typeProduct(w, "2");
    // The steak is loaded and saved; this save is the one that must be refused with
    // closedElsewhere.
    w.findChild<QPushButton*>("bt_gravar_consumo")->click();
    QCOMPARE(dialogs.texts(), QStringList{closedElsewhere});
    QCOMPARE(count(db, "r000002"), lines);
    QCOMPARE(count(db, "pedidoitens"), items);
    QCOMPARE(count(db, "imprimir"), tickets);
    // The window shows the account as it now stands: nothing of it is left to pay here.
    QCOMPARE(w.findChild<QTreeWidget*>("grid_consumo")->topLevelItemCount(), 0);
    QCOMPARE(w.findChild<QLineEdit*>("ed_total_comanda")->text(), QString("0,00"));
    // The closed order keeps what it was billed, and the next customers owe nothing yet.
    w.findChild<QPushButton*>("btnServicoSoma")->click();
    QCOMPARE(dialogs.texts().last(), closedElsewhere);
    const Rows ordersAfter = db.select("select * from pedido order by numped");
    QCOMPARE(ordersAfter.size(), ordersBefore.size());
    for (size_t i = 0; i < ordersAfter.size(); ++i)
        for (const char* column : {"vltotal", "vlliquido", "TaxGarcon", "VlOutras"})
            QCOMPARE(ordersAfter[i].number(column), ordersBefore[i].number(column));
    w.closeEntry();
}

// After the first save, a trigger releases the account as soon as the second save writes its order
// line. This is a release that happens in the middle of that save.
void ConsumptionEntryTest::accountClosedWhileTheLineIsWritten()
{
    Database& db = t->db();
    ConsumptionEntry entry(db);
    entry.saveLine(f->account(), product(db, 1), 2, "", "O");
    // A workstation that does not wait for the account releases it between the line and its order
    // line.
    db.exec("create trigger fecha_no_meio after insert on pedidoitens for each row "
            "update r000001 set faturado = 1 where numped = new.numped");
    // The save must throw with closedElsewhere instead of completing. QFAIL marks the test failed
    // if it returns normally.
    try {
        entry.saveLine(f->account(), product(db, 2), 1, "", "O");
        QFAIL("saved onto an account released meanwhile");
    } catch (const DbError& e) {
        QCOMPARE(e.message(), closedElsewhere);
    }
    // Everything the second save began is gone: only the first line, its order line, its ticket
    // and its 20,00 remain.
    QCOMPARE(count(db, "r000002"), 1);
    QCOMPARE(count(db, "pedidoitens"), 1);
    QCOMPARE(count(db, "imprimir"), 1);
    QCOMPARE(order(db, f->table).number("vltotal"), 20.0);
}

void ConsumptionEntryTest::saveWaitsForAnotherStationsChange()
{
    // Another workstation is in the middle of a change to table 12 (settling it, say).
    auto other = t->openClient("caixa");
    // The other connection takes the named server lock for table 12 (kind 'M') with a zero
    // timeout; get_lock returns 1 when it is granted. The save only meets contention if it locks
    // under this same name.
    const Row held = *other->first(
        "select get_lock(concat('vb', md5(concat(database(), '/conta/', 12, '/', 'M'))), 0) ok");
    QCOMPARE(held.integer("ok"), 1);
    Database& db = t->db();
    ConsumptionEntry entry(db);
    try {
        entry.saveLine(f->account(), product(db, 1), 1, "", "O");
        QFAIL("saved while another workstation held the account");
    } catch (const DbError& e) {
        // While the lock is held, the save gives up with the "in use" message and writes no line.
        QCOMPARE(e.message(), QString("A conta está em uso em outra estação. Tente novamente."));
    }
    QCOMPARE(count(db, "r000002"), 0);
    // Once it is done, the line goes in; comanda 12 was never held up.
    other->exec("select release_lock(concat('vb', md5(concat(database(), '/conta/', 12, '/', 'M'))))");
    // Once the lock is released, the same save on the same account succeeds.
    QVERIFY(entry.saveLine(f->account(), product(db, 1), 1, "", "O"));
    QCOMPARE(count(db, "r000002"), 1);
}

void ConsumptionEntryTest::saveFailingHalfWayLeavesNothing_data()
{
    QTest::addColumn<QStringList>("failing");
    // Each string is a trigger timing and event; the save must fail at that statement and undo
    // everything it wrote before it.
    QTest::newRow("order line") << QStringList{"before insert on pedidoitens"};
    QTest::newRow("order times") << QStringList{"before update on pedido"};
    // The line cannot even be taken back at once: it is, before anything else is written.
    QTest::newRow("order line, and taking the line back")
        << QStringList{"before insert on pedidoitens", "before delete on r000002"};
}

// Installs the failing triggers, expects DbError from the save, and then retries the save once the
// triggers are dropped.
void ConsumptionEntryTest::saveFailingHalfWayLeavesNothing()
{
    QFETCH(QStringList, failing);
    Database& db = t->db();
    ConsumptionEntry entry(db);
    for (int i = 0; i < failing.size(); ++i)
        failOn(db, QString("falha%1").arg(i), failing[i]);
    QVERIFY_THROWS_EXCEPTION(DbError, entry.saveLine(f->account(), product(db, 1), 2, "", "O"));
    // With a single failure, nothing of the save remains: no line, order line or ticket, stock
    // back at 50, and vltotal still 0.
    if (failing.size() == 1) {
        QCOMPARE(count(db, "r000002"), 0);
        QCOMPARE(count(db, "pedidoitens"), 0);
        QCOMPARE(count(db, "imprimir"), 0);
        QCOMPARE(db.first("select qtestoque from cadprod where codprod = 1")->number("qtestoque"), 50.0);
        QCOMPARE(order(db, f->table).number("vltotal"), 0.0);
    }

    // The waiter tries again once the server takes it: one line, one order line, one ticket.
    for (int i = 0; i < failing.size(); ++i)
        db.exec(QString("drop trigger falha%1").arg(i));
    // The retry must leave exactly one line. For the row where taking the line back also fails,
    // this shows that the failed save left no line of its own behind either.
    const auto saved = entry.saveLine(f->account(), product(db, 1), 2, "", "O");
    QVERIFY(saved);
    QCOMPARE(count(db, "r000002"), 1);
    QCOMPARE(count(db, "pedidoitens where PkR000002 = ?", {saved->lineKey}), 1);
    QCOMPARE(count(db, "imprimir"), 1);
    // 2 beers out of 50 leave 48, and vltotal is 2 × 10,00.
    QCOMPARE(db.first("select qtestoque from cadprod where codprod = 1")->number("qtestoque"), 48.0);
    QCOMPARE(order(db, f->table).number("vltotal"), 20.0);
}

void ConsumptionEntryTest::serviceCharge_data()
{
    QTest::addColumn<double>("ownPercent");
    QTest::addColumn<double>("service");
    // The expected service on 5 beers (50,00) is 10% = 5,00 with no own percent, and 12% = 6,00
    // when the waiter has one.
    QTest::newRow("general percent") << 0.0 << 5.0;
    QTest::newRow("the waiter's own percent wins") << 12.0 << 6.0;
}

// The waiter's percomiss is set before the save, so the service on the order, on the returned
// values and in vlliquido (50 + service) follows it.
void ConsumptionEntryTest::serviceCharge()
{
    QFETCH(double, ownPercent);
    QFETCH(double, service);
    Database& db = t->db();
    db.exec("update cadfunc set percomiss = ? where codfunc = 3", {ownPercent});
    const auto saved = ConsumptionEntry(db).saveLine(f->account(), product(db, 1), 5, "", "O");
    QCOMPARE(saved->values.products, Money::fromCents(5000));
    QCOMPARE(order(db, f->table).number("TaxGarcon"), service);
    QCOMPARE(saved->values.service, Money::fromDouble(service));
    QCOMPARE(order(db, f->table).number("vlliquido"), 50 + service);
}

// After service is removed and added back by hand, a later line still writes service afresh on the
// whole order.
void ConsumptionEntryTest::serviceRemovedThenNewLine()
{
    Database& db = t->db();
    ConsumptionEntry entry(db);
    entry.saveLine(f->account(), product(db, 1), 5, "", "O");
    // Removing drops service to zero, so vlliquido is the 50,00 of products alone.
    const EntryValues removed = entry.removeService(f->account());
    QVERIFY(removed.service.isZero());
    QCOMPARE(order(db, f->table).number("vlliquido"), 50.0);
    entry.addService(f->account());
    QCOMPARE(order(db, f->table).number("TaxGarcon"), 5.0);
    entry.removeService(f->account());
    // The next line writes the service charge again.
    const auto saved = entry.saveLine(f->account(), product(db, 1), 1, "", "O");
    QCOMPARE(order(db, f->table).number("TaxGarcon"), 6.0);
    QCOMPARE(saved->values.service, Money::fromCents(600));
}

// The cover rule is taken from the order's own date, not from today.
void ConsumptionEntryTest::coverFollowsTheOrdersWeekday()
{
    Database& db = t->db();
    ConsumptionEntry entry(db);
    // An order of a Friday; only Fridays charge the cover.
    db.exec("update pedido set dtpedido = '2026-12-11' where numped = ?", {f->table});
    db.exec("update cadparametros set CovertSex = 'S', QtCovert = 3");
    const auto info = entry.orderInfo(f->table);
    QCOMPARE(info.reference, QDate(2026, 12, 11));
    // coverRule reports whether a date charges cover and the minimum people for it; the Saturday
    // after does not charge.
    const auto friday = entry.coverRule(info.reference);
    QVERIFY(friday.coverDay);
    QCOMPARE(friday.minimumPeople, 3);
    QVERIFY(!entry.coverRule(QDate(2026, 12, 12)).coverDay);

    EntryAccount account = f->account();
    account.people = 4;
    account.coverDay = true;
    // 4 people at 5,00 on a cover day give a cover of 20,00.
    entry.saveLine(account, product(db, 1), 1, "", "O");
    QCOMPARE(order(db, f->table).number("TaxCouvert"), 20.0);

    // On a day without cover a saved line takes away the cover added by hand.
    account.coverDay = false;
    // Cover added by hand on a day without cover is kept until the next line is saved, and that
    // save clears it to 0.
    entry.addCover(account);
    QCOMPARE(order(db, f->table).number("TaxCouvert"), 20.0);
    QCOMPARE(order(db, f->table).integer("QtPessoas"), 4);
    entry.saveLine(account, product(db, 1), 1, "", "O");
    QCOMPARE(order(db, f->table).number("TaxCouvert"), 0.0);
    // Removing keeps the people count; adding with nobody counts one person.
    account.people = 0;
    // addCover with no people sets the account to 1 person, which it changes through the
    // reference. It then charges 5,00 even though this is below the minimum of 3.
    entry.addCover(account);
    QCOMPARE(account.people, 1);
    QCOMPARE(order(db, f->table).number("TaxCouvert"), 5.0);
    // Removing the cover keeps QtPessoas at 1.
    entry.removeCover(account);
    QCOMPARE(order(db, f->table).number("TaxCouvert"), 0.0);
    QCOMPARE(order(db, f->table).integer("QtPessoas"), 1);
}

// A line cancelled while it is still new is deleted outright. A line confirmed by closing stays as
// a cancelled line and is requeued as a cancellation ticket.
void ConsumptionEntryTest::cancelBeforeAndAfterClosing()
{
    Database& db = t->db();
    ConsumptionEntry entry(db);
    const EntryAccount account = f->account();
    const auto first = entry.saveLine(account, product(db, 1), 2, "", "O");
    // Entered in this visit: it goes without trace, and the stock comes back.
    auto cancelled = entry.cancelLines(account, first->values.lines, false);
    QCOMPARE(count(db, "r000002"), 0);
    QCOMPARE(count(db, "pedidoitens"), 0);
    QCOMPARE(count(db, "imprimir"), 0);
    // The 2 beers go back to stock (50), and the order drops to 0.
    QCOMPARE(db.first("select qtestoque from cadprod where codprod = 1")->number("qtestoque"), 50.0);
    QVERIFY(cancelled.values.products.isZero());
    QCOMPARE(order(db, f->table).number("vlliquido"), 0.0);

    // Confirmed by closing the entry: it stays, cancelled, and goes to the kitchen as a cancellation.
    const auto second = entry.saveLine(account, product(db, 1), 2, "", "O");
    const auto third = entry.saveLine(account, product(db, 2), 1, "", "O");
    // close confirms both lines; the first line read back afterwards is the beers, as the checks
    // on second's key show.
    entry.close(account, {second->lineKey, third->lineKey});
    const auto lines = entry.readAndRecompute(account).lines;
    cancelled = entry.cancelLines(account, {lines.front()}, false);
    const Row line = *db.first("select * from r000002 where codigo = ?", {second->lineKey});
    QCOMPARE(line.integer("cancelado"), 1);
    const Row ticket = *db.first("select * from imprimir where codigo = ?", {second->lineKey});
    // The ticket goes back to "N" with cancelado 1, so it is printed again as a cancellation.
    QCOMPARE(ticket.text("impressao"), QString("N"));
    QCOMPARE(ticket.integer("cancelado"), 1);
    QCOMPARE(count(db, "pedidoitens where PkR000002 = ?", {second->lineKey}), 0);
    QCOMPARE(cancelled.values.lines.size(), size_t(1));
    // Only the steak is still charged: 89,90, with 10% service of 8,99.
    QCOMPARE(order(db, f->table).number("vltotal"), 89.9);
    QCOMPARE(order(db, f->table).number("TaxGarcon"), 8.99);
}

// With the last argument true, the cancel is made as a waiter. A waiter may not cancel a line that
// closing has already sent, so refused counts it and the line stays uncancelled.
void ConsumptionEntryTest::waiterCannotCancelSentLines()
{
    Database& db = t->db();
    ConsumptionEntry entry(db);
    const auto saved = entry.saveLine(f->account(), product(db, 1), 2, "", "O");
    entry.close(f->account(), {saved->lineKey});
    const auto lines = entry.readAndRecompute(f->account()).lines;
    const auto result = entry.cancelLines(f->account(), lines, true);
    QCOMPARE(result.refused, 1);
    QCOMPARE(db.first("select cancelado from r000002")->integer("cancelado"), 0);
}

// A pizza is several lines sharing a codpizza. Cancelling one flavour takes all of that account's
// flavours, but never another account's pizza that has the same number.
void ConsumptionEntryTest::pizzaFlavoursGoTogether()
{
    Database& db = t->db();
    ConsumptionEntry entry(db);
    // Two flavours of one pizza, as the pizza sale writes them.
    for (int flavour : {4, 2}) {
        // Half of a 50,00 pizza for each flavour, still new ('S'), on table 12's order.
        const qint64 line =
            db.insert("insert into r000002 (cod_produto, qtde, unitario, total, cod_mesa, tipo, controle, "
                      "numped, codpizza, tamanho, Novo) values (?, 0.5, 50, 25, 12, 'M', ?, ?, 77, 'G', 'S')",
                      {flavour, f->table, f->table});
        db.exec("insert into pedidoitens (numped, codprod, qt, punit, vlliq, CodPizza, PkR000002, TipoMesa) "
                "values "
                "(?, ?, 0.5, 50, 25, 77, ?, 'M')",
                {f->table, flavour, line});
    }
    // Another workstation sold comanda 45 a pizza under the same number.
    auto other = t->openClient("estacao-2");
    // Comanda 45 gets a whole pizza that also has codpizza 77, written through another connection.
    const qint64 theirs = other->insert("insert into r000002 (cod_produto, qtde, unitario, total, cod_mesa, "
                                        "tipo, controle, numped, codpizza, "
                                        "tamanho, Novo) values (4, 1, 50, 50, 45, 'C', ?, ?, 77, 'G', 'S')",
                                        {f->comanda, f->comanda});
    other->exec("insert into pedidoitens (numped, codprod, qt, punit, vlliq, CodPizza, PkR000002, TipoMesa) "
                "values (?, 4, 1, 50, 50, 77, ?, 'C')",
                {f->comanda, theirs});
    const auto lines = entry.readAndRecompute(f->account()).lines;
    QCOMPARE(lines.size(), size_t(2));
    // Only the first flavour is passed in; the second must go with it.
    entry.cancelLines(f->account(), {lines.front()}, false);
    // Written in this visit, so the kitchen never saw it: the flavours simply go.
    QCOMPARE(count(db, "r000002 where codpizza = 77 and tipo = 'M'"), 0);
    QCOMPARE(count(db, "pedidoitens where CodPizza = 77 and TipoMesa = 'M'"), 0);
    QVERIFY(entry.readAndRecompute(f->account()).lines.empty());
    // The comanda's pizza is not the table's to cancel.
    QCOMPARE(db.first("select cancelado from r000002 where codigo = ?", {theirs})->integer("cancelado"), 0);
    QCOMPARE(count(db, "pedidoitens where PkR000002 = ?", {theirs}), 1);
}

// Combo lines share a combocontrol. Cancelling one cancels the whole combo of that account: a line
// already sent is kept as cancelled, a new line is deleted, and every order line goes.
void ConsumptionEntryTest::comboLinesGoTogether()
{
    Database& db = t->db();
    ConsumptionEntry entry(db);
    qint64 sent = 0;
    for (const char* novo : {"N", "S"}) {
        const qint64 line =
            db.insert("insert into r000002 (cod_produto, qtde, unitario, total, cod_mesa, tipo, controle, "
                      "numped, combocontrol, codcombo, Novo) values (1, 1, 10, 10, 12, 'M', ?, ?, "
                      "20261213120000, 1, ?)",
                      {f->table, f->table, QString(novo)});
        db.exec("insert into pedidoitens (numped, codprod, qt, punit, vlliq, combocontrol, PkR000002, "
                "TipoMesa) values "
                "(?, 1, 1, 10, 10, 20261213120000, ?, 'M')",
                {f->table, line});
        // The 'N' line stands for one the kitchen already got; it is the one expected to survive
        // as a cancellation.
        if (QString(novo) == "N") sent = line;
    }
    // Another workstation began a combo for comanda 45 in the same second: the same number.
    auto other = t->openClient("estacao-2");
    std::vector<qint64> theirs;
    for (const char* novo : {"N", "S"}) {
        // Comanda 45's combo reuses the same combocontrol, so the cancel must also match on the
        // account.
        theirs.push_back(other->insert(
            "insert into r000002 (cod_produto, qtde, unitario, total, cod_mesa, tipo, controle, numped, "
            "combocontrol, codcombo, Novo) values (1, 1, 10, 10, 45, 'C', ?, ?, 20261213120000, 1, ?)",
            {f->comanda, f->comanda, QString(novo)}));
        other->exec("insert into pedidoitens (numped, codprod, qt, punit, vlliq, combocontrol, PkR000002, "
                    "TipoMesa) values (?, 1, 1, 10, 10, 20261213120000, ?, 'C')",
                    {f->comanda, theirs.back()});
    }
    const auto lines = entry.readAndRecompute(f->account()).lines;
    // Cancelling the last line read takes the sent line with it, since both belong to the same
    // combo.
    entry.cancelLines(f->account(), {lines.back()}, false);
    // The line already sent stays as a cancellation; the new one is gone.
    QCOMPARE(count(db, "r000002 where tipo = 'M'"), 1);
    QCOMPARE(db.first("select cancelado from r000002 where codigo = ?", {sent})->integer("cancelado"), 1);
    QCOMPARE(count(db, "pedidoitens where TipoMesa = 'M'"), 0);
    // The comanda's combo is untouched.
    QCOMPARE(count(db, "r000002 where tipo = 'C' and cancelado = 0"), 2);
    QCOMPARE(count(db, "pedidoitens where TipoMesa = 'C'"), 2);
}

// Recipe use is booked when the entry closes, once per line. Cancelling the line returns the
// ingredients.
void ConsumptionEntryTest::recipeConsumptionBookedOnce()
{
    Database& db = t->db();
    ConsumptionEntry entry(db);
    // 2 hamburgers use 2 PAO and 0,30 kg of CARNE MOIDA, so stock goes from 100 to 98 and from 10
    // to about 9,7.
    const auto saved = entry.saveLine(f->account(), product(db, 6), 2, "", "O");
    entry.close(f->account(), {saved->lineKey});
    QCOMPARE(count(db, "cadcomposicaoitens"), 2);
    QCOMPARE(db.first("select qtde from cadcomposicaoitens where codproduso = 8")->number("qtde"), 0.3);
    QCOMPARE(db.first("select qtestoque from cadprod where codprod = 7")->number("qtestoque"), 98.0);
    // The recipe use is kept as FLOAT, so the stock is only near 9.7.
    QVERIFY(qAbs(db.first("select qtestoque from cadprod where codprod = 8")->number("qtestoque") - 9.7) <
            1e-6);
    // Closing again (the entry reopened and closed) books nothing more.
    entry.close(f->account(), {});
    QCOMPARE(count(db, "cadcomposicaoitens"), 2);
    QCOMPARE(db.first("select qtestoque from cadprod where codprod = 7")->number("qtestoque"), 98.0);
    // Cancelling the sold line gives the ingredients back.
    entry.cancelLines(f->account(), entry.readAndRecompute(f->account()).lines, false);
    QCOMPARE(count(db, "cadcomposicaoitens"), 0);
    QCOMPARE(db.first("select qtestoque from cadprod where codprod = 7")->number("qtestoque"), 100.0);
}

// Checks that concurrent closes do not book a line's recipe twice.
void ConsumptionEntryTest::recipeBookedOnceWhenTwoStationsClose()
{
    // Two workstations close their entries on table 12 at the same moment, again and again, each
    // time after one more hamburger was sold.
    constexpr int rounds = 60;
    const EntryAccount account = f->account();
    TwoStations stations(*t);
    // Only station 0 sells a hamburger in each round; meet() holds both stations until that sale
    // is written, so both closes see the same unbooked line.
    const int failures = stations.play(rounds, [&](Database& db, int station, int) {
        ConsumptionEntry entry(db);
        if (station == 0) entry.saveLine(account, product(db, 6), 1, "", "O");
        stations.meet();
        entry.close(account, {});
    });
    QCOMPARE(failures, 0);
    Database& db = t->db();
    // Two recipe lines for each order line, once.
    QCOMPARE(count(db, "cadcomposicaoitens"), qint64(2 * rounds));
    // No order line and ingredient pair appears twice in cadcomposicaoitens.
    QCOMPARE(
        count(db, "(select coditem from cadcomposicaoitens group by coditem, codproduso having count(*) > 1) "
                  "twice"),
        0);
    // 60 hamburgers use 60 PAO, so 100 becomes 40.
    QCOMPARE(db.first("select qtestoque from cadprod where codprod = 7")->number("qtestoque"),
             100.0 - rounds);
}

// Closing table 12 confirms and releases only table 12's lines. Comanda 12 has the same number but
// is a different account, and it is left alone.
void ConsumptionEntryTest::closingReleasesOnlyThisAccountsTickets()
{
    Database& db = t->db();
    ConsumptionEntry entry(db);
    // Comanda 12 is being entered at another station while table 12 closes.
    const qint64 comanda12 = AccountOpening(db).findOrCreate(12, AccountKind::Comanda, "3", "12").order;
    EntryAccount other = f->account(AccountKind::Comanda);
    other.ref = {AccountKind::Comanda, 12, comanda12};
    const auto elsewhere = entry.saveLine(other, product(db, 2), 1, "", "O");
    const auto held = entry.saveLine(f->account(), product(db, 1), 1, "", "O");
    // A line saved with print state "P" is not meant to be printed; closing leaves its ticket at
    // "P" instead of releasing it to "N".
    const auto never = entry.saveLine(f->account(), product(db, 9), 1, "", "P");
    // The list passed to close names the lines this entry wrote; only "O" tickets among them turn
    // to "N".
    entry.close(f->account(), {held->lineKey, never->lineKey});
    auto state = [&db](qint64 line) {
        return db.first("select impressao from imprimir where codigo = ?", {line})->text("impressao");
    };
    QCOMPARE(state(held->lineKey), QString("N"));
    QCOMPARE(state(never->lineKey), QString("P"));
    QCOMPARE(state(elsewhere->lineKey), QString("O"));
    // Both table lines lose their Novo flag, while the comanda's line stays new with its ticket
    // still held at "O".
    QCOMPARE(count(db, "r000002 where cod_mesa = 12 and tipo = 'M' and Novo = 'N'"), 2);
    QCOMPARE(db.first("select Novo from r000002 where codigo = ?", {elsewhere->lineKey})->text("Novo"),
             QString("S"));
}

// Through the window, closing confirms only the lines this window saved, even though another
// workstation's line sits on the same table.
void ConsumptionEntryTest::closingConfirmsOnlyThisEntrysLines()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    // Another waiter is entering items on table 12 at another workstation.
    auto other = t->openClient("estacao-2");
    // The other workstation saves a steak on table 12 through its own connection before this
    // window opens.
    const auto theirs = ConsumptionEntry(*other).saveLine(f->account(), product(*other, 2), 1, "", "O");
    TfrmLancConsumo w(db, handOver(*f));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    typeProduct(w, "1");
    w.findChild<QPushButton*>("bt_gravar_consumo")->click();
    const qint64 mine = db.first("select codigo from r000002 where cod_produto = 1")->integer("codigo");
    w.closeEntry();
    QVERIFY(!w.isVisible());
    // Only this window's beer turns to Novo 'N'.
    QCOMPARE(db.first("select Novo from r000002 where codigo = ?", {mine})->text("Novo"), QString("N"));
    // Theirs is still new: their entry may still take it back without a trace.
    QCOMPARE(db.first("select Novo from r000002 where codigo = ?", {theirs->lineKey})->text("Novo"),
             QString("S"));
}

// When the tickets cannot be released, closing keeps the window open, and nothing is marked sent,
// so the waiter can try again.
void ConsumptionEntryTest::closingKeepsTheWindowWhenTicketsDidNotGo()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    TfrmLancConsumo w(db, handOver(*f));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    typeProduct(w, "1");
    w.findChild<QPushButton*>("bt_gravar_consumo")->click();
    QCOMPARE(count(db, "r000002"), 1);

    // Any update to imprimir now fails, and releasing the tickets is such an update.
    failOn(db, "falha", "before update on imprimir");
    // Esc in the code field asks the window to close.
    QTest::keyClick(w.findChild<QLineEdit*>("ed_produto_codigo"), Qt::Key_Escape);
    QVERIFY(w.isVisible());
    QCOMPARE(dialogs.texts(),
             QStringList{"Os itens não foram enviados para a cozinha. Tente fechar novamente."});
    QCOMPARE(db.first("select impressao from imprimir")->text("impressao"), QString("O"));
    // Both the ticket and the line keep their pre-close state after the failure.
    QCOMPARE(db.first("select Novo from r000002")->text("Novo"), QString("S"));

    db.exec("drop trigger falha");
    QTest::keyClick(w.findChild<QLineEdit*>("ed_produto_codigo"), Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QCOMPARE(db.first("select impressao from imprimir")->text("impressao"), QString("N"));
    QCOMPARE(db.first("select Novo from r000002")->text("Novo"), QString("N"));
}

// A default product of the comanda that cannot be saved is refused when the window opens. Lines
// saved afterwards are still released on closing.
void ConsumptionEntryTest::refusedDefaultProductLeavesLaterLinesPrintable()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    // A default product without a quantity: refused when the comanda's entry opens.
    db.exec(
        "insert into cadprodpadrao (CodProd, ComandaInicial, ComandaFinal, QtVenda) values (1, 1, 100, 0)");
    // Comanda 45 is inside the default range 1 to 100, so opening its entry tries product 1 with a
    // quantity of 0.
    TfrmLancConsumo w(db, handOver(*f, AccountKind::Comanda));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(dialogs.texts(), QStringList{"Produto sem preço ou quantidade de venda"});
    QCOMPARE(count(db, "r000002"), 0);
    typeProduct(w, "2");
    w.findChild<QPushButton*>("bt_gravar_consumo")->click();
    // The later steak keeps print state "O", and closing releases it to "N".
    QCOMPARE(db.first("select impresso from r000002")->text("impresso"), QString("O"));
    w.closeEntry();
    QCOMPARE(db.first("select impressao from imprimir")->text("impressao"), QString("N"));
}

// Default products are added once when a comanda's entry opens. They are not printed, and they are
// skipped when they are free or when the comanda falls outside their range.
void ConsumptionEntryTest::defaultProductsOfAComanda()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    // Comanda 45 is in 1 to 100, so product 1 × 2 qualifies. Product 5 is also in range but costs
    // 0, and product 2 covers 200 to 300 only.
    db.exec(
        "insert into cadprodpadrao (CodProd, ComandaInicial, ComandaFinal, QtVenda) values (1, 1, 100, 2), "
        "(5, 1, 100, 1), (2, 200, 300, 1)");
    // Opening and closing the entry twice must not add the default line again.
    for (int visit = 0; visit < 2; ++visit) {
        TfrmLancConsumo w(db, handOver(*f, AccountKind::Comanda));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.closeEntry();
    }
    // Once, never printed; the free product and the other range are left out.
    const Rows lines = db.select("select * from r000002 where cod_mesa = 45 and tipo = 'C'");
    QCOMPARE(lines.size(), size_t(1));
    QCOMPARE(lines[0].integer("cod_produto"), 1);
    QCOMPARE(lines[0].number("qtde"), 2.0);
    // Default lines are saved with state "P", so neither the line nor its ticket is sent to the
    // kitchen.
    QCOMPARE(lines[0].text("impresso"), QString("P"));
    QCOMPARE(db.first("select impressao from imprimir")->text("impressao"), QString("P"));
    QVERIFY(dialogs.asked.isEmpty());
}

// A full pass through the window: load a product, change the quantity, save, show a complement
// under its line, refuse a free product, cancel a checked line, and close with Esc.
void ConsumptionEntryTest::windowEntersAndShowsLines()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    QString lastOrder;
    ConsumptionHandOver h = handOver(*f);
    // The window reports the time of the last order through this callback; HH:mm:ss makes 8
    // characters.
    h.lastOrderTime = [&lastOrder](const QTime& time) { lastOrder = time.toString("HH:mm:ss"); };
    TfrmLancConsumo w(db, h);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.findChild<QLabel*>("Label2")->text(), QString("CONSUMO DA MESA"));
    auto* code = w.findChild<QLineEdit*>("ed_produto_codigo");
    auto* qty = w.findChild<QLineEdit*>("ed_qtde");
    auto* save = w.findChild<QPushButton*>("bt_gravar_consumo");
    QVERIFY(code->hasFocus());
    QVERIFY(!save->isEnabled());
    QVERIFY(!qty->isEnabled());

    typeInto(code, "1");
    QTest::keyClick(code, Qt::Key_Return);
    QCOMPARE(w.findChild<QLineEdit*>("ed_produto_nome")->text(), QString("CERVEJA"));
    QCOMPARE(qty->text(), QString("1,000"));
    QCOMPARE(w.findChild<QLineEdit*>("ed_unitario")->text(), QString("10,00"));
    QVERIFY(save->isEnabled());
    // The quantity is set, erased by Backspace and typed again, so the total is worked out from
    // typed input: 3 × 10,00 = 30,00.
    qty->setText("3");
    QTest::keyClick(qty, Qt::Key_Backspace);
    typeInto(qty, "3");
    QCOMPARE(w.findChild<QLineEdit*>("ed_total")->text(), QString("30,00"));
    save->click();
    QCOMPARE(lastOrder.size(), 8);
    QVERIFY(code->text().isEmpty());
    QVERIFY(!save->isEnabled());

    // A line with a complement shows it under the line.
    const qint64 line = db.first("select codigo from r000002")->integer("codigo");
    // A LIMAO complement is inserted straight into the table for the beer line; it shows once the
    // grid is refreshed by the next save.
    db.exec("insert into cadcomplementoitens (codcompl, cod_mesa, PkR000002, valor) values (1, 12, ?, 1.5)",
            {line});
    typeInto(code, "9");
    QTest::keyClick(code, Qt::Key_Return);
    save->click();
    auto* grid = w.findChild<QTreeWidget*>("grid_consumo");
    QCOMPARE(grid->topLevelItemCount(), 2);
    QCOMPARE(grid->topLevelItem(0)->childCount(), 1);
    QCOMPARE(grid->topLevelItem(0)->child(0)->text(3), QString("LIMAO | 1,50"));
    QCOMPARE(grid->topLevelItem(1)->text(2), QString("9"));
    // Products 30,00 + 3,33 = 33,33, service 10% is 3,33, and complements are 1,50. With no cover,
    // the total is 33,33 + 1,50 + 3,33 = 38,16.
    QCOMPARE(w.findChild<QLineEdit*>("edtVlProdutos")->text(), QString("33,33"));
    QCOMPARE(w.findChild<QLineEdit*>("EdtComplementos")->text(), QString("1,50"));
    QCOMPARE(w.findChild<QLineEdit*>("edtVlServico")->text(), QString("3,33"));
    QCOMPARE(w.findChild<QLineEdit*>("ed_total_comanda")->text(), QString("38,16"));
    QVERIFY(dialogs.asked.isEmpty());

    // Zero value: refused.
    typeInto(code, "5");
    QTest::keyClick(code, Qt::Key_Return);
    save->click();
    QCOMPARE(dialogs.texts(), QStringList{"Produto sem preço ou quantidade de venda"});
    QCOMPARE(count(db, "r000002"), 2);

    // Checking a line and cancelling it.
    dialogs.buttonAnswers << Dialogs::Yes;
    // Column 1 holds the check box; the juice line is checked, and after the confirmation the
    // button removes it from the grid and the table.
    grid->topLevelItem(1)->setCheckState(1, Qt::Checked);
    w.findChild<QPushButton*>("btnCancelarItem")->click();
    QCOMPARE(dialogs.asked.last().text, QString("Confirma o cancelamento dos items selecionados?"));
    QCOMPARE(grid->topLevelItemCount(), 1);
    QCOMPARE(count(db, "r000002"), 1);

    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    // Esc from the grid closes the window and confirms the remaining line and its ticket.
    QCOMPARE(db.first("select Novo from r000002")->text("Novo"), QString("N"));
    QCOMPARE(db.first("select impressao from imprimir")->text("impressao"), QString("N"));
}

// The code field accepts digits only. It loads by internal code or by bar code, and otherwise
// opens the product lookup.
void ConsumptionEntryTest::productLookupFromTheCodeField()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    TfrmLancConsumo w(db, handOver(*f));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* code = w.findChild<QLineEdit*>("ed_produto_codigo");
    // Only digits go in.
    typeInto(code, "a1b-");
    QCOMPARE(code->text(), QString("1"));
    code->clear();
    typeInto(code, "404");
    QTest::keyClick(code, Qt::Key_Return);
    QCOMPARE(dialogs.texts(), QStringList{"Produto não encontrado!"});
    QCOMPARE(dialogs.asked[0].title, QString("Erro"));
    // After the not-found message, the unit field shows "UN".
    QCOMPARE(w.findChild<QLineEdit*>("ed_unidade")->text(), QString("UN"));

    // By bar code.
    typeInto(code, "7891234567895");
    QTest::keyClick(code, Qt::Key_Return);
    QCOMPARE(w.findChild<QLineEdit*>("ed_produto_nome")->text(), QString("CERVEJA"));

    // Several names contain "3": the lookup opens with them and the chosen one is loaded.
    db.exec("update cadprod set descricao = 'SUCO 3 FRUTAS' where codprod = 2");
    code->clear();
    // No product has code 33, so Return opens the lookup. At that moment the descriptions holding
    // "33" are SUCO 3,33 and SUCO 33 FRUTAS, and they are offered in that order.
    typeInto(code, "33");
    QStringList offered;
    whenModal<TfrmLoc_produto>([&offered](TfrmLoc_produto* lookup) {
        auto* grid = lookup->findChild<QTableWidget*>("grid");
        for (int r = 0; r < grid->rowCount(); ++r)
            offered << grid->item(r, 2)->text();
        grid->selectRow(0);
        // choose loads the selected row, row 0, into the entry.
        lookup->choose();
    });
    db.exec("update cadprod set descricao = 'SUCO 33 FRUTAS' where codprod = 2");
    QTest::keyClick(code, Qt::Key_Return);
    QCOMPARE(offered, (QStringList{"SUCO 3,33", "SUCO 33 FRUTAS"}));
    QCOMPARE(w.findChild<QLineEdit*>("ed_produto_nome")->text(), QString("SUCO 3,33"));

    // Empty code: the lookup with its own search; cancelling it clears the fields.
    code->clear();
    // With an empty code, the lookup opens on its own; rejecting it leaves the product fields
    // empty.
    whenModal<TfrmLoc_produto>([](TfrmLoc_produto* lookup) { lookup->reject(); });
    QTest::keyClick(code, Qt::Key_Return);
    QVERIFY(w.findChild<QLineEdit*>("ed_produto_nome")->text().isEmpty());
    w.closeEntry();
}

// With searches set to EAN13, choosing a product in the lookup must load that product, not one
// whose bar code equals the text that is used.
void ConsumptionEntryTest::lookupInBarcodeModeLoadsTheChosenProduct()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    // Searches go by bar code; the steak's bar code happens to be the beer's internal code.
    Session::current().searchFieldName = "EAN13";
    // The steak's bar code "1" equals the beer's internal code, which would load the steak if the
    // beer's code were searched as a bar code.
    db.exec("update cadprod set ean13 = '1' where codprod = 2");
    TfrmLancConsumo w(db, handOver(*f));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    whenModal<TfrmLoc_produto>([](TfrmLoc_produto* lookup) {
        auto* grid = lookup->findChild<QTableWidget*>("grid");
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 2)->text() == "CERVEJA") grid->selectRow(r);
        lookup->choose();
    });
    // The code field is empty, so Return goes straight to the lookup, where CERVEJA is selected.
    QTest::keyClick(w.findChild<QLineEdit*>("ed_produto_codigo"), Qt::Key_Return);
    QCOMPARE(w.findChild<QLineEdit*>("ed_produto_nome")->text(), QString("CERVEJA"));
    // The field then shows the beer's bar code, and the saved line is product 1, not the steak.
    QCOMPARE(w.findChild<QLineEdit*>("ed_produto_codigo")->text(), QString("7891234567895"));
    w.findChild<QPushButton*>("bt_gravar_consumo")->click();
    QCOMPARE(db.first("select cod_produto from r000002")->integer("cod_produto"), 1);
    w.closeEntry();
}

void ConsumptionEntryTest::quantityAsTyped_data()
{
    // Each row gives the quantity typed for a beer at 10,00, the scripted answer, the total shown
    // before saving, the quantity expected in the database, and the messages expected.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer"); // to a confirmation, if one is asked
    QTest::addColumn<QString>("shownTotal");
    QTest::addColumn<double>("saved"); // 0: nothing saved
    QTest::addColumn<QStringList>("messages");
    // A numeric keypad types a point.
    QTest::newRow("keypad point") << "0.5" << 0 << "5,00" << 0.5 << QStringList{};
    QTest::newRow("comma") << "0,5" << 0 << "5,00" << 0.5 << QStringList{};
    // Three decimals are kept: 1,2345 rounds to 1,235. The shown total 12,345 rounds to 12,35.
    QTest::newRow("three decimals kept") << "1.2345" << 0 << "12,35" << 1.235 << QStringList{};
    // Thousand separators are accepted as the screen shows them. A large quantity asks for
    // confirmation, and Yes saves 1.234,5.
    QTest::newRow("as the screen shows it, confirmed")
        << "1.234,5" << int(Dialogs::Yes) << "12.345,00" << 1234.5
        << QStringList{"Quantidade alta: 1.234,500. Confirma?"};
    // Grams typed as kilos.
    QTest::newRow("too much, not confirmed") << "350" << int(Dialogs::No) << "3.500,00" << 0.0
                                             << QStringList{"Quantidade alta: 350,000. Confirma?"};
    QTest::newRow("zero") << "0" << 0 << "0,00" << 0.0
                          << QStringList{"Produto sem preço ou quantidade de venda"};
    // A negative quantity still shows its total (-20,00) but is refused on save, like zero.
    QTest::newRow("negative") << "-2" << 0 << "-20,00" << 0.0
                              << QStringList{"Produto sem preço ou quantidade de venda"};
    QTest::newRow("not a number") << "1,5,3" << 0 << "0,00" << 0.0 << QStringList{"Quantidade inválida."};
    QTest::newRow("beyond any order")
        << "100000" << 0 << "1.000.000,00" << 0.0 << QStringList{"Quantidade inválida."};
}

// Loads the beer, retypes the quantity, checks the shown total, then saves and checks both the
// dialogs and what was written.
void ConsumptionEntryTest::quantityAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(QString, shownTotal);
    QFETCH(double, saved);
    QFETCH(QStringList, messages);
    ScriptedDialogs dialogs;
    // A row's answer of 0 means no confirmation is expected, so no button is queued.
    if (answer) dialogs.buttonAnswers << Dialogs::Button(answer);
    Database& db = t->db();
    TfrmLancConsumo w(db, handOver(*f));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    typeProduct(w, "1");
    auto* qty = w.findChild<QLineEdit*>("ed_qtde");
    vbt::retype(qty, typed);
    QCOMPARE(w.findChild<QLineEdit*>("ed_total")->text(), shownTotal);
    w.findChild<QPushButton*>("bt_gravar_consumo")->click();
    QCOMPARE(dialogs.texts(), messages);
    // When a save happens, the line and its order line carry the same quantity; otherwise nothing
    // is written and the typed text is left in the field.
    if (saved > 0) {
        QCOMPARE(db.first("select qtde from r000002")->number("qtde"), saved);
        QCOMPARE(db.first("select qt from pedidoitens")->number("qt"), saved);
    } else {
        QCOMPARE(count(db, "r000002"), 0);
        // What was typed stays for the waiter to correct.
        QCOMPARE(qty->text(), typed);
    }
    w.closeEntry();
}

void ConsumptionEntryTest::scaleSavesOnlyAWeighing_data()
{
    // Each row names the scale window's button to press and the message expected after it.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("scale given up") << "btCancelar" << QStringList{};
    QTest::newRow("nothing on the scale") << "btOk" << QStringList{"Nenhum peso lido na balança."};
}

// The steak sells by KG. The scale button opens the scale window, and neither giving up nor
// reading no weight saves a line.
void ConsumptionEntryTest::scaleSavesOnlyAWeighing()
{
    QFETCH(QString, button);
    QFETCH(QStringList, messages);
    ScriptedDialogs dialogs;
    Database& db = t->db();
    TfrmLancConsumo w(db, handOver(*f));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    typeProduct(w, "2");
    bool weighed = false;
    whenModal<TfrmBalanca>([&](TfrmBalanca* scale) {
        weighed = true;
        scale->findChild<QPushButton*>(button)->click();
    });
    w.findChild<QPushButton*>("btnBalanca")->click();
    QVERIFY(weighed);
    QCOMPARE(dialogs.texts(), messages);
    QCOMPARE(count(db, "r000002"), 0);
    // The steak is still there to be weighed again.
    QCOMPARE(w.findChild<QLineEdit*>("ed_produto_nome")->text(), QString("PICANHA"));
    w.closeEntry();
}

// ESPETINHO has a minimum sale of 3, so the quantity starts at 3,000 and the total at 3 × 7,50 =
// 22,50.
void ConsumptionEntryTest::minimumQuantity()
{
    ScriptedDialogs dialogs;
    TfrmLancConsumo w(t->db(), handOver(*f));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* code = w.findChild<QLineEdit*>("ed_produto_codigo");
    auto* qty = w.findChild<QLineEdit*>("ed_qtde");
    typeInto(code, "3");
    QTest::keyClick(code, Qt::Key_Return);
    QCOMPARE(qty->text(), QString("3,000"));
    QCOMPARE(w.findChild<QLineEdit*>("ed_total")->text(), QString("22,50"));
    qty->setFocus();
    // Typing 2 and moving focus to the note field triggers the check: the message is shown and the
    // quantity goes back to 3,000.
    qty->setText("2");
    w.findChild<QLineEdit*>("edtObs")->setFocus();
    QCOMPARE(dialogs.texts(), QStringList{"Quantidade não autorizada "});
    QCOMPARE(qty->text(), QString("3,000"));
    w.closeEntry();
}

// Window layout and key handling for a waiter on a comanda, then a non-waiter on a table.
void ConsumptionEntryTest::keysAndLook()
{
    ScriptedDialogs dialogs;
    // Session::current is shared; the waiter flag is set before the window is built and cleared
    // before the table window below.
    Session::current().user.waiter = true;
    TfrmLancConsumo w(t->db(), handOver(*f, AccountKind::Comanda));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.findChild<QLabel*>("Label2")->text(), QString("CONSUMO DA COMANDA"));
    // The comanda window is 623 wide and hides column 17; the table window is 741 wide and shows
    // it.
    QCOMPARE(w.width(), 623);
    // A screen reader tells the product's fields apart by their captions, not all as "PRODUTO".
    QCOMPARE(vbt::unnamedInputs(&w), QStringList());
    QCOMPARE(vbt::undescribedLabels(&w, {"lb_mesa", "lb_funci", "lblPedido", "lb_data", "lb_hora"}),
             QStringList());
    const std::pair<const char*, const char*> spoken[] = {{"ed_produto_codigo", "Código do produto"},
                                                          {"ed_produto_nome", "Nome do produto"},
                                                          {"ed_qtde", "QUANTIDADE"},
                                                          {"ed_unidade", "UND"},
                                                          {"ed_unitario", "PREÇO"},
                                                          {"ed_total", "TOTAL"},
                                                          {"edtObs", "OBSERVAÇÃO"}};
    for (const auto& [name, text] : spoken)
        QCOMPARE(vbt::accessibleText(w.findChild<QLineEdit*>(name)), QString(text));
    QVERIFY(w.findChild<QTreeWidget*>("grid_consumo")->isColumnHidden(17));
    QVERIFY(!w.findChild<QPushButton*>("btnImprimir")->isEnabled());
    // The blink timer runs at 500 ms from the moment the window is shown.
    QCOMPARE(w.findChild<QTimer*>("tmPisca")->interval(), 500);
    QVERIFY(w.findChild<QTimer*>("tmPisca")->isActive());
    // Waiters may not take charges away.
    w.findChild<QPushButton*>("btnServicoMenos")->click();
    w.findChild<QPushButton*>("btnConvertMenos")->click();
    QCOMPARE(dialogs.texts(),
             QStringList(2, "Usuário cadastrado como GARÇON, não tem direito sobre essa rotina"));
    // F4 and the window's close box do nothing; Esc closes.
    QTest::keyClick(w.findChild<QLineEdit*>("ed_produto_codigo"), Qt::Key_F4, Qt::AltModifier);
    // Alt+F4 and close() both leave the window visible; only Esc from the code field closes it.
    w.close();
    QVERIFY(w.isVisible());
    QTest::keyClick(w.findChild<QLineEdit*>("ed_produto_codigo"), Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    Session::current().user.waiter = false;

    TfrmLancConsumo table(t->db(), handOver(*f));
    table.show();
    QCOMPARE(table.width(), 741);
    QVERIFY(!table.findChild<QTreeWidget*>("grid_consumo")->isColumnHidden(17));
    table.closeEntry();
}

QTEST_MAIN(ConsumptionEntryTest)
#include "tst_consumption_entry.moc"
