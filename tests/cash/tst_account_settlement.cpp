/*
 * Drives the cash settlement window, TfrmFechamentoCaixa, against a test database, and checks what
 * a settlement leaves in pedido, r000001, r000002, contasreceber and cadformapag, and how the
 * table is shown on the map. Before each test, init builds a fresh TestDatabase and then a Fixture
 * on it: table 12 owing 110,00. The test works the window's widgets through pay and field. settle
 * opens the window from a SettlementHandOver, runs the test's actions and presses Esc to finish,
 * then reports whether the account was released. ScriptedDialogs keeps the messages the code shows
 * and answers its questions, so tests compare texts. Second client connections, triggers and order
 * locks stand in for other workstations, mid-write failures and busy cashiers.
 */
#include "Accessibility.h"
#include "EntryFixtures.h"
#include "ModalDriver.h"
#include "PrinterFile.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "TestMainWindow.h"

#include "cash/core/AccountSettlement.h"
#include "cash/ui/CashWindows.h"
#include "cash/ui/TfrmAdiantamento.h"
#include "cash/ui/TfrmFechamentoCaixa.h"
#include "foundation/core/Formats.h"
#include "foundation/core/Session.h"
#include "foundation/ui/TfrmImpressao.h"
#include "mainscreen/core/TableMap.h"
#include "mainscreen/ui/ServiceDesk.h"
#include "mainscreen/ui/TableButton.h"
#include "mainscreen/ui/TableMapPage.h"
#include "mainwindow/TfrmBrasa.h"
#include "printing/core/Bill.h"
#include "printing/core/ReceiptPrinter.h"
#include "service/core/AccountOpening.h"
#include "service/core/ConsumptionEntry.h"
#include "service/core/OrderLock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace vb;
using vbt::count;
using vbt::order;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;
using vbt::TestMainWindow;

namespace {
// The table every test settles. Labels show it padded to three digits as "012".
constexpr int kTable = 12;

// Table 12 with 1 x CERVEJA (10,00) and 3 x PICANHA (30,00), waiter ZECA, 10 % service:
// products 100,00 + service 10,00 = 110,00.
struct Fixture {
    // Order number of the account opened by the constructor. It is the key for every pedido,
    // r000001 and contasreceber query in the tests.
    qint64 numped = 0;
    // Read from the r000001 row after the entries are closed. tableWithControlIsReleasedOnce
    // plants a row on another table that shares this value.
    qint64 controle = 0;
    AccountKind kind = AccountKind::Table;
    // Parameters are set before the account is opened. ComissaoGarcon 10 gives the 10,00 service,
    // and ImpContaRecebimento 'N' keeps the bill from printing at the receipt unless a test
    // switches it on. The currencies inserted here are the ones the payment combos list by name.
    explicit Fixture(Database& db)
    {
        db.exec("update cadparametros set ComissaoGarcon = 10, ImpContaRecebimento = 'N'");
        vbt::addZecaAndTwoProducts(db);
        // The codes come back in contasreceber.moeda: 1 cash, 3 credit card, 4 debit card, 8
        // cheque. Only the credit card carries an administrative rate, which is why its receipts
        // and advances record 2,50.
        db.exec(
            "insert into cadmoeda (codmoeda, moeda, tipo, txadministrativa) values (1, 'DINHEIRO', 'D', 0), "
            "(3, 'CARTAO DE CREDITO', 'CC', 2.5), (4, 'CARTAO DE DEBITO', 'CD', 0), (8, 'CHEQUE', 'CH', 0)");
        const EntryAccount a = vbt::openForEntry(db, kTable, AccountKind::Table, "3", "ZECA");
        numped = a.ref.order;
        // Product 1 once and product 2 three times: 1 x 10,00 + 3 x 30,00 = 100,00 of products,
        // plus 10 % service = 110,00.
        vbt::enterAndClose(db, a, {{"1", 1}, {"2", 3}});
        controle = db.first("select controle from r000001 where numped = ?", {numped})->integer("controle");
    }

    // Reads pedido at the moment of the call, so a hand over taken before another workstation adds
    // a line carries the old totals. staleTotalIsReadAgainOnOpening builds exactly that case.
    // Every amount is rounded to two decimals. The trailing {} leaves the print callback empty for
    // settle to fill in.
    SettlementHandOver handOver(Database& db) const
    {
        const Row o = *db.first("select * from pedido where numped = ?", {numped});
        const auto amount = [&o](const char* column) {
            return Money::fromDouble(o.number(column)).rounded(2);
        };
        return {{kind, kTable, numped},
                amount("vltotal"),
                amount("TaxGarcon"),
                amount("TaxCouvert"),
                amount("vlliquido"),
                "ZECA",
                o.text("codcli"),
                controle,
                {}};
    }
};

// One payment as pay types it. An empty discount is not typed, an invalid firstDue leaves the
// window's date alone, and an empty amount keeps what the window proposes.
struct Payment {
    QString method;
    QString amount = {}; // empty: what the window proposes
    int instalments = 1;
    QString discount = {};
    QDate firstDue = {};
};

// The method is chosen first, because the method decides which fields are enabled: cash locks the
// instalments and the due date. The discount is typed key by key, since typing it is what makes
// the window propose the rest. The amount is set after that, so an explicit amount replaces the
// proposal. For example, discount 10,00 with amount 60,00 on debit adds 60,00, not 100,00.
void pay(TfrmFechamentoCaixa* w, const Payment& p)
{
    auto* method = w->findChild<QComboBox*>("cbFormaPagamento");
    method->setCurrentIndex(method->findText(p.method));
    // A method missing from the combo fails the test here. Being a QVERIFY inside a helper, it
    // only leaves pay; the calling test carries on.
    QVERIFY(method->currentIndex() >= 0);
    if (!p.discount.isEmpty()) {
        auto* discount = w->findChild<QLineEdit*>("edValorDesconto");
        discount->selectAll();
        QTest::keyClicks(discount, p.discount);
    }
    if (p.firstDue.isValid()) w->findChild<QDateEdit*>("dtVencimento")->setDate(p.firstDue);
    w->findChild<QSpinBox*>("spParcelas")->setValue(p.instalments);
    if (!p.amount.isEmpty()) w->findChild<QLineEdit*>("edValorParcelar")->setText(p.amount);
    w->findChild<QPushButton*>("btnAdicionar")->click();
}

// Text of the named line edit, as the cashier sees it, with a comma for decimals.
QString field(TfrmFechamentoCaixa* w, const char* name)
{
    return w->findChild<QLineEdit*>(name)->text();
}

// A decimal column as the cashier reads it.
QString shown(const Row& r, const QString& column)
{
    return fmt::money(Money::fromDouble(r.number(column)));
}

// The query must name its result column "s" and take the order number as its only parameter.
Money sum(Database& db, const QString& sql, qint64 numped)
{
    return Money::fromDouble(db.first(sql, {numped})->number("s"));
}

// A waiter at another workstation adds one CERVEJA (10,00) to the table: 121,00 with the service.
void anotherBeer(Database& workstation)
{
    vbt::enterAndClose(workstation, vbt::openForEntry(workstation, kTable, AccountKind::Table, "3", "ZECA"),
                       {{"1", 1}});
}

// %1 is filled with the new total in the cashier's format, for example "121,00".
const QString kChanged = QStringLiteral("A conta foi alterada em outra estação. Novo total: R$ %1.");
// Shown when Esc is pressed with a balance that is not zero, whether money is still owed or too
// much was paid.
const QString kNotSettled = QStringLiteral("A conta não foi encerrada: o saldo a parcelar não está zerado.");
} // namespace

// QTest runs the private slots one by one, calling init before each test and cleanup after it.
// Every test therefore starts from its own database and fixture.
class AccountSettlementTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void splitAndDueDates_data();
    void splitAndDueDates();
    void oneMethod();
    void orderTableWithoutDiscountColumnStillSettles();
    void twoMethods();
    void instalmentsWithDiscount();
    void refusedDiscounts_data();
    void refusedDiscounts();
    void advanceCoversPart();
    void advancesTakenWithinTheLimit();
    void advancesAskBeforeDeletingAndPrintAReceipt();
    void advancesCoverAll();
    void cashAboveAmountDoesNotSettle();
    void entryRulesAndCancel();
    void instalmentsOfAtLeastOneCentavo_data();
    void instalmentsOfAtLeastOneCentavo();
    void oneCashierPerOrder();
    void lockGoesWithItsWorkstation();
    void failureHalfWayWritesNothing_data();
    void failureHalfWayWritesNothing();
    void staleTotalIsReadAgainOnOpening();
    void accountChangedBeforePaying_data();
    void accountChangedBeforePaying();
    void settledElsewhereIsNotSettledAgain();
    void commissionKeepsDecimals();
    void tableWithControlIsReleasedOnce();
    void serviceLine();
    void billPrintedFirstWhenAsked();
    void fromTheMainWindow();
    void billAtTheSettlementAddsUp();

private:
    // Opens the window on the fixture's account (as handed over by `handOver`, the account as it
    // is now when none), runs `act`, closes it with Esc.
    bool settle(const std::function<void(TfrmFechamentoCaixa*)>& act,
                std::optional<SettlementHandOver> handOver = std::nullopt);
    // Checks the rows a completed settlement must leave, and that the table shows green.
    void checkSettled();
    // No receipts and no working rows, the order without a billing date, and the table red on the
    // map.
    void checkStillOpen();
    // Nothing of a settlement written: the account open, its lines and order unbilled.
    void checkNothingWritten();

    // Owns the database for one test. f is built on it and must be gone before it, which is why
    // cleanup resets f first.
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<Fixture> f;
    // Counts calls to the hand over's printBill callback, which settle replaces. Reset in init.
    int billsPrinted = 0;
};

// Each test gets a new database and fixture. The session user is set to the values the receipts
// must carry: codusur 7, nomeusur CAIXA, codcaixa 2.
void AccountSettlementTest::init()
{
    t = std::make_unique<TestDatabase>();
    f = std::make_unique<Fixture>(t->db());
    // The user is cleared first, so no field set by an earlier test survives into this one.
    Session::current().user = {};
    Session::current().user.loginName = "CAIXA";
    Session::current().user.userCode = "7";
    Session::current().user.cashRegisterCode = "2";
    billsPrinted = 0;
}

void AccountSettlementTest::cleanup()
{
    f.reset();
    t.reset();
}

// Returns false without showing anything when begin refuses to open the window. Otherwise it
// returns whether the window released the account after the closing Esc. Esc is sent even when act
// already pressed it, so a window left open after a refused attempt gets one more try.
bool AccountSettlementTest::settle(const std::function<void(TfrmFechamentoCaixa*)>& act,
                                   std::optional<SettlementHandOver> handOver)
{
    // value_or takes its argument by value, so the current account is read even when a hand over
    // is passed; only the one passed is used.
    SettlementHandOver h = handOver.value_or(f->handOver(t->db()));
    // Printing is replaced by a counter, so no printer is needed; billPrintedFirstWhenAsked reads
    // the count.
    h.printBill = [this] { ++billsPrinted; };
    TfrmFechamentoCaixa w(t->db(), h);
    if (!w.begin()) return false;
    w.show();
    act(&w);
    // Esc on the payment combo is the key that ends the settlement. It writes the receipts when
    // the balance is zero and shows kNotSettled when it is not.
    QTest::keyClick(w.findChild<QComboBox*>("cbFormaPagamento"), Qt::Key_Escape);
    return w.released();
}

// The rows a settled account leaves, and the table free at the next refresh.
void AccountSettlementTest::checkSettled()
{
    Database& db = t->db();
    const Row o = *db.first("select * from pedido where numped = ?", {f->numped});
    QCOMPARE(o.text("faturado"), QString("S"));
    QCOMPARE(o.date("dtfatura"), QDate::currentDate());
    const Money receipts = sum(db, "select sum(vlliq) s from contasreceber where numped = ?", f->numped);
    // The receipts must add up to the order's net value, which is 100,00 rather than 110,00 when a
    // discount was given.
    QCOMPARE(Money::fromDouble(o.number("vlliquido")), receipts);
    // No account line of this order may be left unbilled.
    QCOMPARE(db.first("select count(*) n from r000001 where numped = ? and faturado < 1", {f->numped})
                 ->integer("n"),
             0);
    // Nor any table-type line of table 12.
    QCOMPARE(db.first("select count(*) n from r000002 where cod_mesa = ? and tipo = 'M' and faturado < 1",
                      {kTable})
                 ->integer("n"),
             0);
    // The working rows must all be gone once the window has finished.
    QCOMPARE(db.first("select count(*) n from cadformapag")->integer("n"), 0);
    // A new TableMap is refreshed from the database, so the colour reflects what was written and
    // not any cached state.
    QCOMPARE(TableMap(db).refresh().picture(kTable), TablePicture::Green);
}

void AccountSettlementTest::checkStillOpen()
{
    Database& db = t->db();
    // Counts over the whole table, not just this order: any receipt at all means something was
    // settled.
    QCOMPARE(db.first("select count(*) n from contasreceber")->integer("n"), 0);
    QCOMPARE(db.first("select count(*) n from cadformapag")->integer("n"), 0);
    QVERIFY(db.first("select dtfatura from pedido where numped = ?", {f->numped})->isNull("dtfatura"));
    QCOMPARE(TableMap(db).refresh().picture(kTable), TablePicture::Red);
}

// Used inside the window while it is still open after a refused write. vlliquido must still be the
// fixture's 110,00, and exactly one account line must remain unbilled.
void AccountSettlementTest::checkNothingWritten()
{
    Database& db = t->db();
    QCOMPARE(count(db, "contasreceber"), 0);
    const Row o = order(db, f->numped);
    QCOMPARE(o.text("faturado"), QString("N"));
    QVERIFY(o.isNull("dtfatura"));
    QCOMPARE(o.number("vlliquido"), 110.0);
    QCOMPARE(count(db, "r000001 where numped = ? and faturado < 1", {f->numped}), 1);
    QCOMPARE(count(db, "r000002 where faturado <> 0"), 0);
}

// Each share is rounded to the centavo and the last one takes what is left. 100 in 3: 33,33 +
// 33,33 = 66,66, so the last is 33,34. 0,05 in 2: 0,025 becomes 0,03 and the last is 0,02.
void AccountSettlementTest::splitAndDueDates_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("parts");
    QTest::addColumn<QStringList>("shares");
    QTest::newRow("100 in 3") << "100.00" << 3 << QStringList{"33,33", "33,33", "33,34"};
    QTest::newRow("10 in 3") << "10.00" << 3 << QStringList{"3,33", "3,33", "3,34"};
    QTest::newRow("0,05 in 2") << "0.05" << 2 << QStringList{"0,03", "0,02"};
    // 200 / 12 = 16,666…, rounded to 16,67. Eleven of those make 183,37, so the last is 200,00 -
    // 183,37 = 16,63.
    QTest::newRow("200 in 12 ends lower")
        << "200.00" << 12 << QStringList{"16,67", "16,67", "16,67", "16,67", "16,67", "16,67",
                                         "16,67", "16,67", "16,67", "16,67", "16,67", "16,63"};
    // A zero amount still gives one share per part, all of them zero.
    QTest::newRow("0 in 3") << "0.00" << 3 << QStringList{"0,00", "0,00", "0,00"};
}

void AccountSettlementTest::splitAndDueDates()
{
    QFETCH(QString, amount);
    QFETCH(int, parts);
    QFETCH(QStringList, shares);
    QStringList got;
    // The data uses a dot for decimals, which fromDecimalText is expected to read; its result is
    // dereferenced without a check.
    for (const Money& m : AccountSettlement::split(*Money::fromDecimalText(amount), parts))
        got << fmt::money(m);
    QCOMPARE(got, shares);

    // A 31st stays a 31st after a short month; a Sunday moves to Monday and the next date keeps its own.
    const QDate typed(2027, 1, 31);
    QCOMPARE(AccountSettlement::dueDate(typed, 1), QDate(2027, 3, 1)); // 28/02/2027 is a Sunday
    QCOMPARE(AccountSettlement::dueDate(typed, 2), QDate(2027, 3, 31));
    // April has 30 days, so the 31st typed becomes the 30th, while March kept its 31st.
    QCOMPARE(AccountSettlement::dueDate(typed, 3), QDate(2027, 4, 30));
}

// One cash payment of the proposed 110,00 settles the account, and the receipt carries the session
// user and cash register.
void AccountSettlementTest::oneMethod()
{
    ScriptedDialogs dialogs;
    const bool released = settle([](TfrmFechamentoCaixa* w) {
        QCOMPARE(field(w, "edVlComanda"), QString("110,00"));
        QCOMPARE(field(w, "edSaldo"), QString("110,00"));
        QCOMPARE(field(w, "edValorParcelar"), QString("110,00"));
        pay(w, {"DINHEIRO"});
        QCOMPARE(field(w, "edSaldo"), QString("0,00"));
        QCOMPARE(w->findChild<QTableWidget*>("gridParcelas")->rowCount(), 1);
    });
    QVERIFY(released);
    QCOMPARE(dialogs.texts(), QStringList{"Mesa liberada com sucesso"});
    checkSettled();
    const Row r = *t->db().first("select * from contasreceber");
    QCOMPARE(r.number("vlliq"), 110.0);
    QCOMPARE(r.integer("moeda"), 1);
    QCOMPARE(r.text("acertado"), QString("S"));
    QCOMPARE(r.integer("codusur"), 7);
    QCOMPARE(r.text("nomeusur"), QString("CAIXA"));
    QCOMPARE(r.integer("codcaixa"), 2);
    // Even a cash receipt is dated one month after today.
    QCOMPARE(r.date("dtvencimento"), QDate::currentDate().addMonths(1));
    // 10 % commission on the 110,00 received.
    QCOMPARE(r.number("vlcomissao"), 11.0);
}

// Installations whose pedido predates vldesconto: the discount is not recorded, and the rest of the
// settlement is, the account released.
void AccountSettlementTest::orderTableWithoutDiscountColumnStillSettles()
{
    ScriptedDialogs dialogs;
    // Dropping the column reproduces an older schema. The settlement must still write everything
    // else and release the table.
    t->db().exec("alter table pedido drop column vldesconto");
    QVERIFY(settle([](TfrmFechamentoCaixa* w) { pay(w, {"DINHEIRO"}); }));
    QCOMPARE(dialogs.texts(), QStringList{"Mesa liberada com sucesso"});
    checkSettled();
}

// Receipts are numbered in the order the payments were added: parcela 1 is the 60,00 on debit
// (moeda 4), parcela 2 the 50,00 cash rest (moeda 1).
void AccountSettlementTest::twoMethods()
{
    ScriptedDialogs dialogs;
    QVERIFY(settle([](TfrmFechamentoCaixa* w) {
        pay(w, {"CARTAO DE DEBITO", "60,00"});
        QCOMPARE(field(w, "edSaldo"), QString("50,00"));
        pay(w, {"DINHEIRO"});
        auto* perMethod = w->findChild<QTableWidget*>("gridFormas");
        QCOMPARE(perMethod->rowCount(), 2);
        QCOMPARE(field(w, "edVlParcelas"), QString("110,00"));
    }));
    checkSettled();
    QStringList rows;
    for (const Row& r : t->db().select("select parcela, moeda, vlliq from contasreceber order by codrec"))
        rows << r.text("parcela") + "/" + r.text("moeda") + "/" + shown(r, "vlliq");
    QCOMPARE(rows, (QStringList{"1/4/60,00", "2/1/50,00"}));
}

// A discount of 10,00 on 110,00 is spread over the three credit-card instalments. Gross 110,00
// splits 36,66/36,66/36,68, discount 10,00 splits 3,33/3,33/3,34, and each net is gross minus
// discount: 33,33/33,33/33,34.
void AccountSettlementTest::instalmentsWithDiscount()
{
    ScriptedDialogs dialogs;
    QVERIFY(settle([](TfrmFechamentoCaixa* w) {
        // Typing the discount proposes the rest: 110,00 - 10,00.
        auto* discount = w->findChild<QLineEdit*>("edValorDesconto");
        discount->selectAll();
        QTest::keyClicks(discount, "10,00");
        QCOMPARE(field(w, "edValorParcelar"), QString("100,00"));
        // The discount was already typed above, so this payment only sets the method, three
        // instalments and the first due date. The amount is left empty, so the proposed 100,00 is
        // used.
        pay(w, {"CARTAO DE CREDITO", "", 3, "", QDate(2027, 1, 31)});
        QCOMPARE(field(w, "edSaldo"), QString("0,00"));
        QCOMPARE(field(w, "edDesconto"), QString("10,00"));
        QCOMPARE(field(w, "edVlComanda"), QString("100,00"));
        QCOMPARE(field(w, "edVlParcelas"), QString("100,00"));
    }));
    checkSettled();
    Database& db = t->db();
    QStringList rows;
    for (const Row& r : db.select("select * from contasreceber order by codrec"))
        rows << QStringList{r.text("parcela"),
                            shown(r, "vltotal"),
                            shown(r, "vldesc"),
                            shown(r, "vlliq"),
                            r.date("dtvencimento").toString(Qt::ISODate),
                            shown(r, "txadministrativa")}
                    .join('/');
    // The due dates follow AccountSettlement::dueDate from 31/01/2027, as in splitAndDueDates.
    // 2,50 is the credit card rate from the fixture.
    QCOMPARE(rows, (QStringList{"1/36,66/3,33/33,33/2027-03-01/2,50", "2/36,66/3,33/33,33/2027-03-31/2,50",
                                "3/36,68/3,34/33,34/2027-04-30/2,50"}));
    QCOMPARE(sum(db, "select sum(vldesc) s from contasreceber where numped = ?", f->numped),
             Money::fromCents(1000));
    const Row o = *db.first("select * from pedido where numped = ?", {f->numped});
    QCOMPARE(o.number("vlliquido"), 100.0);
    // The order records the same 10,00 discount, and its net drops to 100,00.
    QCOMPARE(o.number("vldesconto"), 10.0);
}

void AccountSettlementTest::refusedDiscounts_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("amount"); // empty: what the window proposes
    QTest::addColumn<QString>("message");
    const QString above = "O desconto não pode ser maior que o saldo a parcelar (R$ 110,00).";
    // It would charge 115,00 and record a discount of -5,00.
    QTest::newRow("negative") << "DINHEIRO"
                              << "-5,00"
                              << ""
                              << "O desconto não pode ser negativo.";
    // The discount is compared with the 110,00 balance before the 10,00 amount is looked at.
    QTest::newRow("above the balance, by card") << "CARTAO DE DEBITO"
                                                << "120,00"
                                                << "10,00" << above;
    QTest::newRow("above the balance, in cash") << "DINHEIRO"
                                                << "120,00"
                                                << "" << above;
    // After a 10,00 discount only 100,00 is left, so a card payment of 110,00 is more than is
    // owed.
    QTest::newRow("with the card, more than is owed") << "CARTAO DE DEBITO"
                                                      << "10,00"
                                                      << "110,00"
                                                      << "Valor supera parcelas";
    // A letter typed in place of a digit.
    QTest::newRow("unreadable") << "CARTAO DE DEBITO"
                                << "1O,00"
                                << "100,00"
                                << "Desconto inválido";
    // The parts and the receipts keep centavos: it would be recorded other than typed.
    QTest::newRow("finer than a centavo") << "DINHEIRO"
                                          << "9,405"
                                          << ""
                                          << "Desconto inválido";
}

// A discount only takes off, and no more than is owed: anything else is refused as typed, and
// nothing is written.
void AccountSettlementTest::refusedDiscounts()
{
    QFETCH(QString, method);
    QFETCH(QString, discount);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    ScriptedDialogs dialogs;
    // No payment is ever added, so the 110,00 balance stays and the final Esc does not settle;
    // settle returns false.
    QVERIFY(!settle([&](TfrmFechamentoCaixa* w) {
        pay(w, {method, amount, 1, discount});
        QCOMPARE(dialogs.texts(), QStringList{message});
        // The first message shown must carry the title "Atenção".
        QCOMPARE(dialogs.asked[0].title, QString("Atenção"));
        QCOMPARE(w->findChild<QTableWidget*>("gridParcelas")->rowCount(), 0);
        // A refused payment leaves no working row behind.
        QCOMPARE(count(t->db(), "cadformapag"), 0);
        QCOMPARE(field(w, "edSaldo"), QString("110,00"));
    }));
    checkStillOpen();
}

namespace {

// Picks the method by its text, types the value and clicks the add button with the mouse.
void advance(TfrmAdiantamento* w, const QString& method, const QString& value)
{
    auto* methods = w->findChild<QComboBox*>("cbForma");
    methods->setCurrentIndex(methods->findText(method));
    w->findChild<QLineEdit*>("edtValor")->setText(value);
    QTest::mouseClick(w->findChild<QPushButton*>("btnAdicionar"), Qt::LeftButton);
}

} // namespace

// F6 on the settlement: advances up to what the account owes, counted by the settlement after.
void AccountSettlementTest::advancesTakenWithinTheLimit()
{
    ScriptedDialogs dialogs;
    QVERIFY(settle([&](TfrmFechamentoCaixa* w) {
        // The handler is registered before F6, because the advance window runs modally and the
        // test can only act on it from inside this callback.
        vbt::whenModal<TfrmAdiantamento>([&](TfrmAdiantamento* a) {
            QCOMPARE(a->windowTitle(), QString("Adiantamentos"));
            QCOMPARE(a->findChild<QLabel*>("lblMesa")->text(), QString("012"));
            QCOMPARE(a->findChild<QLabel*>("lblGarcon")->text(), QString("ZECA"));
            advance(a, "DINHEIRO", "30,00");
            QCOMPARE(a->list()->rowCount(), 1);
            // A method paid at once keeps today's due date and no document.
            QVERIFY(!a->findChild<QDateEdit*>("dtVencimento")->isEnabled());
            QCOMPARE(a->findChild<QLineEdit*>("edtDocumento")->text(), QString("0"));
            // An empty value and a zero value get the same message.
            for (const char* wrong : {"", "0,00"}) {
                advance(a, "DINHEIRO", wrong);
                QCOMPARE(dialogs.texts().last(),
                         QString("Valor inválido: digite um valor maior que zero, como 20,00."));
            }
            // The row from the other connection is counted: after the 60,00 the list shows three
            // rows, and the total is 110,00.
            t->openClient("other")->exec(
                "insert into adiantamento (numped, valor, moeda, parcela) values (?, 20, 1, 1)", {f->numped});
            // 110,00 owed: 30,00 listed and 20,00 from the other workstation leave 60,00.
            advance(a, "CARTAO DE CREDITO", "60,01");
            QCOMPARE(dialogs.texts().last(), QString("Valor supera ao valor da conta"));
            QCOMPARE(a->findChild<QLineEdit*>("edtValor")->text(), QString("60,01"));
            advance(a, "CARTAO DE CREDITO", "60,00");
            QCOMPARE(a->list()->rowCount(), 3);
            QCOMPARE(a->findChild<QLabel*>("lblTotal")->text(), QString("110,00"));
            QTest::keyClick(a, Qt::Key_Escape);
        });
        QTest::keyClick(w, Qt::Key_F6);
        // The settlement window reads the advances again once the dialog closes.
        QCOMPARE(field(w, "edVlAdiantamento"), QString("110,00"));
        QCOMPARE(field(w, "edSaldo"), QString("0,00"));
    }));
    checkSettled();
    QCOMPARE(shown(*t->db().first("select sum(vlliq) s from contasreceber"), "s"), QString("110,00"));
    const Row card = *t->db().first("select * from adiantamento where moeda = 3");
    QCOMPARE(card.number("valor"), 60.0);
    QCOMPARE(card.number("txadministrativa"), 2.5);
    QCOMPARE(card.text("usuario"), QString("CAIXA"));
    // The register code is stored as text here, unlike codcaixa in contasreceber.
    QCOMPARE(card.text("codcaixa"), QString("2"));
    QCOMPARE(card.text("acertado"), QString("S"));
    QCOMPARE(card.date("dtlanc"), QDate::currentDate());
}

// The advance window is used without the settlement. The test checks that the bill shows an
// advance, that Return on a row previews its receipt, and that deleting needs a Yes.
void AccountSettlementTest::advancesAskBeforeDeletingAndPrintAReceipt()
{
    ScriptedDialogs dialogs;
    // Sets the print width to 48: the bill's advance line is 18 characters of label, 25 dots and 5
    // of value, 48 in all.
    Session::current().printWidth = 48;
    // The company row is replaced so the receipt's address line is known.
    t->db().exec("delete from cadempresa");
    t->db().exec("insert into cadempresa (fantasia, endereco, numero) values ('BRASA DEMO', 'RUA A', '10')");
    QStringList receipt;
    bool previewed = false;
    // Built directly with the order, the 110,00 it owes, the table label and the waiter.
    TfrmAdiantamento a(t->db(), {f->numped, Money::fromCents(11000), "012", "ZECA", Money()});
    a.show();
    // 1.234,56 is above the 110,00 owed, so no row is added.
    advance(&a, "DINHEIRO", "1.234,56");
    QCOMPARE(a.list()->rowCount(), 0); // above what the account owes
    advance(&a, "DINHEIRO", "12,34");
    // The bill shows it.
    const Printout bill = Bill(t->db()).compose(
        {{AccountKind::Table, kTable, f->numped}, "3", "0", "CODPROD"}, 48, QDateTime::currentDateTime());
    QVERIFY2(bill.plain.contains("VALOR ADIANTAMENTO" + QString(25, '.') + "12,34"),
             qPrintable(bill.plain.join('\n')));
    a.list()->setCurrentCell(0, 0);
    // Registered before Return, because the preview opens modally. Its text is captured and the
    // preview is rejected so nothing prints.
    vbt::whenModal<TfrmImpressao>([&](TfrmImpressao* p) {
        previewed = true;
        receipt = p->memo()->toPlainText().split('\n');
        p->reject();
    });
    a.list()->setFocus();
    QTest::keyClick(a.list(), Qt::Key_Return);
    QVERIFY(previewed);
    // Centred in 48 columns: the title has 22 characters, and (48 - 22) / 2 = 13 spaces before it.
    QCOMPARE(receipt[1], QString(13, ' ') + "RECIBO DE ADIANTAMENTO");
    // The order number is padded with zeros to four digits.
    QVERIFY(receipt.contains("PEDIDO...: " + QString("%1").arg(f->numped, 4, 10, QChar('0'))));
    QVERIFY(receipt.contains("MESA.....: 012"));
    QVERIFY(receipt.contains("VALOR....: 12,34"));
    QVERIFY(receipt.contains("DOZE REAIS E TRINTA E QUATRO CENTAVOS"));
    QVERIFY(receipt.contains("RUA A, 10"));
    // The first delete is answered No and must keep the row; the second is answered Yes and
    // removes it.
    dialogs.buttonAnswers << Dialogs::No << Dialogs::Yes;
    a.list()->findChild<QAction*>("actExcluir")->trigger();
    QCOMPARE(dialogs.texts().last(), QString("Deseja Excluir este lançamento?"));
    QCOMPARE(count(t->db(), "adiantamento"), 1);
    a.list()->findChild<QAction*>("actExcluir")->trigger();
    QCOMPARE(count(t->db(), "adiantamento"), 0);
    QCOMPARE(a.list()->rowCount(), 0);
}

// A 40,00 advance leaves 70,00 to pay by debit. The payment's receipt is written first and the
// advance becomes a cash receipt after it.
void AccountSettlementTest::advanceCoversPart()
{
    ScriptedDialogs dialogs;
    t->db().exec("insert into adiantamento (numped, valor, moeda, parcela, dtvencimento, txadministrativa) "
                 "values (?, 40, 1, 1, CURRENT_DATE, 0)",
                 {f->numped});
    QVERIFY(settle([](TfrmFechamentoCaixa* w) {
        QCOMPARE(field(w, "edVlAdiantamento"), QString("40,00"));
        QCOMPARE(field(w, "edSaldo"), QString("70,00"));
        pay(w, {"CARTAO DE DEBITO"});
    }));
    checkSettled();
    QStringList rows;
    for (const Row& r : t->db().select("select moeda, vlliq from contasreceber order by codrec"))
        rows << r.text("moeda") + "/" + shown(r, "vlliq");
    QCOMPARE(rows, (QStringList{"4/70,00", "1/40,00"}));
}

// Advances of 60,00 and 50,00 cover the whole 110,00, so Esc settles with no payment added. The
// advances alone make up the receipts.
void AccountSettlementTest::advancesCoverAll()
{
    ScriptedDialogs dialogs;
    t->db().exec(
        "insert into adiantamento (numped, valor, moeda, parcela) values (?, 60, 1, 1), (?, 50, 4, 2)",
        {f->numped, f->numped});
    QVERIFY(settle([](TfrmFechamentoCaixa* w) { QCOMPARE(field(w, "edSaldo"), QString("0,00")); }));
    QCOMPARE(dialogs.texts(), QStringList{"Mesa liberada com sucesso"});
    checkSettled();
    QCOMPARE(shown(*t->db().first("select sum(vlliq) s from contasreceber"), "s"), QString("110,00"));
}

// Cash may exceed the balance, since that is change, and leaves a negative balance of -40,00. But
// only a zero balance settles, so both the overpaid and the underpaid account stay open.
void AccountSettlementTest::cashAboveAmountDoesNotSettle()
{
    ScriptedDialogs dialogs;
    QVERIFY(!settle([](TfrmFechamentoCaixa* w) {
        pay(w, {"DINHEIRO", "150,00"});
        QCOMPARE(field(w, "edSaldo"), QString("-40,00"));
    }));
    // The cashier is told that nothing was settled.
    QCOMPARE(dialogs.texts(), QStringList{kNotSettled});
    checkStillOpen();
    // A balance left to pay does not settle either.
    QVERIFY(!settle([](TfrmFechamentoCaixa* w) { pay(w, {"DINHEIRO", "100,00"}); }));
    QCOMPARE(dialogs.texts(), (QStringList{kNotSettled, kNotSettled}));
    checkStillOpen();
}

// The test covers which amounts are refused, which fields each method enables, how card
// instalments count, and how ticked parts are cancelled. It ends with the account open.
void AccountSettlementTest::entryRulesAndCancel()
{
    ScriptedDialogs dialogs;
    settle([&dialogs](TfrmFechamentoCaixa* w) {
        // Every input must have an accessible name. The listed labels are left out of the label
        // check.
        QCOMPARE(vbt::unnamedInputs(w), QStringList());
        QCOMPARE(vbt::undescribedLabels(w, {"lbMesa", "lbGarcon", "lbPedido"}), QStringList());

        // A card cannot take more than what is left; cash can (the change).
        pay(w, {"CARTAO DE DEBITO", "120,00"});
        // Zero is refused for a card, just as an amount above the balance is.
        pay(w, {"CARTAO DE DEBITO", "0,00"});
        QCOMPARE(dialogs.texts(), (QStringList{"Valor supera parcelas", "Valor inválido"}));
        QCOMPARE(w->findChild<QTableWidget*>("gridParcelas")->rowCount(), 0);

        // Per method: cheque fields only for cheques; cash locks instalments and due date.
        auto* method = w->findChild<QComboBox*>("cbFormaPagamento");
        method->setCurrentIndex(method->findText("CHEQUE"));
        QVERIFY(w->findChild<QLineEdit*>("edNumCheque")->isEnabled());
        QVERIFY(!w->findChild<QLineEdit*>("edAutorizacao")->isEnabled());
        method->setCurrentIndex(method->findText("DINHEIRO"));
        QVERIFY(!w->findChild<QSpinBox*>("spParcelas")->isEnabled());
        QVERIFY(!w->findChild<QDateEdit*>("dtVencimento")->isEnabled());
        QVERIFY(!w->findChild<QLineEdit*>("edNumCheque")->isEnabled());

        // The same card with the same authorization keeps counting its instalments.
        method->setCurrentIndex(method->findText("CARTAO DE CREDITO"));
        // Typing into a field replaces its "0".
        auto* authorization = w->findChild<QLineEdit*>("edAutorizacao");
        QCOMPARE(authorization->text(), QString("0"));
        // The window must be active before focusing, or the focus-in that selects the "0" may not
        // arrive. QTRY_COMPARE waits for the selection, which can come after further events.
        QVERIFY(QTest::qWaitForWindowActive(w));
        authorization->setFocus();
        QTRY_COMPARE(authorization->selectedText(), QString("0"));
        QTest::keyClicks(authorization, "A1");
        QCOMPARE(authorization->text(), QString("A1"));
        pay(w, {"CARTAO DE CREDITO", "10,00"});
        // Set again so the second payment carries the same A1 authorization as the first.
        w->findChild<QLineEdit*>("edAutorizacao")->setText("A1");
        pay(w, {"CARTAO DE CREDITO", "20,00"});
        auto* parts = w->findChild<QTableWidget*>("gridParcelas");
        QCOMPARE(parts->rowCount(), 2);
        // The second row continues the count of that card and authorization: instalment 2. 10,00 +
        // 20,00 paid leaves 80,00.
        QCOMPARE(parts->item(1, 2)->text(), QString("2"));
        QCOMPARE(field(w, "edSaldo"), QString("80,00"));

        // F2 ticks all, F3 on the parts unticks, a touch on a row ticks it, F4 cancels the ticked.
        QTest::keyClick(parts, Qt::Key_F2);
        QCOMPARE(parts->item(0, 0)->checkState(), Qt::Checked);
        QTest::keyClick(parts, Qt::Key_F3);
        QCOMPARE(parts->item(1, 0)->checkState(), Qt::Unchecked);
        // The signal is emitted directly, standing in for a touch on row 1.
        emit parts->cellClicked(1, 1);
        dialogs.asked.clear();
        dialogs.buttonAnswers = {Dialogs::Yes};
        // Only row 1 (20,00) is ticked, so 20,00 goes back to the balance: 80,00 becomes 100,00.
        QTest::keyClick(parts, Qt::Key_F4);
        QCOMPARE(dialogs.texts(), QStringList{"Confirma o cancelamento do(s) item(s) selecionado(s)?"});
        // The question must open with No preselected.
        QVERIFY(dialogs.asked[0].buttons & Dialogs::NoPreselected);
        QCOMPARE(parts->rowCount(), 1);
        QCOMPARE(field(w, "edSaldo"), QString("100,00"));
        QTest::keyClick(parts, Qt::Key_F2);
        dialogs.buttonAnswers = {Dialogs::Yes};
        // With everything ticked again, the last part goes too and the balance returns to 110,00.
        QTest::keyClick(parts, Qt::Key_F4);
        QCOMPARE(field(w, "edSaldo"), QString("110,00"));
    });
    checkStillOpen();
}

// A fractional rate is kept: 12,5 % of 110,00 = 13,75.
void AccountSettlementTest::commissionKeepsDecimals()
{
    ScriptedDialogs dialogs;
    t->db().exec("update cadparametros set ComissaoGarcon = 12.5");
    QVERIFY(settle([](TfrmFechamentoCaixa* w) { pay(w, {"DINHEIRO"}); }));
    const Row r = *t->db().first("select * from contasreceber");
    QCOMPARE(r.number("perccomiss"), 12.5);
    QCOMPARE(r.number("vlcomissao"), 13.75);
}

// Releasing the table must touch only table 12's own lines. A planted row on table 77 shares the
// control value and must stay unbilled.
void AccountSettlementTest::tableWithControlIsReleasedOnce()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    // Another account whose order number equals this table's control number keeps its lines.
    db.exec("insert into r000002 (cod_mesa, tipo, controle, numped, faturado, cancelado, total) values "
            "(77, 'C', ?, 999999, 0, 0, 5)",
            {f->controle});
    // Makes sure a real control number was read, so the planted row's match means something.
    QVERIFY(f->controle > 0);
    QVERIFY(settle([](TfrmFechamentoCaixa* w) { pay(w, {"DINHEIRO"}); }));
    QCOMPARE(dialogs.texts(), QStringList{"Mesa liberada com sucesso"});
    checkSettled();
    QCOMPARE(db.first("select faturado from r000002 where cod_mesa = 77")->integer("faturado"), 0);
}

// Without CodProdTxServico, settling adds no order line. With it set to 900, settling adds one
// line for the service, 10,00 as both its quantity and its value.
void AccountSettlementTest::serviceLine()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    const auto lineCount = [&db, this] {
        return db.first("select count(*) n from pedidoitens where numped = ?", {f->numped})->integer("n");
    };
    const qint64 before = lineCount();
    // Not set: no line.
    QVERIFY(settle([](TfrmFechamentoCaixa* w) { pay(w, {"DINHEIRO"}); }));
    QCOMPARE(lineCount(), before);

    // Set: one line carrying the service as quantity and value.
    db.exec("update pedido set faturado = 'N', dtfatura = null, vlliquido = 110");
    db.exec("update r000001 set faturado = 0");
    db.exec("update r000002 set faturado = 0");
    db.exec("delete from contasreceber");
    db.exec("update cadparametros set CodProdTxServico = 900");
    QVERIFY(settle([](TfrmFechamentoCaixa* w) { pay(w, {"DINHEIRO"}); }));
    QCOMPARE(lineCount(), before + 1);
    const Row line = *db.first("select * from pedidoitens where numped = ? and codprod = 900", {f->numped});
    QCOMPARE(line.number("vlliq"), 10.0);
    QCOMPARE(line.number("qt"), 10.0);
}

// With ImpContaRecebimento 'S', F5 prints the bill on demand, and settling prints it once more:
// two in all.
void AccountSettlementTest::billPrintedFirstWhenAsked()
{
    ScriptedDialogs dialogs;
    t->db().exec("update cadparametros set ImpContaRecebimento = 'S'");
    QVERIFY(settle([this](TfrmFechamentoCaixa* w) {
        QTest::keyClick(w->findChild<QComboBox*>("cbFormaPagamento"), Qt::Key_F5);
        QCOMPARE(billsPrinted, 1);
        pay(w, {"DINHEIRO"});
    }));
    QCOMPARE(billsPrinted, 2);
}

void AccountSettlementTest::instalmentsOfAtLeastOneCentavo_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("instalments");
    QTest::addColumn<int>("parts");
    // 0,05 / 12 rounds every share to 0,00.
    QTest::newRow("0,05 in 12 would give 0,00") << "0,05" << 12 << 0;
    // 0,18 / 12 = 0,015, rounded to 0,02. Eleven of those make 0,22, so the last share would be
    // -0,04.
    QTest::newRow("0,18 in 12 would end below zero") << "0,18" << 12 << 0;
    // 0,12 / 12 is exactly 0,01 per share, so all twelve are added.
    QTest::newRow("0,12 in 12") << "0,12" << 12 << 12;
}

void AccountSettlementTest::instalmentsOfAtLeastOneCentavo()
{
    QFETCH(QString, amount);
    QFETCH(int, instalments);
    QFETCH(int, parts);
    ScriptedDialogs dialogs;
    settle([&](TfrmFechamentoCaixa* w) {
        pay(w, {"CARTAO DE CREDITO", amount, instalments});
        QCOMPARE(w->findChild<QTableWidget*>("gridParcelas")->rowCount(), parts);
        // The message appears exactly when the payment was refused.
        QCOMPARE(dialogs.texts().contains("Valor muito pequeno para essa quantidade de parcelas"),
                 parts == 0);
    });
    // The part-paid window never settles, so no receipt is written in any row.
    QCOMPARE(count(t->db(), "contasreceber"), 0);
}

// Two cashiers on one table: the second is told, and gets no window, while the first has it open.
void AccountSettlementTest::oneCashierPerOrder()
{
    ScriptedDialogs dialogs;
    const auto other = t->openClient("caixa2");
    const SettlementHandOver h = f->handOver(t->db());
    bool firstSeen = false;
    bool secondSeen = false;
    // The first window runs modally inside openAccountSettlement, so everything in this test
    // happens in this callback.
    vbt::whenModal<TfrmFechamentoCaixa>([&](TfrmFechamentoCaixa* first) {
        firstSeen = true;
        // The second watcher gives up after 500 ms. secondSeen stays false only if no second
        // window was ever shown.
        vbt::whenModal<TfrmFechamentoCaixa>(
            [&](TfrmFechamentoCaixa* second) {
                secondSeen = true;
                QTest::keyClick(second, Qt::Key_Escape);
            },
            500);
        QVERIFY(!openAccountSettlement(nullptr, *other, f->handOver(*other)));
        pay(first, {"DINHEIRO"});
        QTest::keyClick(first->findChild<QComboBox*>("cbFormaPagamento"), Qt::Key_Escape);
    });
    QVERIFY(openAccountSettlement(nullptr, t->db(), h));
    // 600 ms outlasts the 500 ms watch, so secondSeen is read only after the watcher could have
    // fired.
    QTest::qWait(600); // the second watch runs out
    QVERIFY(firstSeen);
    QVERIFY(!secondSeen);
    QCOMPARE(dialogs.texts(), (QStringList{OrderLock::busyMessage(), "Mesa liberada com sucesso"}));
    checkSettled();
    QCOMPARE(count(t->db(), "contasreceber"), 1);
    // The window let the order go when it closed.
    QVERIFY(OrderLock(*other, f->numped).held());
}

// A workstation that dies with the window open does not keep the table from being settled.
void AccountSettlementTest::lockGoesWithItsWorkstation()
{
    const auto other = t->openClient("caixa2");
    OrderLock held(*other, f->numped);
    QVERIFY(held.held());
    QVERIFY(!OrderLock(t->db(), f->numped).held());
    t->db().exec("KILL ?", {other->connectionId()});
    QTRY_VERIFY(OrderLock(t->db(), f->numped).held());
}

// Each row makes a different statement of the settlement fail: the second receipt, billing the
// order, billing product 2's line, or releasing the account.
void AccountSettlementTest::failureHalfWayWritesNothing_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("second receipt")
        << "BEFORE INSERT ON contasreceber FOR EACH ROW BEGIN IF NEW.parcela = '2' THEN SIGNAL SQLSTATE "
           "'45000' SET MESSAGE_TEXT = 'falha simulada'; END IF; END";
    QTest::newRow("order billed")
        << "BEFORE UPDATE ON pedido FOR EACH ROW BEGIN IF NEW.faturado = 'S' THEN SIGNAL SQLSTATE '45000' "
           "SET MESSAGE_TEXT = 'falha simulada'; END IF; END";
    QTest::newRow("second line billed")
        << "BEFORE UPDATE ON r000002 FOR EACH ROW BEGIN IF NEW.faturado = 1 AND NEW.cod_produto = 2 THEN "
           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'falha simulada'; END IF; END";
    QTest::newRow("account released")
        << "BEFORE UPDATE ON r000001 FOR EACH ROW BEGIN IF NEW.faturado = 1 THEN SIGNAL SQLSTATE '45000' "
           "SET MESSAGE_TEXT = 'falha simulada'; END IF; END";
}

// A statement that fails half-way leaves nothing behind, and Esc again writes the receipts once.
void AccountSettlementTest::failureHalfWayWritesNothing()
{
    QFETCH(QString, failure);
    ScriptedDialogs dialogs;
    Database& db = t->db();
    db.exec("update cadparametros set CodProdTxServico = 900");
    const qint64 orderLines = count(db, "pedidoitens");
    db.exec("CREATE TRIGGER falha " + failure);
    const bool released = settle([&](TfrmFechamentoCaixa* w) {
        pay(w, {"CARTAO DE DEBITO", "60,00"});
        pay(w, {"DINHEIRO"});
        // This first Esc meets the trigger. The window stays open with both parts, shows only the
        // generic error, and leaves nothing written.
        QTest::keyClick(w->findChild<QComboBox*>("cbFormaPagamento"), Qt::Key_Escape);
        // The trigger's own words are for the log, not for the cashier.
        QCOMPARE(dialogs.texts(),
                 QStringList{"O banco de dados recusou a operação, que não foi concluída. Tente "
                             "novamente; se o erro continuar, chame o suporte."});
        QCOMPARE(dialogs.asked[0].title, QString("Erro"));
        QVERIFY(w->isVisible());
        QCOMPARE(w->findChild<QTableWidget*>("gridParcelas")->rowCount(), 2);
        checkNothingWritten();
        QCOMPARE(count(db, "pedidoitens"), orderLines);
        // Dropped from inside the window, so the Esc that settle sends next finds nothing in its
        // way.
        db.exec("DROP TRIGGER falha");
    });
    QVERIFY(released);
    QCOMPARE(dialogs.texts().last(), QString("Mesa liberada com sucesso"));
    checkSettled();
    QStringList rows;
    for (const Row& r : db.select("select parcela, vlliq from contasreceber order by codrec"))
        rows << r.text("parcela") + "/" + shown(r, "vlliq");
    // The retry writes each receipt once: no leftovers from the failed attempt.
    QCOMPARE(rows, (QStringList{"1/60,00", "2/50,00"}));
    QCOMPARE(count(db, "pedidoitens where codprod = 900"), 1);
}

// The total handed over was read before another workstation added a line: the window takes the
// account as it is when it opens.
void AccountSettlementTest::staleTotalIsReadAgainOnOpening()
{
    ScriptedDialogs dialogs;
    const SettlementHandOver h = f->handOver(t->db());
    anotherBeer(*t->openClient("garcom2"));
    QVERIFY(settle(
        [&](TfrmFechamentoCaixa* w) {
            // The cashier is told of the new total at once, and the window shows it in place of
            // the handed-over 110,00.
            QCOMPARE(dialogs.texts(), QStringList{kChanged.arg("121,00")});
            QCOMPARE(field(w, "edVlComanda"), QString("121,00"));
            // Products are now 100,00 + 10,00 = 110,00; with 11,00 of service the account owes
            // 121,00.
            QCOMPARE(field(w, "edVlProdutos"), QString("110,00"));
            QCOMPARE(field(w, "edSaldo"), QString("121,00"));
            pay(w, {"DINHEIRO"});
        },
        h));
    checkSettled();
    QCOMPARE(sum(t->db(), "select sum(vlliq) s from contasreceber where numped = ?", f->numped),
             Money::fromCents(12100));
    // The two fixture lines plus the added beer.
    QCOMPARE(count(t->db(), "r000002 where faturado = 1"), 3);
}

void AccountSettlementTest::accountChangedBeforePaying_data()
{
    QTest::addColumn<bool>("duringWrites");
    QTest::addColumn<QString>("newTotal");
    QTest::addColumn<QString>("rest");
    // A waiter adds a beer while the cashier takes the payment.
    QTest::newRow("while the window is open") << false << "121,00"
                                              << "11,00";
    // ... or in the instant the receipts are being written (without its service yet).
    QTest::newRow("while the receipts are written") << true << "120,00"
                                                    << "10,00";
}

// What the account owes changed after the window opened: the payment is refused with the new total,
// nothing is written, and the line added is never billed without being paid.
void AccountSettlementTest::accountChangedBeforePaying()
{
    QFETCH(bool, duringWrites);
    QFETCH(QString, newTotal);
    QFETCH(QString, rest);
    ScriptedDialogs dialogs;
    Database& db = t->db();
    const auto waiter = t->openClient("garcom2");
    // The trigger fires when the first receipt is inserted and adds an r000002 line and its
    // pedidoitens line, as another station would while this one writes.
    if (duringWrites)
        db.exec("CREATE TRIGGER outra_estacao AFTER INSERT ON contasreceber FOR EACH ROW BEGIN "
                "IF NEW.parcela = '1' THEN "
                "INSERT INTO r000002 (cod_produto, qtde, unitario, total, cod_mesa, tipo, controle, numped, "
                "impresso) VALUES (1, 1, 10, 10, 12, 'M', NEW.numped, NEW.numped, 'O'); "
                "INSERT INTO pedidoitens (numped, codprod, mesa, qt, punit, vlliq, vlcomissao, PkR000002, "
                "TipoMesa) VALUES (NEW.numped, 1, 12, 1, 10, 10, 1, LAST_INSERT_ID(), 'M'); END IF; END");
    QVERIFY(settle([&](TfrmFechamentoCaixa* w) {
        QCOMPARE(field(w, "edVlComanda"), QString("110,00"));
        if (!duringWrites) anotherBeer(*waiter);
        pay(w, {"DINHEIRO"});
        QTest::keyClick(w->findChild<QComboBox*>("cbFormaPagamento"), Qt::Key_Escape);
        QCOMPARE(dialogs.texts(), QStringList{kChanged.arg(newTotal)});
        QVERIFY(w->isVisible());
        QCOMPARE(field(w, "edVlComanda"), newTotal);
        QCOMPARE(field(w, "edSaldo"), rest);
        QCOMPARE(count(db, "contasreceber"), 0);
        QCOMPARE(count(db, "r000002 where faturado <> 0"), 0);
        QCOMPARE(count(db, "r000001 where faturado < 1"), 1);
        QCOMPARE(order(db, f->numped).text("faturado"), QString("N"));
        // Dropped before paying the rest, so the retry is not changed again.
        if (duringWrites) db.exec("DROP TRIGGER outra_estacao");
        // Pays the proposed rest, 11,00 or 10,00. settle's Esc then settles.
        pay(w, {"DINHEIRO"});
    }));
    checkSettled();
    QCOMPARE(fmt::money(sum(db, "select sum(vlliq) s from contasreceber where numped = ?", f->numped)),
             newTotal);
    QCOMPARE(count(db, "r000002 where faturado = 1"), 3);
}

// Another workstation released the account while this window was open: no receipt, no success.
void AccountSettlementTest::settledElsewhereIsNotSettledAgain()
{
    ScriptedDialogs dialogs;
    const auto other = t->openClient("caixa2");
    QVERIFY(!settle([&](TfrmFechamentoCaixa* w) {
        pay(w, {"DINHEIRO"});
        other->exec("update r000001 set faturado = 1 where numped = ?", {f->numped});
        other->exec("update r000002 set faturado = 1 where controle = ?", {f->numped});
        other->exec("update pedido set faturado = 'S', dtfatura = current_date where numped = ?",
                    {f->numped});
    }));
    QCOMPARE(dialogs.texts(), QStringList{OrderLock::closedMessage()});
    QCOMPARE(count(t->db(), "contasreceber"), 0);
    QCOMPARE(count(t->db(), "cadformapag"), 0);
}

// The path the cashier takes: "Encerrar Mesa" on the main window, pay, the table turns green.
void AccountSettlementTest::fromTheMainWindow()
{
    ScriptedDialogs dialogs;
    TestMainWindow window(*t);
    window.show();
    window.desk().refreshTableMap();
    QCOMPARE(window.tableMap().button(kTable)->property("picture").toString(), QString("red"));
    window.desk().tableClicked(window.tableMap().button(kTable));
    QCOMPARE(window.findChild<QLabel*>("lblPedido")->text(), QString::number(f->numped));

    bool seen = false;
    vbt::whenModal<TfrmFechamentoCaixa>([&seen](TfrmFechamentoCaixa* w) {
        seen = true;
        QCOMPARE(w->findChild<QLabel*>("lbMesa")->text(), QString("012"));
        QCOMPARE(field(w, "edVlComanda"), QString("110,00"));
        pay(w, {"CARTAO DE DEBITO", "50,00"});
        pay(w, {"DINHEIRO"});
        QTest::keyClick(w->findChild<QComboBox*>("cbFormaPagamento"), Qt::Key_Escape);
    });
    window.findChild<QPushButton*>("bt_EncerraConsumo")->click();
    QVERIFY(seen);
    QCOMPARE(dialogs.texts(), QStringList{"Mesa liberada com sucesso"});
    checkSettled();
    QCOMPARE(window.tableMap().button(kTable)->property("picture").toString(), QString("green"));
    QCOMPARE(window.findChild<QLabel*>("lb_mesa")->text(), QString("---"));
    QCOMPARE(window.findChild<QLabel*>("lblPedido")->text(), QString("---"));
    QVERIFY(!window.findChild<QWidget*>("pn_mesa")->isEnabled());
}

// The bill printed as the account is paid shows the discount, and asks for what the payments add
// up to; the receipts and the order record the same discount.
void AccountSettlementTest::billAtTheSettlementAddsUp()
{
    ScriptedDialogs dialogs;
    const vbt::PrinterFile printer;
    t->db().exec("update cadparametros set ImpContaRecebimento = 'S'");
    TestMainWindow window(*t);
    window.show();
    window.desk().refreshTableMap();
    window.desk().tableClicked(window.tableMap().button(kTable));
    vbt::whenModal<TfrmFechamentoCaixa>([](TfrmFechamentoCaixa* w) {
        pay(w, {"CARTAO DE DEBITO", "60,00", 1, "10,00"});
        pay(w, {"DINHEIRO"});
        QCOMPARE(field(w, "edSaldo"), QString("0,00"));
        QTest::keyClick(w->findChild<QComboBox*>("cbFormaPagamento"), Qt::Key_Escape);
    });
    window.findChild<QPushButton*>("bt_EncerraConsumo")->click();
    QCOMPARE(dialogs.texts(), QStringList{"Mesa liberada com sucesso"});
    checkSettled();

    const QByteArray bill = printer.printed();
    // Each line is label, dots and value in 48 characters. For example, "(=)TOTAL DOS PRODUTOS"
    // has 21 characters, plus 21 dots, plus "100,00".
    for (const QByteArray& line :
         {"(=)TOTAL DOS PRODUTOS" + QByteArray(21, '.') + "100,00",
          "(+)TAXA DE SERVICO" + QByteArray(25, '.') + "10,00",
          "(-)VALOR DESCONTO" + QByteArray(26, '.') + "10,00",
          "(=)VALOR A RECEBER" + QByteArray(24, '.') + "100,00",
          "CARTAO DE DEBITO" + QByteArray(27, '.') + "60,00", "DINHEIRO" + QByteArray(35, '.') + "40,00"})
        QVERIFY2(bill.contains(line), line.constData());
    Database& db = t->db();
    QCOMPARE(sum(db, "select sum(vldesc) s from contasreceber where numped = ?", f->numped),
             Money::fromCents(1000));
    // The order records the same 10,00 the receipts add up to.
    QCOMPARE(order(db, f->numped).number("vldesconto"), 10.0);
}

// Creates the application and runs the slots. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_MAIN(AccountSettlementTest)
#include "tst_account_settlement.moc"
