/*
 * Tests the settlement of courier run 10, from the run list and its sums to billing each order and
 * closing the run, on a fresh database per test. The run, its three orders and an open table line
 * come from the fixture. CourierSettlement lists the run and closes it. CourierOrderPayment
 * collects payment parts for one order and turns them into receipts when it closes. The tests also
 * drive the windows TfrmPrestacaoEntregas and TfrmFechamentoCaixaDelivery through their widgets.
 * init sets the session user to the same codes as kCashier, and checkPaid and checkUnpaid state
 * what a billed and an unbilled order leave in the tables.
 */
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "delivery/core/CourierSettlement.h"
#include "delivery/core/DeliveryBoard.h"
#include "delivery/ui/DeliveryBoardView.h"
#include "delivery/ui/DeliveryPages.h"
#include "delivery/ui/DeliveryWindows.h"
#include "delivery/ui/TfrmFechamentoCaixaDelivery.h"
#include "delivery/ui/TfrmPrestacaoEntregas.h"
#include "foundation/core/Formats.h"
#include "foundation/core/Session.h"
#include "foundation/ui/TfrmImpressao.h"
#include "service/core/OrderLock.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>

#include <QtTest>

using namespace vb;
using vbt::count;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;

namespace {
// Matches codlote 10 in cadlote and lote 10 on every fixture order, so each settlement in these
// tests works on that one run.
constexpr qint64 kBatch = 10;

// Run 10 of the courier ZE with three delivery orders (numbers well apart from their accounts'
// header keys, as in a day's real work):
//   501 ANA    54,00 + 6,00 fee = 60,00, paid with a note of 100,00 (40,00 change taken out)
//   502 BETO   94,00 + 6,00 fee = 100,00
//   503 CIDA   34,00 + 6,00 fee = 40,00
// Each has a plain line and a half pizza; table 12 has an open line of its own.
void fixture(Database& db)
{
    // The waiters' share comes back in each receipt's PERCCOMISS as 12.5 and in VLCOMISSAO as 12,5
    // % of the part: 30,00 gives 3,75 and 40,00 gives 5,00.
    db.exec("update cadparametros set ComissaoGarcon = 12.5");
    // method() looks these up by name, and codmoeda 3 and 1 reappear in the receipts' moeda
    // column.
    db.exec("insert into cadmoeda (codmoeda, moeda, tipo, txadministrativa) values (1, 'DINHEIRO', 'D', 0), "
            "(3, 'CARTAO DE CREDITO', 'CC', 2.5), (4, 'CARTAO DE DEBITO', 'CD', 0)");
    // The districts set the run's order: CAMBUI (BETO, 502), CENTRO (ANA, 501), VILA (CIDA, 503).
    db.exec(
        "insert into cadcliente (codcli, cliente, bairro, cidade, uf) values (1, 'ANA', 'CENTRO', "
        "'CAMPINAS', 'SP'), (2, 'BETO', 'CAMBUI', 'CAMPINAS', 'SP'), (3, 'CIDA', 'VILA', 'CAMPINAS', 'SP')");
    // Employee 7 is the run's courier, and CourierSettlement::courier() returns the nickname ZE
    // rather than the name.
    db.exec("insert into cadfunc (codfunc, nome, Apelido, Motorista, Ativo) values (7, 'JOSE MOTOS', 'ZE', "
            "'S', 'S')");
    // The run is opened today with dtprestacaodecontas left null; only CourierSettlement::close
    // fills it, once every order is paid.
    db.exec("insert into cadlote (codlote, lote, codmotorista, dtaberto, hraberto, tipocomanda) values "
            "(10, 'ENTREGA 10', 7, curdate(), current_time, 'D')");
    const struct {
        qint64 numped;
        int customer;
        double products;
        double changeFor;
    } orders[] = {{501, 1, 54, 100}, {502, 2, 94, 0}, {503, 3, 34, 0}};
    for (const auto& o : orders) {
        // The account key is kept far from the order number: 501 gives 100000501. checkPaid
        // therefore finds lines by controle = numped, and would fail if the code looked them up by
        // mesa.
        const qint64 mesa = 100000000 + o.numped;
        // Products plus the fixed 6,00 fee, for example 54 + 6 = 60 for ANA.
        const double total = o.products + 6;
        // vltotal holds the products and vlliquido the total with the fee. VlTroco is change-for
        // minus total only when a note was given: 100 - 60 = 40 for 501, and 0 for the others.
        db.exec("insert into pedido (numped, mesa, tipocomanda, codcli, status, estatistica, faturado, lote, "
                "vltotal, TaxEntrega, vlliquido, TrocoPara, VlTroco, HrPed, dtpedido) values (?, ?, 'D', ?, "
                "'S', 'S', 'N', 10, ?, 6, ?, ?, ?, now(), curdate())",
                {o.numped, mesa, o.customer, o.products, total, o.changeFor,
                 o.changeFor > 0 ? o.changeFor - total : 0.0});
        // Account header with faturado 0; a paid order must leave no header of its number below 1.
        db.exec("insert into r000001 (codigo, Tipo, NumPed, faturado, data) values (?, 'D', ?, 0, curdate())",
                {mesa, o.numped});
        // Two lines per order whose totals add up to the products: products - 10 for product 1,
        // plus a half pizza of 10,00 whose codpizza is the order number (44 + 10 = 54 for 501).
        db.exec(
            "insert into r000002 (cod_mesa, tipo, controle, numped, cod_produto, qtde, unitario, total, "
            "faturado, cancelado, codpizza) values (?, 'D', ?, ?, 1, 1, ?, ?, 0, 0, null), "
            "(?, 'D', ?, ?, 2, 0.5, 20, 10, 0, 0, ?)",
            {mesa, o.numped, o.numped, o.products - 10, o.products - 10, mesa, o.numped, o.numped, o.numped});
    }
    // A table line with no delivery order behind it; checkPaid requires that billing any order
    // leaves it unbilled.
    db.exec("insert into r000002 (cod_mesa, tipo, controle, numped, cod_produto, qtde, unitario, total, "
            "faturado, cancelado) values (12, 'M', 900, 900, 1, 1, 10, 10, 0, 0)");
}

// Same user code, login and register as the session set in init; the receipts carry CAIXA as
// nomeusur and 2 as codcaixa.
const Cashier kCashier{"7", "CAIXA", "2"};

Money reais(int value)
{
    // Whole reais to Money, for example 40 → 4000 cents.
    return Money::fromCents(value * 100);
}

// Cashiers' screens are 1024 x 768.
void fitsTheScreen(const QWidget* w)
{
    const QSize screen(1024, 768);
    // boundedTo changes the size only if it is larger than the screen, so equality means the
    // window fits in both width and height.
    QVERIFY(w->size().boundedTo(screen) == w->size());
    // The minimum size hint must fit as well, so the layout cannot force the window past 768
    // pixels high.
    QVERIFY(w->minimumSizeHint().boundedTo(screen) == w->minimumSizeHint());
}

QString shown(const Row& r, const char* column)
{
    // Formats a numeric column the way the windows show money, for example 30 gives "30,00".
    return fmt::money(Money::fromDouble(r.number(column)));
}
} // namespace

// Each test runs on its own database from init, with the session user reset, so no test depends on
// the order in which the tests run.
class CourierSettlementTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void runAsListed();
    void cashIsNotTakenAboveTheOrder();
    void cardInInstalmentsCashAndCommission();
    void leavingWithABalanceKeepsTheParts();
    void failureHalfWayIsTakenBack_data();
    void failureHalfWayIsTakenBack();
    void twoCashiersOnOneOrder();
    void runClosedOnlyWhenEveryOrderIsPaid();
    void windowsThroughTheirButtons();

private:
    // A method of the fixture by name, as the window offers it.
    PaymentMethod method(const QString& name);
    // Built on the given connection when one is passed, otherwise on the test database.
    CourierOrderPayment orderPayment(qint64 numped, Database* db = nullptr);
    // Adds one part and fails the check unless the add is accepted; firstDue defaults to today.
    void pay(CourierOrderPayment& order, const QString& method, int value, int instalments = 1,
             QDate firstDue = {});
    // What a paid order leaves: billed with its account and every line, finished, receipts adding up
    // to what it costs.
    void checkPaid(qint64 numped);
    // The opposite of checkPaid: no receipt, header still open, both lines unbilled, order still
    // in status S.
    void checkUnpaid(qint64 numped);

    // Replaced in each init and released in cleanup.
    std::unique_ptr<TestDatabase> t;
};

void CourierSettlementTest::init()
{
    t = std::make_unique<TestDatabase>();
    fixture(t->db());
    // Clearing the whole user first drops flags such as waiter that an earlier test set.
    Session::current().user = {};
    Session::current().user.loginName = "CAIXA";
    Session::current().user.userCode = "7";
    Session::current().user.cashRegisterCode = "2";
}

void CourierSettlementTest::cleanup()
{
    t.reset();
}

PaymentMethod CourierSettlementTest::method(const QString& name)
{
    // The AccountSettlement is built with 0 and an empty amount only to read the list of payment
    // methods the fixture inserted.
    for (const PaymentMethod& m : AccountSettlement(t->db(), 0, Money()).methods())
        if (m.name == name) return m;
    // Stops the whole run, since a test cannot go on without the method it names.
    qFatal("no payment method %s", qPrintable(name));
}

CourierOrderPayment CourierSettlementTest::orderPayment(qint64 numped, Database* db)
{
    Database& on = db ? *db : t->db();
    // The order is dereferenced without a check, so numped must belong to run 10. The payment
    // starts from the RunOrder read at that moment.
    return CourierOrderPayment(on, kBatch, *CourierSettlement(on, kBatch).order(numped));
}

void CourierSettlementTest::pay(CourierOrderPayment& order, const QString& name, int value, int instalments,
                                QDate firstDue)
{
    NewPayment p;
    p.method = method(name);
    p.amount = reais(value);
    p.instalments = instalments;
    p.firstDue = firstDue.isValid() ? firstDue : QDate::currentDate();
    // Every part added through this helper must be accepted; rejections are checked directly in
    // cashIsNotTakenAboveTheOrder.
    QCOMPARE(order.add(p), CourierOrderPayment::AddResult::Added);
}

void CourierSettlementTest::checkPaid(qint64 numped)
{
    Database& db = t->db();
    const Row o = vbt::order(db, numped);
    QCOMPARE(o.text("faturado"), QString("S"));
    QCOMPARE(o.date("dtfatura"), QDate::currentDate());
    QCOMPARE(o.text("status"), QString("F"));
    // No header of the order may remain with faturado below 1.
    QCOMPARE(count(db, "r000001 where NumPed = ? and faturado < 1", {numped}), 0);
    // The pizza line too: every line carries the order number.
    QCOMPARE(count(db, "r000002 where controle = ? and faturado = 1", {numped}), 2);
    // The receipts of the order in lot '10' must add up to its vlliquido, for example 60,00 for
    // 501, whatever the split by method.
    QCOMPARE(Money::fromDouble(
                 db.first("select sum(vlliq) s from contasreceber where numped = ? and lote = '10'", {numped})
                     ->number("s")),
             Money::fromDouble(o.number("vlliquido")));
    // The table 12 line has to stay unbilled, so billing must not reach lines that are not of this
    // order.
    QCOMPARE(count(db, "r000002 where cod_mesa = 12 and faturado = 0"), 1);
}

void CourierSettlementTest::checkUnpaid(qint64 numped)
{
    Database& db = t->db();
    const Row o = vbt::order(db, numped);
    QCOMPARE(o.text("faturado"), QString("N"));
    QVERIFY(o.isNull("dtfatura"));
    QCOMPARE(o.text("status"), QString("S"));
    QCOMPARE(count(db, "contasreceber where numped = ?", {numped}), 0);
    // Exactly one open header, the one the fixture inserted.
    QCOMPARE(count(db, "r000001 where NumPed = ? and faturado < 1", {numped}), 1);
    QCOMPARE(count(db, "r000002 where controle = ? and faturado = 0", {numped}), 2);
}

void CourierSettlementTest::runAsListed()
{
    CourierSettlement run(t->db(), kBatch);
    QCOMPARE(run.courier(), QString("ZE"));
    const std::vector<RunOrder> orders = run.orders();
    // By district: CAMBUI, CENTRO, VILA.
    QCOMPARE(orders.size(), size_t(3));
    // BETO's order comes first because CAMBUI sorts before CENTRO and VILA.
    QCOMPARE(orders[0].order, 502);
    QCOMPARE(orders[1].customer, QString("ANA"));
    // The change is read from the order's VlTroco: 100 - 60 = 40.
    QCOMPARE(orders[1].change, reais(40));
    const RunSums sums = CourierSettlement::sums(orders);
    QCOMPARE(sums.orders, 3);
    // Products 54 + 94 + 34 = 182; fees 3 × 6 = 18; subtotal 200. Only 501 gave a note, so
    // changeFor is 100 and change 40.
    QCOMPARE(sums.products, reais(182));
    QCOMPARE(sums.fees, reais(18));
    QCOMPARE(sums.subtotal, reais(200));
    QCOMPARE(sums.changeFor, reais(100));
    QCOMPARE(sums.change, reais(40));
}

// The courier brings 100,00 for an order of 60,00: what the customer paid is the order, the rest
// was the change the courier took out.
void CourierSettlementTest::cashIsNotTakenAboveTheOrder()
{
    // ANA's order costs 60,00 although the courier brought 100,00; the balance starts at 60,00.
    CourierOrderPayment order = orderPayment(501);
    const struct {
        const char* method;
        int cents;
        CourierOrderPayment::AddResult result;
    } cases[] = {
        {"DINHEIRO", 10000, CourierOrderPayment::AddResult::ExceedsBalance},
        {"CARTAO DE DEBITO", 6001, CourierOrderPayment::AddResult::ExceedsBalance},
        {"DINHEIRO", 0, CourierOrderPayment::AddResult::InvalidAmount},
        {"DINHEIRO", -500, CourierOrderPayment::AddResult::InvalidAmount},
        {"DINHEIRO", 6000, CourierOrderPayment::AddResult::Added},
        {"DINHEIRO", 1, CourierOrderPayment::AddResult::ExceedsBalance}, // nothing left
    };
    for (const auto& c : cases) {
        NewPayment p;
        p.method = method(c.method);
        p.amount = Money::fromCents(c.cents);
        p.firstDue = QDate::currentDate();
        QCOMPARE(order.add(p), c.result);
    }
    // Rejected adds leave no part behind, and the balance ends at zero.
    QCOMPARE(order.parts().size(), size_t(1));
    QCOMPARE(order.totals().balance, Money());
    QCOMPARE(order.close(kCashier), CourierOrderPayment::Outcome::Closed);
    checkPaid(501);
    // Closing 501 must not touch the next order of the run.
    checkUnpaid(502);
}

// Card in two instalments and the rest in cash: three receipts numbered 1, 2, 3, each falling due
// as the cashier's settlement dates it, with the waiters' 12,5 % kept as a number.
void CourierSettlementTest::cardInInstalmentsCashAndCommission()
{
    CourierOrderPayment order = orderPayment(502);
    // The first due date is not the date of the first receipt: the two card parts fall due one and
    // two months after it.
    const QDate first(2026, 4, 1); // + 1 month: 1 May; + 2: 1 June
    pay(order, "CARTAO DE CREDITO", 60, 2, first);
    pay(order, "DINHEIRO", 40);
    QCOMPARE(order.close(kCashier), CourierOrderPayment::Outcome::Closed);
    checkPaid(502);

    QStringList rows;
    for (const Row& r : t->db().select("select * from contasreceber order by codrec"))
        rows << QStringList{r.text("parcela"),
                            shown(r, "vlliq"),
                            r.date("dtvencimento").toString("yyyy-MM-dd"),
                            r.text("moeda"),
                            shown(r, "VLCOMISSAO"),
                            r.text("PERCCOMISS"),
                            r.text("lote"),
                            r.text("codcli"),
                            r.text("nomeusur"),
                            r.text("codcaixa"),
                            r.text("tipo")}
                    .join('|');
    // The cash part falls due by the same rule with one instalment from today, so the expected
    // text is built with that function rather than today's date.
    const QString today = AccountSettlement::dueDate(QDate::currentDate(), 1).toString("yyyy-MM-dd");
    // 60,00 on card in two instalments becomes receipts 1 and 2 of 30,00, and cash becomes receipt
    // 3. Each has its method code, 12,5 % commission, lot 10, customer 2 (BETO), user CAIXA and
    // register 2.
    QCOMPARE(rows, (QStringList{"1|30,00|2026-05-01|3|3,75|12.5|10|2|CAIXA|2|F",
                                "2|30,00|2026-06-01|3|3,75|12.5|10|2|CAIXA|2|F",
                                "3|40,00|" + today + "|1|5,00|12.5|10|2|CAIXA|2|F"}));
}

// Leaving with something still to pay writes nothing and keeps the parts for the next visit.
void CourierSettlementTest::leavingWithABalanceKeepsTheParts()
{
    // Records any dialog the windows raise instead of showing it, so the test can check what was
    // asked.
    ScriptedDialogs dialogs;
    const RunOrder beto = *CourierSettlement(t->db(), kBatch).order(502);
    {
        TfrmFechamentoCaixaDelivery w(t->db(), kBatch, "ZE", beto);
        // begin has to succeed before the window is shown; its result is checked each time.
        QVERIFY(w.begin());
        w.show();
        auto* methods = w.findChild<QComboBox*>("cbMoeda");
        methods->setCurrentIndex(methods->findText("CARTAO DE DEBITO"));
        w.findChild<QLineEdit*>("edValorParcelar")->setText("50,00");
        w.findChild<QPushButton*>("btnAdicionar")->click();
        // Esc with 50,00 still owed hides the window without closing the order and without asking
        // anything.
        QTest::keyClick(methods, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QVERIFY(!w.closed());
    }
    QVERIFY(dialogs.asked.isEmpty());
    checkUnpaid(502);
    // A new window on the same order reloads the kept debit part: one row, 50,00 in parts, 50,00
    // balance, and the balance proposed as the next amount.
    TfrmFechamentoCaixaDelivery again(t->db(), kBatch, "ZE", beto);
    QVERIFY(again.begin());
    QCOMPARE(again.findChild<QTableWidget*>("gridParcelas")->rowCount(), 1);
    QCOMPARE(again.findChild<QLineEdit*>("edVlParcelas")->text(), QString("50,00"));
    QCOMPARE(again.findChild<QLineEdit*>("edSaldo")->text(), QString("50,00"));
    QCOMPARE(again.findChild<QLineEdit*>("edValorParcelar")->text(), QString("50,00"));

    // What the database holds decides: an order changed since it was read is not billed on the
    // balance its window showed.
    CourierOrderPayment order = orderPayment(502);
    // The balance reaches zero after only 50,00 in cash because the 50,00 part kept by the window
    // is loaded with the order.
    pay(order, "DINHEIRO", 50);
    QCOMPARE(order.totals().balance, Money());
    // The order is changed in the database after the payment was read.
    t->db().exec("update pedido set vlliquido = 110 where numped = 502");
    // close checks against the stored vlliquido of 110, finds a balance again, and writes nothing.
    QCOMPARE(order.close(kCashier), CourierOrderPayment::Outcome::Balance);
    checkUnpaid(502);
}

void CourierSettlementTest::failureHalfWayIsTakenBack_data()
{
    // Each row is a trigger body that raises SQLSTATE 45000 at a different step of closing: the
    // second receipt, billing the pizza line, or setting the order to status F.
    QTest::addColumn<QString>("failure");
    QTest::newRow("second receipt")
        << "BEFORE INSERT ON contasreceber FOR EACH ROW BEGIN IF NEW.parcela = '2' THEN SIGNAL SQLSTATE "
           "'45000' SET MESSAGE_TEXT = 'falha simulada'; END IF; END";
    QTest::newRow("pizza line billed")
        << "BEFORE UPDATE ON r000002 FOR EACH ROW BEGIN IF NEW.faturado = 1 AND NEW.codpizza IS NOT NULL "
           "THEN "
           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'falha simulada'; END IF; END";
    QTest::newRow("order finished")
        << "BEFORE UPDATE ON pedido FOR EACH ROW BEGIN IF NEW.status = 'F' THEN SIGNAL SQLSTATE '45000' "
           "SET MESSAGE_TEXT = 'falha simulada'; END IF; END";
}

// A statement failing half-way leaves the order as it was, the window open with its parts, and Esc
// again writes each receipt once.
void CourierSettlementTest::failureHalfWayIsTakenBack()
{
    QFETCH(QString, failure);
    ScriptedDialogs dialogs;
    Database& db = t->db();
    // The two card instalments and the cash part are kept without closing, so the window opens
    // with three parts.
    CourierOrderPayment parts = orderPayment(502);
    pay(parts, "CARTAO DE CREDITO", 60, 2);
    pay(parts, "DINHEIRO", 40);
    // Created only after the parts were kept, so that the close is what fails; it is dropped
    // before the second attempt.
    db.exec("CREATE TRIGGER falha " + failure);

    TfrmFechamentoCaixaDelivery w(db, kBatch, "ZE", *CourierSettlement(db, kBatch).order(502));
    QVERIFY(w.begin());
    w.show();
    auto* methods = w.findChild<QComboBox*>("cbMoeda");
    // Esc with nothing owed tries to close; the failure must show a single error dialog titled
    // Erro.
    QTest::keyClick(methods, Qt::Key_Escape);
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked[0].title, QString("Erro"));
    QVERIFY(w.isVisible());
    // The window stays open with all three parts, and no receipt is left from the statements that
    // ran before the failure.
    QCOMPARE(w.findChild<QTableWidget*>("gridParcelas")->rowCount(), 3);
    checkUnpaid(502);
    QCOMPARE(count(db, "contasreceber"), 0);

    db.exec("DROP TRIGGER falha");
    // With the trigger gone, the same window closes. It writes receipts 1, 2 and 3 exactly once
    // each, so the failed attempt leaves no duplicates.
    QTest::keyClick(methods, Qt::Key_Escape);
    QVERIFY(w.closed());
    QCOMPARE(dialogs.texts().last(), QString("Fechamento feito com sucesso"));
    checkPaid(502);
    QStringList rows;
    for (const Row& r : db.select("select parcela, vlliq from contasreceber order by codrec"))
        rows << r.text("parcela") + "/" + shown(r, "vlliq");
    QCOMPARE(rows, (QStringList{"1/30,00", "2/30,00", "3/40,00"}));
}

// Two cashiers on one order: while one has it the other is told and writes nothing; once it is paid
// the other is told so, and the receipts stay those of the first.
void CourierSettlementTest::twoCashiersOnOneOrder()
{
    // A second connection stands for another cashier's workstation.
    const auto other = t->openClient("caixa2");
    CourierOrderPayment first = orderPayment(501);
    // Both payments are read before either closes, so the second still sees 501 as unpaid.
    CourierOrderPayment second = orderPayment(501, other.get());
    pay(first, "DINHEIRO", 60);
    {
        // While the other connection holds the order's lock, the first cashier's close returns
        // Busy and writes nothing. The lock ends with this scope.
        OrderLock held(*other, 501);
        QVERIFY(held.held());
        QCOMPARE(first.close(kCashier), CourierOrderPayment::Outcome::Busy);
        checkUnpaid(501);
    }
    QCOMPARE(first.close(kCashier), CourierOrderPayment::Outcome::Closed);
    // The second payment was read before billing, but its close finds the order billed and adds no
    // receipt of its own.
    QCOMPARE(second.close({"8", "CAIXA2", "3"}), CourierOrderPayment::Outcome::AlreadyBilled);
    checkPaid(501);
    QCOMPARE(count(t->db(), "contasreceber"), 1);

    // Through the window: an order paid since the list was read is not opened again.
    ScriptedDialogs dialogs;
    // The window opens on the other connection for run 10.
    TfrmPrestacaoEntregas w(*other, {kBatch, {}, {}});
    w.reload();
    // Row 1 is ANA's order, second in district order.
    QCOMPARE(w.findChild<QTableWidget*>("gridPedidos")->item(1, 1)->text(), QString("501"));
    w.findChild<QTableWidget*>("gridPedidos")->setCurrentCell(1, 1);
    w.openSelectedOrder();
    // Opening an order that is already paid only shows the message.
    QCOMPARE(dialogs.texts(), QStringList{"Pedido já faturado"});
}

// The run is accounted for only once every order is paid and the receipts cover it; it then leaves
// the open runs of the board.
void CourierSettlementTest::runClosedOnlyWhenEveryOrderIsPaid()
{
    Database& db = t->db();
    CourierSettlement run(db, kBatch);
    // With no order paid the run cannot close, and it reports that no receipts exist yet.
    QCOMPARE(run.close("7").outcome, CourierSettlement::Closing::Unbilled);
    QVERIFY(!run.close("7").hasReceipts);

    for (const auto& [numped, value] : {std::pair{501, 60}, {502, 100}}) {
        CourierOrderPayment order = orderPayment(numped);
        pay(order, "DINHEIRO", value);
        QCOMPARE(order.close(kCashier), CourierOrderPayment::Outcome::Closed);
    }
    // With 503 still unpaid the run stays open even though receipts exist, and cadlote is not
    // stamped.
    const CourierSettlement::Closed stillOut = run.close("7");
    QCOMPARE(stillOut.outcome, CourierSettlement::Closing::Unbilled);
    QVERIFY(stillOut.hasReceipts);
    QVERIFY(db.first("select dtprestacaodecontas from cadlote where codlote = 10")
                ->isNull("dtprestacaodecontas"));
    // Receipts so far: 60 + 100 = 160.
    QCOMPARE(run.receipts(), reais(160));

    CourierOrderPayment last = orderPayment(503);
    pay(last, "CARTAO DE DEBITO", 40);
    QCOMPARE(last.close(kCashier), CourierOrderPayment::Outcome::Closed);
    for (const qint64 numped : {501, 502, 503})
        checkPaid(numped);
    // Until close succeeds, the board still lists the run as open.
    QCOMPARE(DeliveryBoard(db).openBatches().size(), size_t(1));
    QCOMPARE(run.close("7").outcome, CourierSettlement::Closing::Closed);
    const Row batch = *db.first("select * from cadlote where codlote = 10");
    // A successful close stamps every date of the run with today.
    for (const char* column : {"dtconclusao", "dtchegada", "dtfechamento", "dtprestacaodecontas"})
        QCOMPARE(batch.date(column), QDate::currentDate());
    QVERIFY(!batch.isNull("hrfechado"));
    // The code passed to close is recorded as the user who accounted for the run.
    QCOMPARE(batch.integer("codusurpretacaodecontas"), 7);
    QVERIFY(DeliveryBoard(db).openBatches().empty());
    QVERIFY(DeliveryBoard(db).runs(0).empty());
    // Closing again is reported and not repeated.
    QCOMPARE(run.close("7").outcome, CourierSettlement::Closing::AlreadyClosed);
}

// From the board's ENTREGAS tab to a run accounted for, through the windows' own buttons and keys.
void CourierSettlementTest::windowsThroughTheirButtons()
{
    Database& db = t->db();
    ScriptedDialogs dialogs;
    // The board's pages in the order the real board shows them; index 2 is ENTREGAS.
    QTabWidget tabs;
    tabs.addTab(deliveryControlPage(), "CONTROLE DE ENTREGAS");
    tabs.addTab(deliveryOrdersPage(db), "DELIVERY");
    tabs.addTab(deliveriesPage(), "ENTREGAS");
    tabs.addTab(couriersPage(), "ENTREGADORES");
    tabs.addTab(appOrdersPage(db), "APLICATIVOS");
    attachDeliveryBoard(&tabs, db, {});
    tabs.show();
    tabs.setCurrentIndex(2);
    auto* batches = tabs.findChild<QTableWidget*>("gridEntregas");
    QCOMPARE(batches->rowCount(), 1);
    // Selects the run's row so that Return acts on run 10.
    batches->setCurrentCell(0, 2);

    // A waiter is refused before anything opens.
    Session::current().user.waiter = true;
    // Return on the run is refused for a waiter with the message alone; the flag and the recorded
    // dialogs are reset before the real opening.
    QTest::keyClick(batches, Qt::Key_Return);
    QCOMPARE(dialogs.texts(),
             QStringList{"Usuário cadastrado como GARÇON, não tem direito sobre essa rotina"});
    Session::current().user.waiter = false;
    dialogs.asked.clear();

    bool seen = false;
    // The handler must be registered before the Return that opens the modal window; it runs while
    // the window is open, and seen proves it ran.
    vbt::whenModal<TfrmPrestacaoEntregas>([&](TfrmPrestacaoEntregas* w) {
        seen = true;
        fitsTheScreen(w);
        QCOMPARE(w->windowTitle(), QString("PRESTAÇÃO DE CONTAS DA ENTREGA"));
        QCOMPARE(w->findChild<QLabel*>("lbEntrega")->text(), QString("10"));
        QCOMPARE(w->findChild<QLabel*>("lbEntregador")->text(), QString("ZE"));
        // The order count is shown with two digits.
        QCOMPARE(w->findChild<QLabel*>("lbQtdePedidos")->text(), QString("03"));
        QCOMPARE(w->findChild<QLineEdit*>("edSubTotal")->text(), QString("200,00"));
        QCOMPARE(w->findChild<QLineEdit*>("edVlTroco")->text(), QString("40,00"));
        // Before any receipt, the balance is the whole subtotal of 200,00.
        QCOMPARE(w->findChild<QLineEdit*>("edSaldo")->text(), QString("200,00"));
        auto* grid = w->findChild<QTableWidget*>("gridPedidos");
        QCOMPARE(grid->rowCount(), 3);

        // The list the courier left with, from this window's own orders.
        QString printed;
        // Registered before the click that opens the preview; the handler copies the printed text
        // first.
        vbt::whenModal<TfrmImpressao>([&](TfrmImpressao* preview) {
            printed = preview->memo()->toPlainText();
            QTest::keyClick(preview->memo(), Qt::Key_Space);
        });
        w->findChild<QPushButton*>("btnImprimir")->click();
        QVERIFY(printed.contains("LISTA DE ENTREGAS"));
        QVERIFY(printed.contains("PEDIDO: 0501"));
        QVERIFY(printed.contains("TOTALIZADORES:"));

        // ANA's order: 100,00 in cash refused, the 60,00 proposed taken; the change shown.
        grid->setCurrentCell(1, 1);
        vbt::whenModal<TfrmFechamentoCaixaDelivery>([&](TfrmFechamentoCaixaDelivery* c) {
            fitsTheScreen(c);
            QCOMPARE(c->findChild<QLabel*>("lbPedido")->text(), QString("501"));
            QCOMPARE(c->findChild<QLineEdit*>("edVlTroco")->text(), QString("40,00"));
            // The note the courier received is shown as 100,00, while the amount offered is the
            // 60,00 the order costs.
            QCOMPARE(c->findChild<QLineEdit*>("edVlEntrega")->text(), QString("100,00"));
            auto* amount = c->findChild<QLineEdit*>("edValorParcelar");
            QCOMPARE(amount->text(), QString("60,00"));
            amount->setText("100,00");
            c->findChild<QPushButton*>("btnAdicionar")->click();
            QCOMPARE(dialogs.texts().last(), QString("Valor supera parcelas"));
            amount->setText("60,00");
            c->findChild<QPushButton*>("btnAdicionar")->click();
            // A part ticked and cancelled, then entered again.
            QTest::keyClick(c->findChild<QComboBox*>("cbMoeda"), Qt::Key_F2);
            dialogs.buttonAnswers = {Dialogs::Yes};
            c->findChild<QPushButton*>("btnCancelarItem")->click();
            QCOMPARE(c->findChild<QTableWidget*>("gridParcelas")->rowCount(), 0);
            // Adding again takes the amount still in the field, 60,00.
            c->findChild<QPushButton*>("btnAdicionar")->click();
            QCOMPARE(c->findChild<QTableWidget*>("gridFormas")->item(0, 1)->text(), QString("60,00"));
            QCOMPARE(c->findChild<QLineEdit*>("edSaldo")->text(), QString("0,00"));
            c->findChild<QPushButton*>("btnFechar")->click();
        });
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(dialogs.texts().last(), QString("Fechamento feito com sucesso"));
        // A paid order's row is shown navy with white text.
        QCOMPARE(grid->item(1, 1)->background().color(), QColor(0, 0, 128));
        QCOMPARE(grid->item(1, 1)->foreground().color(), QColor(Qt::white));
        QCOMPARE(w->findChild<QTableWidget*>("gridRecebimentos")->rowCount(), 1);
        // 200,00 - 60,00 = 140,00 still to be received.
        QCOMPARE(w->findChild<QLineEdit*>("edSaldo")->text(), QString("140,00"));

        // Money taken and orders unpaid: the window stays.
        w->findChild<QPushButton*>("btnSair")->click();
        QCOMPARE(dialogs.texts().last(), QString("Existem entregas que não passaram pelo caixa"));
        QVERIFY(w->isVisible());

        // The other two orders are paid outside the window, in the same database.
        for (const auto& [numped, value] : {std::pair{502, 100}, {503, 40}}) {
            CourierOrderPayment order = orderPayment(numped);
            pay(order, "DINHEIRO", value);
            QCOMPARE(order.close(kCashier), CourierOrderPayment::Outcome::Closed);
        }
        // With every order paid, Esc on the grid closes the window and accounts for the run, as
        // the checks after the handler show.
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    QTest::keyClick(batches, Qt::Key_Return);
    // Waits until the handler has run, since the modal window opens and closes inside the key
    // press.
    QTRY_VERIFY(seen);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(vbt::order(db, 501).text("status"), QString("F"));
    QVERIFY(!db.first("select dtprestacaodecontas from cadlote where codlote = 10")
                 ->isNull("dtprestacaodecontas"));
    // The accounted run leaves the ENTREGAS list.
    QCOMPARE(batches->rowCount(), 0);
}

QTEST_MAIN(CourierSettlementTest)
#include "tst_courier_settlement.moc"
