/*
 * Drives the comanda-join window and the ComandaJoin service against a fresh database for each
 * test function. It checks how comandas typed on the keypad are listed and then merged into the
 * first one given. Each case builds accounts through the entry fixtures and acts through keys on
 * the EDIT1 field: Return adds a comanda, F4 removes checked rows and F5 joins. It then reads back
 * the grid, the labels, the scripted dialog texts and the rows of r000001, r000002, pedido and
 * pedidoitens. Other workstations are played by extra client connections that add lines, hold
 * locks or join on their own between listing and joining.
 */
#include "EntryFixtures.h"
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "TestMainWindow.h"

#include "cash/core/QuickSettlement.h"
#include "foundation/core/Session.h"
#include "mainwindow/TfrmBrasa.h"
#include "service/core/AccountLock.h"
#include "service/core/ComandaJoin.h"
#include "service/core/OrderCharges.h"
#include "service/core/OrderLock.h"
#include "service/ui/TfrmUnirComandas.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace vb;
using vbt::count;
using vbt::order;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;

namespace {
// The number typed on the keypad and Enter.
void typeComanda(TfrmUnirComandas& w, qint64 number)
{
    // The field gets focus before the digits go in, and Return is what hands the typed number to
    // the list.
    auto* edit = w.findChild<QLineEdit*>("EDIT1");
    edit->setFocus();
    QTest::keyClicks(edit, QString::number(number));
    QTest::keyClick(edit, Qt::Key_Return);
}

// The label must exist, because the findChild result is dereferenced without a check.
QString label(QWidget& w, const char* name)
{
    return w.findChild<QLabel*>(name)->text();
}

// Flattens the grid into "number=value" strings from columns 1 and 2. For example, a comanda with
// two 10,00 beers gives "12=20,00", products only and without service.
QStringList listed(TfrmUnirComandas& w)
{
    auto* grid = w.findChild<QTableWidget*>("grid_consumo");
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->item(r, 1)->text() + "=" + grid->item(r, 2)->text();
    return out;
}

// Opens the comanda with that number for entry under waiter code 3, ZECA.
EntryAccount comanda(Database& db, qint64 number)
{
    return vbt::openForEntry(db, number, AccountKind::Comanda, "3", "ZECA");
}

// Turns a numeric column into Money so that amounts are compared as Money and not as raw doubles.
Money money(const Row& r, const char* column)
{
    return Money::fromDouble(r.number(column));
}
} // namespace

class JoinComandasTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void joinsThreeWithALineEnteredMeanwhile();
    void listRules();
    void comandaWithNothingOnIt();
    void comandaBeingSettledIsNotJoined();
    void repeatedAfterAnInterruption();
    void comandaJoinedAtAnotherWorkstation();
    void fromTheMainWindow();

private:
    // Created in init and dropped in cleanup, so each test function starts on a new database.
    std::unique_ptr<TestDatabase> t;
};

// 10 % service; CERVEJA 10,00 and PICANHA 30,00; waiter ZECA (3).
void JoinComandasTest::init()
{
    t = std::make_unique<TestDatabase>();
    // A 10 % waiter service applies, so each products total below gains 10 %; 60,00 becomes 66,00.
    t->db().exec("update cadparametros set ComissaoGarcon = 10");
    vbt::addZecaAndTwoProducts(t->db());
    // History: an account's header key is not its order number.
    t->db().exec("insert into pedido (numped, faturado) values (500, 'S')");
    // The user is cleared before being filled, so no field of an earlier user survives. Cashier
    // CAIXA with code 7 is the one the settlement below names.
    Session::current().user = {};
    Session::current().user.loginName = "CAIXA";
    Session::current().user.userCode = "7";
}

void JoinComandasTest::cleanup()
{
    t.reset();
}

void JoinComandasTest::joinsThreeWithALineEnteredMeanwhile()
{
    Database& db = t->db();
    const EntryAccount c12 = comanda(db, 12);
    // 12 gets two CERVEJA (20,00), 15 gets one PICANHA (30,00) and 20 gets one CERVEJA (10,00).
    vbt::enterAndClose(db, c12, {{"1", 1}, {"1", 1}});
    const EntryAccount c15 = comanda(db, 15);
    vbt::enterAndClose(db, c15, {{"2", 1}});
    const EntryAccount c20 = comanda(db, 20);
    vbt::enterAndClose(db, c20, {{"1", 1}});
    // A line of 15 billed on an earlier visit stays where it was.
    db.exec("insert into r000002 (cod_mesa, cod_produto, qtde, unitario, total, tipo, controle, numped,"
            " faturado, cancelado) values (15, 1, 1, 10, 10, 'C', 999999, 999999, 1, 0)");
    // Keeps the key of the billed line just inserted, so a later check can show that the join
    // leaves it on 15.
    const qint64 billed = db.first("select max(codigo) k from r000002")->integer("k");
    const Money before = OrderCharges(db, c12.ref.order).due(c12.ref).total() +
                         OrderCharges(db, c15.ref.order).due(c15.ref).total() +
                         OrderCharges(db, c20.ref.order).due(c20.ref).total();
    // 60,00 of products plus 6,00 of service comes to 6 600 cents.
    QCOMPARE(before, Money::fromCents(6600));

    ScriptedDialogs dialogs;
    std::optional<AccountRef> shown;
    // The first callback receives the account the join ends in, and "3" is the waiter code.
    TfrmUnirComandas w(db, {[&](const AccountRef& a) { shown = a; }, "3", {}});
    w.show();
    for (qint64 n : {12, 15, 20})
        typeComanda(w, n);
    QCOMPARE(listed(w), (QStringList{"12=20,00", "15=30,00", "20=10,00"}));
    // The count is zero-padded to two digits, and the value sums the listed products: 20 + 30 +
    // 10.
    QCOMPARE(label(w, "lblQtde"), QString("03"));
    QCOMPARE(label(w, "lblValor"), QString("60,00"));

    // A waiter adds a PICANHA to 15 at another workstation after 15 was listed.
    auto other = t->openClient("outra-estacao");
    vbt::enterAndClose(*other, comanda(*other, 15), {{"2", 1}});

    // F5 joins. The PICANHA added after listing is moved too, so the join reads 15's lines when it
    // runs and not the amounts the grid showed.
    QTest::keyClick(w.findChild<QLineEdit*>("EDIT1"), Qt::Key_F5);
    QCOMPARE(dialogs.texts(), QStringList{"União feita com sucesso para Comanda 12"});
    // Success closes the window and hands comanda 12, the first one typed, to the callback.
    QVERIFY(!w.isVisible());
    QVERIFY(shown);
    QCOMPARE(*shown, c12.ref);

    // One open account is left, and every open line is on its order, with its order line.
    const qint64 o = c12.ref.order;
    QCOMPARE(count(db, "r000001 where tipo = 'C' and faturado < 1"), 1);
    QCOMPARE(count(db, "pedido where numped in (?, ?)", {c15.ref.order, c20.ref.order}), 0);
    // There are 5 lines: two CERVEJA of 12, two PICANHA of 15 (one entered meanwhile) and the
    // CERVEJA of 20. All of them carry 12's order as both controle and numped.
    QCOMPARE(
        count(db, "r000002 where faturado < 1 and cod_mesa = 12 and controle = ? and numped = ?", {o, o}), 5);
    QCOMPARE(count(db, "r000002 where faturado < 1 and cod_mesa <> 12"), 0);
    QCOMPARE(count(db,
                   "pedidoitens join r000002 on r000002.codigo = pedidoitens.PkR000002"
                   " where pedidoitens.numped = ? and pedidoitens.mesa = 12",
                   {o}),
             5);
    // Each moved line keeps its origin in transf_mesa and in a "Transf. da Mesa" complement: two
    // lines from 15 and one from 20.
    QCOMPARE(count(db, "r000002 where transf_mesa = 15 and complemento = 'Transf. da Mesa 15'"), 2);
    QCOMPARE(count(db, "r000002 where transf_mesa = 20 and complemento = 'Transf. da Mesa 20'"), 1);
    // The line billed earlier is neither moved nor renumbered.
    QCOMPARE(count(db, "r000002 where codigo = ? and cod_mesa = 15 and controle = 999999", {billed}), 1);

    // The joined bill is what the three owed, the line entered meanwhile charged too, and it
    // agrees with the lines it holds.
    const AccountDue due = OrderCharges(db, o).due(c12.ref);
    QCOMPARE(due.active.size(), size_t(5));
    const Money lines =
        Money::fromDouble(db.first("select sum(total) s from r000002 where controle = ?", {o})->number("s"));
    QCOMPARE(due.products, lines);
    // 90,00 is the 60,00 listed plus the 30,00 PICANHA. Service of 9,00 makes 99,00, which equals
    // 66,00 + 33,00.
    QCOMPARE(lines, Money::fromCents(9000));
    QCOMPARE(due.service, Money::fromCents(900));
    QCOMPARE(due.total(), before + Money::fromCents(3300));
    const Row joined = order(db, o);
    QCOMPARE(money(joined, "vltotal"), lines);
    QCOMPARE(money(joined, "vlliquido"), due.total());
    // Three parties of two at one table.
    QCOMPARE(joined.integer("QtPessoas"), 6);

    // Paid at once, the joined comanda frees all three.
    db.exec("insert into cadmoeda (codmoeda, moeda, tipo) values (1, 'DINHEIRO', 'D')");
    // Settles 12 in cash. Tendering 100,00 against 99,00 due leaves 1,00 change, and no open
    // header or line remains from any of the three comandas.
    QuickSettlement settlement(db, c12.ref);
    const auto paid = settlement.settle(PaymentMethod{1, "DINHEIRO", "D", {}}, Money::fromCents(10000),
                                        due.total(), {c12.ref, "1", 0, "7", "CAIXA", "1"});
    QCOMPARE(int(paid.outcome), int(QuickSettlement::Outcome::Settled));
    QCOMPARE(paid.change, Money::fromCents(100));
    QCOMPARE(count(db, "r000001 where faturado < 1"), 0);
    QCOMPARE(count(db, "r000002 where faturado < 1"), 0);
    // The receivable for the joined order carries the whole 99,00.
    QCOMPARE(db.first("select sum(vlliq) s from contasreceber where numped = ?", {o})->number("s"), 99.0);
}

void JoinComandasTest::listRules()
{
    Database& db = t->db();
    vbt::enterAndClose(db, comanda(db, 12), {{"1", 1}});
    vbt::enterAndClose(db, comanda(db, 15), {{"2", 1}});
    ScriptedDialogs dialogs;
    TfrmUnirComandas w(db, {{}, "3", {}});
    w.show();

    // F5 with nothing listed only warns and changes nothing.
    QTest::keyClick(w.findChild<QLineEdit*>("EDIT1"), Qt::Key_F5);
    QCOMPARE(dialogs.texts(), QStringList{"Por favor selecionar mais de uma Comanda para prosseguir"});
    QCOMPARE(dialogs.asked.last().icon, Dialogs::Icon::Warning);

    typeComanda(w, 12);
    typeComanda(w, 15);
    // Typing 12 a second time is refused with an information dialog. The list stays as it was and
    // the field is still cleared.
    typeComanda(w, 12);
    QCOMPARE(dialogs.texts().last(), QString("Comanda já inserida"));
    QCOMPARE(dialogs.asked.last().icon, Dialogs::Icon::Information);
    QCOMPARE(listed(w), (QStringList{"12=10,00", "15=30,00"}));
    QCOMPARE(w.findChild<QLineEdit*>("EDIT1")->text(), QString());

    dialogs.asked.clear();
    // F4 with no row checked is an error.
    QTest::keyClick(w.findChild<QLineEdit*>("EDIT1"), Qt::Key_F4);
    QCOMPARE(dialogs.texts(), QStringList{"Favor selecionar uma Comanda"});
    QCOMPARE(dialogs.asked.last().icon, Dialogs::Icon::Error);

    // Column 0 holds the check box. F4 then drops the checked row, leaving 15, and the labels are
    // recounted to 01 and 30,00.
    w.findChild<QTableWidget*>("grid_consumo")->item(0, 0)->setCheckState(Qt::Checked);
    QTest::keyClick(w.findChild<QLineEdit*>("EDIT1"), Qt::Key_F4);
    QCOMPARE(listed(w), QStringList{"15=30,00"});
    QCOMPARE(label(w, "lblQtde"), QString("01"));
    QCOMPARE(label(w, "lblValor"), QString("30,00"));

    // A list of one joins without moving anything.
    QTest::keyClick(w.findChild<QLineEdit*>("EDIT1"), Qt::Key_F5);
    QCOMPARE(dialogs.texts().last(), QString("União feita com sucesso para Comanda 15"));
    // Both headers stay open, and no line carries a transf_mesa origin.
    QCOMPARE(count(db, "r000001 where tipo = 'C' and faturado < 1"), 2);
    QCOMPARE(count(db, "r000002 where transf_mesa <> 0"), 0);
}

void JoinComandasTest::comandaWithNothingOnIt()
{
    Database& db = t->db();
    // 30 was opened and left without a line; 31 was never opened; 41 gets a default product.
    const EntryAccount c30 = comanda(db, 30);
    // Sets default product 1 (CERVEJA) with quantity 2 for comandas 40 to 49, so typing 41 gives
    // it a 20,00 line.
    db.exec(
        "insert into cadprodpadrao (CodProd, QtVenda, ComandaInicial, ComandaFinal) values (1, 2, 40, 49)");
    ScriptedDialogs dialogs;
    std::vector<AccountRef> offered;
    // The third callback is called for a comanda with nothing on it. Here 30 gets a PICANHA inside
    // the callback and ends up listed, while 31 gets nothing and is not listed.
    TfrmUnirComandas w(db, {{}, "3", [&](const AccountRef& a) {
                                offered.push_back(a);
                                // Filled in the quick settlement and left unpaid.
                                if (a.number == 30) vbt::enterAndClose(db, comanda(db, 30), {{"2", 1}});
                            }});
    w.show();
    typeComanda(w, 30);
    typeComanda(w, 31);
    typeComanda(w, 41);
    // 41 is not offered, because its default line means it already has something on it.
    QCOMPARE(offered.size(), size_t(2));
    QCOMPARE(offered[0], c30.ref);
    QCOMPARE(offered[1].number, 31);
    // 30,00 is the PICANHA written inside the callback, and 20,00 is 2 × the 10,00 default
    // CERVEJA.
    QCOMPARE(listed(w), (QStringList{"30=30,00", "41=20,00"}));
    // The header 30 had is the one it keeps; 31, opened for nothing, is gone again.
    QCOMPARE(count(db, "r000001 where codigo = 30 and tipo = 'C'"), 1);
    QCOMPARE(count(db, "r000001 where codigo = 31"), 0);
    QCOMPARE(count(db, "pedido where mesa = 31"), 0);
    QCOMPARE(count(db, "r000002 where cod_mesa = 41 and tipo = 'C' and cod_produto = 1 and qtde = 2"
                       " and impresso = 'P' and Novo = 'N'"),
             1);
    // None of these cases shows a dialog.
    QVERIFY(dialogs.texts().isEmpty());
}

void JoinComandasTest::comandaBeingSettledIsNotJoined()
{
    Database& db = t->db();
    const EntryAccount c12 = comanda(db, 12);
    vbt::enterAndClose(db, c12, {{"1", 1}});
    const EntryAccount c15 = comanda(db, 15);
    vbt::enterAndClose(db, c15, {{"2", 1}});

    // The cashier at another workstation has 15 open on the settlement.
    auto other = t->openClient("caixa");
    {
        // The lock is held only while this block runs; leaving the block lets the order go.
        OrderLock settling(*other, c15.ref.order);
        QVERIFY(settling.held());
        ScriptedDialogs dialogs;
        TfrmUnirComandas w(db, {{}, "3", {}});
        w.show();
        typeComanda(w, 12);
        typeComanda(w, 15);
        // F5 refuses with the busy message for 15. It keeps the window and both rows, and moves
        // nothing: 15's line and open header stay where they were.
        QTest::keyClick(w.findChild<QLineEdit*>("EDIT1"), Qt::Key_F5);
        QCOMPARE(dialogs.texts(), QStringList{ComandaJoin::busyMessage(15)});
        QVERIFY(w.isVisible());
        QCOMPARE(listed(w).size(), 2);
        QCOMPARE(count(db, "r000002 where cod_mesa = 15 and controle = ?", {c15.ref.order}), 1);
        QCOMPARE(count(db, "r000001 where codigo = 15 and faturado < 1"), 1);
    }
    // Once it is let go, the join goes through, and the server holds nothing for the comandas.
    ComandaJoin(db).join({12, 15});
    QCOMPARE(count(db, "r000002 where cod_mesa = 12 and controle = ?", {c12.ref.order}), 2);
    // Taking these locks from another connection shows that the join left no order lock on 12 and
    // no account lock on 15.
    QVERIFY(OrderLock(*other, c12.ref.order).held());
    QVERIFY(AccountLock(*other, 15, "C", 0, "ocupada").held());
}

void JoinComandasTest::repeatedAfterAnInterruption()
{
    Database& db = t->db();
    const EntryAccount c12 = comanda(db, 12);
    vbt::enterAndClose(db, c12, {{"1", 1}});
    const EntryAccount c15 = comanda(db, 15);
    vbt::enterAndClose(db, c15, {{"2", 1}});
    // A join whose connection dropped right after 15's line had moved.
    db.exec(
        "update r000002 set cod_mesa = 12, numped = ?, controle = ?, transf_mesa = 15 where cod_mesa = 15",
        {c12.ref.order, c12.ref.order});

    // Tried again, it finishes what was left; a third time finds 15 gone and writes nothing.
    const auto check = [&] {
        // Expects 10,00 + 30,00 of products, 4,00 of service and 44,00 net, with one open header
        // and 15's order gone.
        const AccountDue due = OrderCharges(db, c12.ref.order).due(c12.ref);
        QCOMPARE(due.products, Money::fromCents(4000));
        QCOMPARE(due.service, Money::fromCents(400));
        QCOMPARE(money(order(db, c12.ref.order), "vlliquido"), Money::fromCents(4400));
        QCOMPARE(count(db, "r000001 where tipo = 'C' and faturado < 1"), 1);
        QCOMPARE(count(db, "pedido where numped = ?", {c15.ref.order}), 0);
    };
    ComandaJoin(db).join({12, 15});
    check();
    // Naming a comanda that no longer exists throws ComandaGone, and the check after it shows
    // nothing changed.
    QVERIFY_THROWS_EXCEPTION(ComandaGone, ComandaJoin(db).join({12, 15}));
    check();
}

void JoinComandasTest::comandaJoinedAtAnotherWorkstation()
{
    Database& db = t->db();
    vbt::enterAndClose(db, comanda(db, 12), {{"1", 1}});
    vbt::enterAndClose(db, comanda(db, 15), {{"2", 1}});
    const EntryAccount c20 = comanda(db, 20);
    vbt::enterAndClose(db, c20, {{"1", 1}});
    ScriptedDialogs dialogs;
    std::optional<AccountRef> shown;
    TfrmUnirComandas w(db, {[&](const AccountRef& a) { shown = a; }, "3", {}});
    w.show();
    typeComanda(w, 12);
    typeComanda(w, 15);

    // Meanwhile another cashier joins 15 into 20.
    auto other = t->openClient("outro-caixa");
    // 20 is the target here, so 15's line goes to 20's order and 15's header is removed.
    ComandaJoin(*other).join({20, 15});

    // F5 finds 15 gone. The message shows, the window stays, the callback is not called and 15
    // leaves the list, so only 12 remains.
    QTest::keyClick(w.findChild<QLineEdit*>("EDIT1"), Qt::Key_F5);
    QCOMPARE(dialogs.texts(), QStringList{"A comanda 15 foi fechada ou unida em outra estação."});
    QVERIFY(w.isVisible());
    QVERIFY(!shown);
    QCOMPARE(listed(w), QStringList{"12=10,00"});
    // 15's line stays where the other cashier put it.
    QCOMPARE(count(db, "r000002 where cod_mesa = 20 and controle = ?", {c20.ref.order}), 2);
    QCOMPARE(count(db, "r000001 where codigo = 15"), 0);
}

void JoinComandasTest::fromTheMainWindow()
{
    Database& db = t->db();
    const EntryAccount c12 = comanda(db, 12);
    vbt::enterAndClose(db, c12, {{"1", 1}});
    vbt::enterAndClose(db, comanda(db, 15), {{"2", 1}});
    ScriptedDialogs dialogs;
    vbt::TestMainWindow window(*t);
    window.show();
    QApplication::setActiveWindow(&window);
    // Registered before F5 opens the modal join window. Inside that window it types 12 and 15 and
    // joins them.
    vbt::whenModal<TfrmUnirComandas>([](TfrmUnirComandas* w) {
        typeComanda(*w, 12);
        typeComanda(*w, 15);
        w->joinAll();
    });
    QTest::keyClick(&window, Qt::Key_F5);
    QCOMPARE(dialogs.texts(), QStringList{"União feita com sucesso para Comanda 12"});
    // After the join, the main window shows comanda 12 and its order number.
    QCOMPARE(window.findChild<QLabel*>("lb_mesa")->text(), QString("12"));
    QCOMPARE(window.findChild<QLabel*>("lblPedido")->text(), c12.ref.orderText());
}

QTEST_MAIN(JoinComandasTest)
#include "tst_join_comandas.moc"
