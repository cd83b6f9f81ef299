/*
 * Exercises moving lines between accounts, and the consumption view that cancels and moves lines,
 * against a fresh test database for each test. The anonymous-namespace fixtures seed table 12 with
 * beers, a half-and-half pizza with a border and a two-item combo. They then check each sales line
 * against its order line, each order's charges against its lines, the printed bill, and that both
 * accounts settle in cash. Most tests call LineTransfer directly to cover grouping, partial
 * failure, refused destinations, closing and two concurrent stations. The last three drive
 * TfrmMesa_consumo, from the main window or standalone, with scripted dialogs.
 */
#include "EntryFixtures.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "TestMainWindow.h"
#include "TwoStations.h"

#include "cash/core/AccountSettlement.h"
#include "foundation/core/SchemaUpgrade.h"
#include "foundation/core/Session.h"
#include "mainscreen/ui/AccountPanel.h"
#include "mainscreen/ui/TableButton.h"
#include "mainscreen/ui/TableMapPage.h"
#include "printing/core/Bill.h"
#include "service/core/AccountLock.h"
#include "service/core/AccountView.h"
#include "service/core/LineTransfer.h"
#include "service/core/OrderCharges.h"
#include "service/ui/TfrmMesa_consumo.h"
#include "service/ui/TfrmTransf_Mesa.h"

#include <future>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <set>
#include <thread>

using namespace vb;
using vbt::count;
using vbt::order;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;
using vbt::TestMainWindow;
using vbt::TwoStations;
using vbt::whenModal;

namespace {
// Pizza and combo numbers that table 12 uses and, in the occupied case, the destination's own
// lines use too, so a move into that destination must renumber the moved group.
constexpr qint64 kPizza = 20261213120000;
constexpr qint64 kCombo = 20261213120500;

// One line and its order line, as the pizza and combo sales write them.
qint64 insertLine(Database& db, const AccountRef& a, int product, double quantity, double price, qint64 pizza,
                  qint64 combo, double percent)
{
    // The line total is quantity times price, e.g. half a mussarela is 0.5 × 36 = 18.
    const double total = quantity * price;
    // The same order number goes into both controle and numped, which is what verifyIn later
    // expects of every line.
    const qint64 key =
        db.insert("insert into r000002 set cod_mesa=?, cod_produto=?, qtde=?, unitario=?, total=?,"
                  " tipo=?, controle=?, numped=?, impresso='N', Novo='N', codpizza=?,"
                  " combocontrol=?, garcon='ZECA'",
                  {a.number, product, quantity, price, total, a.letter(), a.order, a.order, pizza, combo});
    // The order line points back through PkR000002, and its service is total × percent / 100
    // rounded to cents. For example 18 at 10 % gives 1.80. Total and percent are bound twice
    // because the statement uses them twice.
    db.exec("insert into pedidoitens set numped=?, codprod=?, mesa=?, qt=?, punit=?, vlliq=?, perComissao=?,"
            " vlcomissao=round(?*?/100,2), codfunc=3, TipoMesa=?, PkR000002=?, CodPizza=?, combocontrol=?",
            {a.order, product, a.number, quantity, price, total, percent, total, percent, a.letter(), key,
             pizza, combo});
    // The sales line's key is what every later check uses to find both rows.
    return key;
}

// Table 12 of waiter ZECA (10 %): two beers, a pizza of two flavours with a border, and a combo of
// two items. The parameters charge 10 % and a cover of 5,00.
struct Twelve {
    // Table 12 as opened, order number included; every move in the tests starts from it.
    AccountRef table;
    qint64 beer = 0;
    qint64 calabresa = 0, mussarela = 0; // the pizza's flavours
    qint64 burger = 0, fries = 0;        // the combo's items

    explicit Twelve(Database& db)
    {
        // Service at 10 % and a cover of 5 must be set before any line is entered.
        db.exec("update cadparametros set ComissaoGarcon = 10, VlCovert = 5");
        // Order numbers run apart from the headers' own keys, as on any installation that has
        // cancelled an account: a line marked with the wrong one shows.
        db.exec("alter table pedido auto_increment = 7001");
        // Waiter 3 and products 1 and 2 used below come from this helper; products 3 to 6 are
        // added here.
        vbt::addZecaAndTwoProducts(db);
        // BIA, code 4 at 20 %, serves the occupied destination in the first test, so the moved
        // lines' 10 % can be told apart from hers.
        db.exec("insert into cadfunc (codfunc, nome, Apelido, recebecomissao, ativo, percomiss) values"
                " (4, 'BEATRIZ', 'BIA', 'S', 'S', 20)");
        // Only the flavours carry the pizza flag; the combo items are ordinary products, tied
        // together only by combocontrol.
        db.exec("insert into cadprod (codprod, descricao, und, punit, excluido, pizza) values"
                " (3, 'PIZZA CALABRESA', 'UN', 40, 'N', 'S'), (4, 'PIZZA MUSSARELA', 'UN', 36, 'N', 'S'),"
                " (5, 'COMBO BURGER', 'UN', 20, 'N', 'N'), (6, 'COMBO FRITAS', 'UN', 8, 'N', 'N')");
        db.exec("insert into cadcomplemento (CodCompl, Complemento, valor) values (1, 'BORDA RECHEADA', 6)");
        // The only payment method; settleInCash picks the first one the settlement offers.
        db.exec(
            "insert into cadmoeda (codmoeda, moeda, tipo, txadministrativa) values (1, 'DINHEIRO', 'D', 0)");
        const EntryAccount a = vbt::openForEntry(db, 12, AccountKind::Table, "3", "ZECA");
        table = a.ref;
        vbt::enterAndClose(db, a, {{"1", 2}});
        // At this point the two beers are the only line on the order, so the first row is theirs.
        beer = db.first("select codigo from r000002 where controle=?", {table.order})->integer("codigo");
        // Two halves under one pizza number: 0.5 × 40 = 20 and 0.5 × 36 = 18, with service 2.00
        // and 1.80.
        calabresa = insertLine(db, table, 3, 0.5, 40, kPizza, 0, 10);
        mussarela = insertLine(db, table, 4, 0.5, 36, kPizza, 0, 10);
        // Combo items 20 and 8 under one combo number, with service 2.00 and 0.80.
        burger = insertLine(db, table, 5, 1, 20, 0, kCombo, 10);
        fries = insertLine(db, table, 6, 1, 8, 0, kCombo, 10);
        // The border hangs on the calabresa line and names the pizza number, so it has to follow
        // the pizza if that number changes.
        db.exec("insert into cadcomplementoitens set codcompl=1, PkR000002=?, Pizza=?, valor=6",
                {calabresa, kPizza});
        // Writes the order's charges from the lines inserted directly above, so verifyChargesAgree
        // holds before any move.
        OrderCharges(db, table.order).writeAfterMove(table);
    }
};

// A sales line and, through a left join, the order line beside it; the item fields are the order
// line's copy of the account, order, pizza and combo.
struct Line {
    qint64 mesa = 0;
    QString tipo;
    qint64 controle = 0;
    qint64 numped = 0;
    qint64 pizza = 0;
    qint64 combo = 0;
    // Read from complemento, where a move leaves its note.
    QString note;
    // Read from transf_mesa, the number of the table a line came from.
    qint64 from = 0;
    // Its order line.
    qint64 itemOrder = -1;
    qint64 itemMesa = -1;
    QString itemType;
    qint64 itemPizza = -1;
    qint64 itemCombo = -1;
};

// Reads one line by key. The row is dereferenced unchecked, so the key must exist.
Line line(Database& db, qint64 key)
{
    const Row r = *db.first("select r000002.*, pedidoitens.numped inumped, pedidoitens.mesa imesa,"
                            " pedidoitens.TipoMesa itipo, pedidoitens.CodPizza ipizza,"
                            " pedidoitens.combocontrol icombo from r000002"
                            " left join pedidoitens on pedidoitens.PkR000002 = r000002.codigo"
                            " where r000002.codigo = ?",
                            {key});
    // Positional initialisation: this order must match the field order of Line.
    return {r.integer("cod_mesa"), r.text("tipo"),           r.integer("controle"),
            r.integer("numped"),   r.integer("codpizza"),    r.integer("combocontrol"),
            r.text("complemento"), r.integer("transf_mesa"), r.integer("inumped"),
            r.integer("imesa"),    r.text("itipo"),          r.integer("ipizza"),
            r.integer("icombo")};
}

// The account's line is where it says, and its order line beside it.
void verifyIn(Database& db, qint64 key, const AccountRef& a)
{
    const Line l = line(db, key);
    QCOMPARE(l.mesa, a.number);
    QCOMPARE(l.tipo, a.letter());
    QCOMPARE(l.controle, a.order);
    QCOMPARE(l.numped, a.order);
    QCOMPARE(l.itemOrder, a.order);
    QCOMPARE(l.itemMesa, a.number);
    QCOMPARE(l.itemType, a.letter());
    // Pizza and combo numbers are compared with the line's own, so a renumbering must reach both
    // rows.
    QCOMPARE(l.itemPizza, l.pizza);
    QCOMPARE(l.itemCombo, l.combo);
}

// What the order charges is what its lines add up to: products and complements of its active
// lines, the service each line was sold with, the cover it holds, and the net of them all.
void verifyChargesAgree(Database& db, const AccountRef& a)
{
    // Products and service come only from active lines of this account's number and type. Extras
    // are the complements of active lines on the order. For Twelve before any move, that is 86 in
    // products, 8.60 in service and 6 in extras.
    const Row sums = *db.first(
        "select ifnull(sum(r000002.total),0) products, ifnull(sum(pedidoitens.vlcomissao),0) service,"
        " (select ifnull(sum(valor),0) from cadcomplementoitens c join r000002 l on l.codigo = c.PkR000002"
        "  where l.controle = ? and l.cancelado = 0) extras"
        " from r000002 join pedidoitens on pedidoitens.PkR000002 = r000002.codigo"
        " where r000002.controle = ? and r000002.cod_mesa = ? and r000002.tipo = ? and r000002.cancelado = 0",
        {a.order, a.order, a.number, a.letter()});
    const Row o = order(db, a.order);
    QCOMPARE(Money::fromDouble(o.number("vltotal")), Money::fromDouble(sums.number("products")));
    QCOMPARE(Money::fromDouble(o.number("TaxGarcon")), Money::fromDouble(sums.number("service")));
    QCOMPARE(Money::fromDouble(o.number("VlOutras")), Money::fromDouble(sums.number("extras")));
    // The cover is taken from the order itself, since no line holds it.
    QCOMPARE(Money::fromDouble(o.number("vlliquido")),
             Money::fromDouble(sums.number("products") + sums.number("service") + sums.number("extras") +
                               o.number("TaxCouvert")));
}

// The bill lists the account's active lines and the products they add up to.
void verifyBill(Database& db, const AccountRef& a, const QStringList& products, const QStringList& others)
{
    // The bill is prepared and then composed at width 48, the same width valueLine gets below, so
    // the total line matches exactly.
    Bill(db).prepare(a.order);
    const Printout bill = Bill(db).compose({a, "3", "0", "CODPROD"}, 48, QDateTime::currentDateTime());
    const QString text = bill.plain.join('\n');
    for (const QString& product : products)
        QVERIFY2(text.contains(product), qPrintable(text));
    for (const QString& product : others)
        QVERIFY2(!text.contains(product), qPrintable(text));
    const Row sums = *db.first("select count(*) n, ifnull(sum(total),0) s from r000002 where controle=?"
                               " and cod_mesa=? and tipo=? and cancelado=0",
                               {a.order, a.number, a.letter()});
    // Item lines open with a quantity such as "2x ", "0,5x " or "1/2x "; there must be one per
    // active line.
    QCOMPARE(bill.plain.filter(QRegularExpression("^(\\d+(,\\d+)?|1/\\d)x ")).size(), int(sums.integer("n")));
    QVERIFY2(
        bill.plain.contains(layout::valueLine("TOTAL DOS PRODUTOS", Money::fromDouble(sums.number("s")), 48)),
        qPrintable(text));
}

// Pays what the account owes in cash; true when the account was released.
bool settleInCash(Database& db, const AccountRef& a)
{
    // The calls run in order: due, cover, a single cash payment of the whole balance, then settle.
    AccountSettlement settlement(db, a.order, Money());
    const AccountDue due = settlement.due(a);
    settlement.cover(due);
    NewPayment cash;
    cash.method = settlement.methods().front();
    cash.amount = settlement.totals().balance;
    cash.firstDue = QDate::currentDate();
    // Any result other than Added returns false before settling is tried.
    if (settlement.add(cash, cash.amount) != AccountSettlement::AddResult::Added) return false;
    // A missing header gives 0 here instead of failing the dereference.
    const auto controle = db.first("select controle from r000001 where NumPed=?", {a.order});
    const auto result =
        settlement.settle({a, "1", controle ? controle->integer("controle") : 0, "1", "CAIXA", "1"});
    return result.outcome == AccountSettlement::Outcome::Settled;
}

} // namespace

class AccountViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pizzaAndComboMoveWholeAndBillsAgree_data();
    void pizzaAndComboMoveWholeAndBillsAgree();
    void failureBetweenGroupsLeavesEachLineInOneAccount();
    void destinationsThatCannotReceive_data();
    void destinationsThatCannotReceive();
    void movingEverythingClosesTheSource();
    void workstationsMovingInOppositeDirections();
    void viewCancelsAndMovesFromTheMainWindow();
    void viewRefusals();
    void olderInstallationsGetTheLineTriggerOnShow();

private:
    // A new database for each test, created in init and dropped in cleanup.
    std::unique_ptr<TestDatabase> t;
};

void AccountViewTest::init()
{
    t = std::make_unique<TestDatabase>();
    // Clearing the user also drops the waiter flag that viewRefusals sets. GERENTE is the name the
    // cancellation log is checked for.
    Session::current().user = {};
    Session::current().user.loginName = "GERENTE";
    Session::current().searchFieldName = "CODPROD";
}

void AccountViewTest::cleanup()
{
    // Drops the test database before the next init creates another.
    t.reset();
}

void AccountViewTest::pizzaAndComboMoveWholeAndBillsAgree_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<bool>("occupied");
    // A free table, which the move must open.
    QTest::newRow("free table 40") << int(AccountKind::Table) << qint64(40) << false;
    // Same number as the source but another kind. It holds its own pizza and combo under kPizza
    // and kCombo.
    QTest::newRow("occupied comanda 12") << int(AccountKind::Comanda) << qint64(12) << true;
}

void AccountViewTest::pizzaAndComboMoveWholeAndBillsAgree()
{
    QFETCH(int, kind);
    QFETCH(qint64, number);
    QFETCH(bool, occupied);
    Database& db = t->db();
    const Twelve f(db);
    // Order 0: the move finds or opens the destination and reports it back.
    AccountRef there{AccountKind(kind), number, 0};
    qint64 ownPizza = 0, ownCombo = 0;
    if (occupied) {
        // Served by BIA (20 %), with a pizza and a combo of the same numbers as table 12's.
        const EntryAccount c = vbt::openForEntry(db, number, there.kind, "4", "BIA");
        there = c.ref;
        vbt::enterAndClose(db, c, {{"2", 1}});
        ownPizza = insertLine(db, there, 3, 1, 40, kPizza, 0, 20);
        ownCombo = insertLine(db, there, 5, 1, 20, 0, kCombo, 20);
        OrderCharges(db, there.order).writeAfterMove(there);
    }
    // Set on the source only: the cover must stay there, and the people count must be copied into
    // a newly opened destination.
    db.exec("update pedido set QtPessoas = 3, TaxCouvert = 15 where numped = ?", {f.table.order});

    // One flavour and one combo item ticked: the whole pizza and the whole combo go.
    const auto moved = LineTransfer(db).moveLines(f.table, there, {f.mussarela, f.fries});
    QCOMPARE(moved.outcome, LineTransfer::Outcome::Moved);
    QCOMPARE(moved.destinationOpened, !occupied);
    QVERIFY(!moved.sourceClosed);
    there = moved.destination;
    QVERIFY(there.order > 0 && there.order != f.table.order);
    const std::set<qint64> movedKeys(moved.moved.begin(), moved.moved.end());
    const std::set<qint64> group{f.calabresa, f.mussarela, f.burger, f.fries};
    QVERIFY(movedKeys == group);

    for (qint64 key : {f.calabresa, f.mussarela, f.burger, f.fries}) {
        verifyIn(db, key, there);
        const Line l = line(db, key);
        // The note names the source table padded to three digits.
        QCOMPARE(l.note, QString("Transf. da Mesa 012"));
        QCOMPARE(l.from, qint64(12));
    }
    verifyIn(db, f.beer, f.table);
    // The flavours stay one pizza and the items one combo, under numbers the destination did not use.
    const Line calabresa = line(db, f.calabresa), burger = line(db, f.burger);
    QCOMPARE(line(db, f.mussarela).pizza, calabresa.pizza);
    QCOMPARE(line(db, f.fries).combo, burger.combo);
    if (occupied) {
        // Renumbered because the destination already uses kPizza and kCombo for its own lines.
        QVERIFY(calabresa.pizza != kPizza);
        QVERIFY(burger.combo != kCombo);
        QCOMPARE(line(db, ownPizza).pizza, kPizza);
        QCOMPARE(line(db, ownCombo).combo, kCombo);
    } else {
        QCOMPARE(calabresa.pizza, kPizza);
        QCOMPARE(burger.combo, kCombo);
        // Opened for the source's waiter, with its customers' count and cover.
        const Row header = *db.first("select * from r000001 where NumPed=?", {there.order});
        // The opened table belongs to the source's waiter, code 3, not to whoever moved it.
        QCOMPARE(header.integer("cod_funcionario"), 3);
        QCOMPARE(header.integer("codigo"), number);
        QCOMPARE(order(db, there.order).integer("QtPessoas"), 3);
    }
    // The pizza's border is found by the pizza's number there too.
    QCOMPARE(
        db.first("select Pizza from cadcomplementoitens where PkR000002=?", {f.calabresa})->integer("Pizza"),
        calabresa.pizza);

    verifyChargesAgree(db, f.table);
    verifyChargesAgree(db, there);
    // Each line keeps the service it was sold with, whoever serves the destination.
    QCOMPARE(order(db, f.table.order).number("TaxGarcon"), 2.0);
    QCOMPARE(order(db, f.table.order).number("TaxCouvert"), 15.0);
    verifyBill(db, f.table, {"CERVEJA"}, {"PIZZA", "COMBO"});
    verifyBill(db, there, {"PIZZA CALABRESA", "PIZZA MUSSARELA", "COMBO BURGER", "COMBO FRITAS"},
               {"CERVEJA"});

    // Both accounts settle, and afterwards no open header and no active unbilled line remain.
    QVERIFY(settleInCash(db, f.table));
    QVERIFY(settleInCash(db, there));
    QCOMPARE(count(db, "r000001 where faturado < 1"), 0);
    QCOMPARE(count(db, "r000002 where faturado < 1 and cancelado = 0"), 0);
}

void AccountViewTest::failureBetweenGroupsLeavesEachLineInOneAccount()
{
    Database& db = t->db();
    const Twelve f(db);
    // The server refuses to move the combo's lines, as a statement cut off would leave them.
    db.exec("create trigger falha_transferencia before update on r000002 for each row begin"
            " if old.combocontrol = " +
            QString::number(kCombo) +
            " and new.cod_mesa <> old.cod_mesa then"
            " signal sqlstate '45000' set message_text = 'falha simulada'; end if; end");
    const AccountRef forty{AccountKind::Table, 40, 0};

    // Failing on the first group: the table opened for the move goes again.
    QVERIFY_THROWS_EXCEPTION(DbError, LineTransfer(db).moveLines(f.table, forty, {f.fries}));
    QCOMPARE(count(db, "r000001 where codigo = 40"), 0);
    QCOMPARE(count(db, "pedido where mesa = 40"), 0);
    for (qint64 key : {f.beer, f.calabresa, f.mussarela, f.burger, f.fries})
        verifyIn(db, key, f.table);

    // Failing after the pizza moved: the pizza is on 40, the combo on 12, each with its order line,
    // and both orders charge what they hold.
    QVERIFY_THROWS_EXCEPTION(DbError, LineTransfer(db).moveLines(f.table, forty, {f.calabresa, f.burger}));
    const auto open =
        db.first("select NumPed from r000001 where codigo = 40 and tipo = 'M' and faturado < 1");
    QVERIFY(open);
    const AccountRef there{AccountKind::Table, 40, open->integer("NumPed")};
    for (qint64 key : {f.calabresa, f.mussarela})
        verifyIn(db, key, there);
    for (qint64 key : {f.beer, f.burger, f.fries})
        verifyIn(db, key, f.table);
    // Every line is on one of the two orders; none is lost or left on a third.
    QCOMPARE(count(db, "r000002 where controle not in (?, ?)", {f.table.order, there.order}), 0);
    verifyChargesAgree(db, f.table);
    verifyChargesAgree(db, there);

    // Once the server takes it, moving the rest finishes the job.
    db.exec("drop trigger falha_transferencia");
    // Only the burger is named, and the fries follow. The move reuses the order already open on
    // 40.
    const auto rest = LineTransfer(db).moveLines(f.table, forty, {f.burger});
    QCOMPARE(rest.outcome, LineTransfer::Outcome::Moved);
    QCOMPARE(rest.destination.order, there.order);
    for (qint64 key : {f.burger, f.fries})
        verifyIn(db, key, there);
    verifyChargesAgree(db, f.table);
    verifyChargesAgree(db, there);
}

void AccountViewTest::destinationsThatCannotReceive_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<int>("outcome");
    // Tables 200, 166 and 0, and any counter account, are refused as having no such destination.
    QTest::newRow("table 200") << int(AccountKind::Table) << qint64(200)
                               << int(LineTransfer::Outcome::NoSuchDestination);
    QTest::newRow("table 166") << int(AccountKind::Table) << qint64(166)
                               << int(LineTransfer::Outcome::NoSuchDestination);
    QTest::newRow("table 0") << int(AccountKind::Table) << qint64(0)
                             << int(LineTransfer::Outcome::NoSuchDestination);
    QTest::newRow("counter order") << int(AccountKind::Counter) << qint64(5)
                                   << int(LineTransfer::Outcome::NoSuchDestination);
    QTest::newRow("itself") << int(AccountKind::Table) << qint64(12)
                            << int(LineTransfer::Outcome::SameAccount);
    // Table 30 has its bill asked for (MandaConta 'S' below).
    QTest::newRow("asked for its bill")
        << int(AccountKind::Table) << qint64(30) << int(LineTransfer::Outcome::DestinationBilling);
}

void AccountViewTest::destinationsThatCannotReceive()
{
    QFETCH(int, kind);
    QFETCH(qint64, number);
    QFETCH(int, outcome);
    Database& db = t->db();
    const Twelve f(db);
    // Table 30 is opened in every row, so the billing row has a real target and the other rows
    // meet it too.
    const EntryAccount thirty = vbt::openForEntry(db, 30, AccountKind::Table, "3", "ZECA");
    vbt::enterAndClose(db, thirty, {{"2", 1}});
    db.exec("update r000001 set MandaConta = 'S' where codigo = 30");
    // Counted before the move, to prove a refusal creates no header.
    const qint64 accounts = count(db, "r000001");
    const auto moved = LineTransfer(db).moveLines(f.table, {AccountKind(kind), number, 0}, {f.beer});
    QCOMPARE(int(moved.outcome), outcome);
    QVERIFY(moved.moved.empty());
    QCOMPARE(count(db, "r000001"), accounts);
    verifyIn(db, f.beer, f.table);
}

void AccountViewTest::movingEverythingClosesTheSource()
{
    Database& db = t->db();
    const Twelve f(db);
    // A cancelled line does not keep the table open.
    db.exec("update r000002 set cancelado = 1 where codigo = ?", {f.beer});
    // No key list: every active line moves.
    const auto moved = LineTransfer(db).moveLines(f.table, {AccountKind::Table, 40, 0});
    QCOMPARE(moved.outcome, LineTransfer::Outcome::Moved);
    QVERIFY(moved.sourceClosed);
    QCOMPARE(moved.moved.size(), size_t(4));
    // The source header, its order and every line under its number are gone.
    QCOMPARE(count(db, "r000001 where codigo = 12"), 0);
    QCOMPARE(count(db, "pedido where numped = ?", {f.table.order}), 0);
    QCOMPARE(count(db, "r000002 where controle = ?", {f.table.order}), 0);
    verifyChargesAgree(db, moved.destination);

    // An account that took an advance stays to be settled.
    const EntryAccount seven = vbt::openForEntry(db, 7, AccountKind::Table, "3", "ZECA");
    vbt::enterAndClose(db, seven, {{"1", 1}});
    // An advance of 20 on table 7.
    db.exec("insert into adiantamento (numped, valor, vlliq) values (?, 20, 20)", {seven.ref.order});
    // Its only line goes to table 8. The header stays open for settling the advance, with a
    // product total of 0.
    const auto kept = LineTransfer(db).moveLines(seven.ref, {AccountKind::Table, 8, 0});
    QCOMPARE(kept.outcome, LineTransfer::Outcome::Moved);
    QVERIFY(!kept.sourceClosed);
    QCOMPARE(count(db, "r000001 where codigo = 7 and faturado < 1"), 1);
    QCOMPARE(order(db, seven.ref.order).number("vltotal"), 0.0);
}

void AccountViewTest::workstationsMovingInOppositeDirections()
{
    Database& db = t->db();
    vbt::addZecaAndTwoProducts(db);
    const EntryAccount twelve = vbt::openForEntry(db, 12, AccountKind::Table, "3", "ZECA");
    const EntryAccount forty = vbt::openForEntry(db, 40, AccountKind::Table, "3", "ZECA");
    constexpr int kRounds = 6;
    // Seven lines of product 1, quantity 1, for each table: one stays and six move.
    std::vector<std::pair<QString, double>> lines(kRounds + 1, {"1", 1});
    vbt::enterAndClose(db, twelve, lines);
    vbt::enterAndClose(db, forty, lines);
    auto keysOf = [&db](const AccountRef& a) {
        std::vector<qint64> keys;
        for (const Row& r :
             db.select("select codigo from r000002 where controle = ? order by codigo", {a.order}))
            keys.push_back(r.integer("codigo"));
        return keys;
    };
    const auto fromTwelve = keysOf(twelve.ref), fromForty = keysOf(forty.ref);

    // Each round both stations move one line at the same moment, one each way; the first line of
    // each table stays, so neither closes. In the first round a third workstation holds table 12
    // until both are waiting, so they meet at the locks however fast each one is.
    std::promise<void> holding;
    // A third client locks table 12 and sets the promise only once it holds the lock. It keeps the
    // lock for 1.5 s, so the stations start only after the lock is taken.
    std::thread third([&] {
        const auto station = t->openClient("terceira");
        AccountLock hold(*station, twelve.ref, 5, "ocupada");
        holding.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    });
    holding.get_future().wait();
    TwoStations stations(*t);
    // Runs kRounds rounds, calling the lambda with the station id (0 or 1) and the round number. A
    // throw marks a failed move, and the test expects none.
    const int failures = stations.play(kRounds, [&](Database& station, int id, int n) {
        const AccountRef& from = id == 0 ? twelve.ref : forty.ref;
        const AccountRef& to = id == 0 ? forty.ref : twelve.ref;
        // Index n + 1: round 0 moves the second line and round 5 the seventh, so index 0 never
        // moves and neither table closes.
        const qint64 key = (id == 0 ? fromTwelve : fromForty)[size_t(n) + 1];
        const auto moved = LineTransfer(station).moveLines(from, {to.kind, to.number, 0}, {key});
        if (moved.outcome != LineTransfer::Outcome::Moved || moved.destination.order != to.order)
            throw std::runtime_error("not moved");
    });
    third.join();
    QCOMPARE(failures, 0);
    // Index 0 stays at home, and every later index ends on the other table.
    for (size_t i = 0; i < fromTwelve.size(); ++i) {
        verifyIn(db, fromTwelve[i], i == 0 ? twelve.ref : forty.ref);
        verifyIn(db, fromForty[i], i == 0 ? forty.ref : twelve.ref);
    }
    verifyChargesAgree(db, twelve.ref);
    verifyChargesAgree(db, forty.ref);
    // 70 is seven lines of 10: table 12's first line plus six from table 40.
    QCOMPARE(order(db, twelve.ref.order).number("vltotal"), 70.0);
}

void AccountViewTest::viewCancelsAndMovesFromTheMainWindow()
{
    Database& db = t->db();
    db.exec("update cadparametros set ComissaoGarcon = 10");
    vbt::addZecaAndTwoProducts(db);
    const EntryAccount twelve = vbt::openForEntry(db, 12, AccountKind::Table, "3", "ZECA");
    // Two beers at 20 and one picanha at 30, which gives the 50,00 the view shows.
    vbt::enterAndClose(db, twelve, {{"1", 2}, {"2", 1}});
    // Comanda 12 is another account: its line is neither listed nor counted here.
    const EntryAccount comanda = vbt::openForEntry(db, 12, AccountKind::Comanda, "3", "ZECA");
    vbt::enterAndClose(db, comanda, {{"2", 3}});

    TestMainWindow window(*t);
    window.show();
    AccountPanel& panel = window.accountPanel();
    // The panel must hold table 12, reloaded and with actions enabled, for bt_consumo to open the
    // view.
    panel.setAccount(twelve.ref);
    panel.reloadAndRecompute();
    panel.enableActions(true);

    ScriptedDialogs dialogs;
    bool seen = false;
    // Every check on the view runs inside this handler, while the view is modal.
    whenModal<TfrmMesa_consumo>([&](TfrmMesa_consumo* view) {
        // A check that fails here must not leave the view waiting for a person.
        struct Close {
            TfrmMesa_consumo* view;
            ~Close()
            {
                if (view->isVisible()) view->reject();
            }
        } close{view};
        seen = true;
        auto* grid = view->findChild<QTreeWidget*>("grid_consumo");
        auto* total = view->findChild<QLineEdit*>("ed_total_comanda");
        QCOMPARE(view->windowTitle(), QString("CONSUMO DA MESA"));
        // Two rows, beers and picanha; the comanda's line is not listed.
        QCOMPARE(grid->topLevelItemCount(), 2);
        QCOMPARE(total->text(), QString("50,00"));
        QCOMPARE(view->findChild<QLabel*>("lblCodGarcon")->text(), QString("003"));
        QCOMPARE(view->findChild<QLabel*>("lblPedido")->text(), twelve.ref.orderText());

        // Nothing ticked: nothing moves.
        view->findChild<QPushButton*>("btnTransferencia")->click();
        QCOMPARE(dialogs.texts().last(), QString("Favor selecionar um produto!"));
        // F2 ticks row 1 and F3 unticks it again, leaving nothing ticked for the cancel below.
        QTest::keyClick(grid, Qt::Key_F2);
        QCOMPARE(grid->topLevelItem(1)->checkState(1), Qt::Checked);
        QTest::keyClick(grid, Qt::Key_F3);
        QCOMPARE(grid->topLevelItem(1)->checkState(1), Qt::Unchecked);

        // The beers cancelled: logged, and the kitchen told.
        grid->setCurrentItem(grid->topLevelItem(0));
        // Space ticks the current row, the beers.
        QTest::keyClick(grid, Qt::Key_Space);
        // The scripted answer to the confirmation that the cancel asks.
        dialogs.buttonAnswers = {Dialogs::Yes};
        view->findChild<QPushButton*>("btnCancelarItem")->click();
        QCOMPARE(dialogs.asked.last().text, QString("Confirma o cancelamento do(s) item(s) selecionado(s)?"));
        // No is the preselected button on the confirmation.
        QVERIFY(dialogs.asked.last().buttons & Dialogs::NoPreselected);
        QCOMPARE(grid->topLevelItemCount(), 1);
        QCOMPARE(total->text(), QString("30,00"));
        // The beer's kitchen print row is flagged cancelled and not yet printed, exactly once.
        QCOMPARE(
            count(db,
                  "r000002 join imprimir on imprimir.codigo = r000002.codigo where r000002.cod_produto = 1"
                  " and r000002.cancelado = 1 and imprimir.cancelado = 1 and imprimir.impressao = 'N'"),
            1);
        const Row log = *db.first("select * from log_sistema order by codlog desc limit 1");
        QCOMPARE(log.integer("numped"), twelve.ref.order);
        QVERIFY2(log.text("log").contains("CERVEJA") && log.text("log").contains("GERENTE") &&
                     log.text("log").contains("R$ 20,00"),
                 qPrintable(log.text("log")));
        // 30 = 50 − 20 for the cancelled beers.
        QCOMPARE(order(db, twelve.ref.order).number("vltotal"), 30.0);

        // The picanha to table 40, which is free: it opens, and table 12 is left with nothing.
        grid->topLevelItem(0)->setCheckState(1, Qt::Checked);
        // The prompt's handler is registered before F5 opens the prompt; it types 40 and presses
        // Return.
        whenModal<TfrmTransf_Mesa>([](TfrmTransf_Mesa* prompt) {
            QCOMPARE(prompt->windowTitle(), QString("TRANSFERENCIA DE MESA/COMANDA"));
            prompt->findChild<QLineEdit*>("EDIT1")->setText("40");
            QTest::keyClick(prompt->findChild<QLineEdit*>("EDIT1"), Qt::Key_Return);
        });
        QTest::keyClick(grid, Qt::Key_F5);
    });
    // Clicking opens the view as a modal, and the handler above runs inside it.
    window.findChild<QPushButton*>("bt_consumo")->click();
    QVERIFY(seen);
    QVERIFY(dialogs.texts().contains("Transferência feita com sucesso!"));
    // Table 12 kept no active line, so the last message announces it will be closed.
    QCOMPARE(dialogs.texts().last(), QString("Mesa sem consumo!\rA mesma será encerrada!"));

    const auto forty =
        db.first("select NumPed from r000001 where codigo = 40 and tipo = 'M' and faturado < 1");
    QVERIFY(forty);
    QCOMPARE(count(db, "r000001 where codigo = 12 and tipo = 'M'"), 0);
    QCOMPARE(count(db, "r000002 where controle = ? and cancelado = 0 and cod_produto = 2",
                   {forty->integer("NumPed")}),
             1);
    // The panel let go of the closed table; the map shows the destination taken.
    QVERIFY(!panel.account());
    QVERIFY(window.tableMap().button(40)->isChecked());
    // Comanda 12 stays open, untouched by closing table 12.
    QCOMPARE(count(db, "r000001 where codigo = 12 and tipo = 'C' and faturado < 1"), 1);
}

void AccountViewTest::viewRefusals()
{
    Database& db = t->db();
    const Twelve f(db);
    const EntryAccount comanda = vbt::openForEntry(db, 9, AccountKind::Comanda, "3", "ZECA");
    vbt::enterAndClose(db, comanda, {{"1", 1}});
    ScriptedDialogs dialogs;

    // Builds the view's input directly, without the main window.
    auto handOver = [&](const AccountRef& a) {
        AccountViewHandOver h;
        h.account = a;
        h.lines = AccountView(db).lines(a, "CODPROD");
        h.waiterCode = "3";
        return h;
    };
    // A comanda's lines are not moved from here.
    {
        TfrmMesa_consumo view(db, handOver(comanda.ref));
        view.findChild<QPushButton*>("btnTransferencia")->click();
        QCOMPARE(dialogs.texts().last(), QString("Não posso transferir por não se tratar de uma mesa"));
    }
    TfrmMesa_consumo view(db, handOver(f.table));
    auto* grid = view.findChild<QTreeWidget*>("grid_consumo");
    grid->topLevelItem(0)->setCheckState(1, Qt::Checked);
    // The same table, then a table that does not exist: nothing moves.
    for (const QString& typed : {QString("12"), QString("200")}) {
        whenModal<TfrmTransf_Mesa>([typed](TfrmTransf_Mesa* prompt) {
            prompt->findChild<QLineEdit*>("EDIT1")->setText(typed);
            // Confirms through confirm() instead of the Return key.
            prompt->confirm();
        });
        view.findChild<QPushButton*>("btnTransferencia")->click();
        QCOMPARE(dialogs.texts().last(), typed == "12" ? QString("Mesa de destino igual a de Origem!")
                                                       : QString("Mesa/Comanda de destino não existe!"));
    }
    // The refused 200 opened no account.
    QCOMPARE(count(db, "r000001 where codigo = 200"), 0);
    // Another workstation printed the bill meanwhile: neither moving nor cancelling.
    db.exec("update r000001 set MandaConta = 'S' where NumPed = ?", {f.table.order});
    view.findChild<QPushButton*>("btnTransferencia")->click();
    QCOMPARE(dialogs.texts().last(), QString("Mesa/Comanda já pediu a conta"));
    view.findChild<QPushButton*>("btnCancelarItem")->click();
    QCOMPARE(dialogs.texts().last(), QString("Mesa/Comanda já pediu a conta"));
    // Waiters may do neither.
    db.exec("update r000001 set MandaConta = 'N' where NumPed = ?", {f.table.order});
    // Set per test and cleared again by init.
    Session::current().user.waiter = true;
    const int before = dialogs.asked.size();
    view.findChild<QPushButton*>("btnCancelarItem")->click();
    QCOMPARE(dialogs.texts().last(),
             QString("Usuário cadastrado como GARÇON, não tem direito sobre essa rotina"));
    // Exactly one dialog, the refusal; no confirmation was asked.
    QCOMPARE(dialogs.asked.size(), before + 1);
    QCOMPARE(count(db, "r000002 where cancelado = 1"), 0);
}

void AccountViewTest::olderInstallationsGetTheLineTriggerOnShow()
{
    Database& db = t->db();
    const Twelve f(db);
    // The trigger as installations made before moves to a comanda have it.
    db.exec("drop trigger Imprimir2");
    db.exec(
        "CREATE TRIGGER Imprimir2 AFTER UPDATE ON r000002 FOR EACH ROW BEGIN if NEW.cancelado <> "
        "OLD.cancelado then update imprimir set impressao='N', imprimir.cancelado=new.cancelado where "
        "codigo=new.codigo; delete from PEDIDOITENS where PkR000002=old.codigo; end if; update pedidoitens "
        "set mesa=new.cod_mesa, numped=new.controle where PkR000002=new.codigo; END;");
    // This must run before the move.
    SchemaUpgrade(db).rebuildOnShow();
    // After the rebuild, moving the calabresa to comanda 5 takes the mussarela with it. Type and
    // pizza number must then agree on both order lines.
    const auto moved = LineTransfer(db).moveLines(f.table, {AccountKind::Comanda, 5, 0}, {f.calabresa});
    QCOMPARE(moved.outcome, LineTransfer::Outcome::Moved);
    for (qint64 key : {f.calabresa, f.mussarela})
        verifyIn(db, key, moved.destination);
}

QTEST_MAIN(AccountViewTest)
#include "tst_account_view.moc"
