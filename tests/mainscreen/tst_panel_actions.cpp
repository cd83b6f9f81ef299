/*
 * Exercises the actions of the main window's account panel on table 12, which has two confirmed
 * lines and waiter ZECA: removing and restoring the service charge, the cover charge, sending to
 * the closing window, cancelling with its log and refusals, refusing a waiter, and printing the
 * bill. Before each test, init creates the database and the Fixture's rows, logs in as CAIXA,
 * shows the window and selects table 12 on the panel as a click would. Several tests open a second
 * client connection that stands for another workstation acting on the same order.
 */
#include "EntryFixtures.h"
#include "ModalDriver.h"
#include "PrinterFile.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "TestMainWindow.h"

#include "cash/core/AccountSettlement.h"
#include "cash/ui/CashWindows.h"
#include "cash/ui/TfrmFechamentoCaixa.h"
#include "foundation/core/Session.h"
#include "mainscreen/core/AccountActions.h"
#include "mainscreen/core/TableMap.h"
#include "mainscreen/ui/AccountPanel.h"
#include "mainwindow/TfrmBrasa.h"
#include "printing/core/ReceiptPrinter.h"
#include "service/core/AccountOpening.h"
#include "service/core/ConsumptionEntry.h"
#include "service/core/OrderLock.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace vb;
using vbt::count;
using vbt::order;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;
using vbt::TestMainWindow;

namespace {
// Table 12 with two lines entered and confirmed, waiter ZECA.
struct Fixture {
    // The order number of the account open last, replaced each time open runs.
    qint64 numped = 0;
    explicit Fixture(Database& db)
    {
        // 10 % service and a cover of 5.5 per person. With the lines below, the subtotal is 50,
        // the service 5 and the total 55.
        db.exec("update cadparametros set ComissaoGarcon = 10, VlCovert = 5.5");
        vbt::addZecaAndTwoProducts(db);
        open(db);
    }

    // Opens table 12 for ZECA and enters two of product 1 and one of product 2. It is called again
    // after a cancel to recreate the account.
    void open(Database& db)
    {
        const EntryAccount a = vbt::openForEntry(db, 12, AccountKind::Table, "3", "ZECA");
        numped = a.ref.order;
        vbt::enterAndClose(db, a, {{"1", 2}, {"2", 1}});
    }
};
} // namespace

// Qt Test runs each private slot as a test, with a fresh database, fixture and shown window for
// every one.
class PanelActionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void serviceComesBackAfterRemoval();
    void coverCharge();
    void sendToClosing();
    void closingHandsOverTheAccountAsItIsNow();
    void cancelWritesTheLogFirst();
    void cancelIsRefused_data();
    void cancelIsRefused();
    void cancelWhileAnotherCashierSettles();
    void waitersAreRefused();
    void billGoesToTheReceiptPrinter();

private:
    void select();
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<Fixture> f;
    std::unique_ptr<TfrmBrasa> window;
};

void PanelActionsTest::init()
{
    t = std::make_unique<TestDatabase>();
    // The Fixture runs before the window is built, so the window starts with its rows.
    f = std::make_unique<Fixture>(t->db());
    Session::current().user = {};
    Session::current().user.loginName = "CAIXA";
    window = std::make_unique<TestMainWindow>(*t);
    window->show();
    // Shows table 12 on the panel before the test body runs.
    select();
}

void PanelActionsTest::cleanup()
{
    window.reset();
    f.reset();
    t.reset();
}

// Table 12 chosen on the panel, as a click on a busy table does.
void PanelActionsTest::select()
{
    AccountPanel& panel = window->accountPanel();
    // Sets the account to table 12 and the fixture's order, reloads to fill the totals, and
    // enables the action buttons.
    panel.setAccount({AccountKind::Table, 12, f->numped});
    panel.reloadAndRecompute();
    panel.enableActions(true);
}

// Removing the service writes 0 to the order (vlliquido 50) and to its lines' commission. Adding
// it back writes 5 to both, so a reload that reads the lines still shows 5,00.
void PanelActionsTest::serviceComesBackAfterRemoval()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    auto* service = window->findChild<QLineEdit*>("edtVlServico");
    // 10 % of the 50 subtotal.
    QCOMPARE(service->text(), QString("5,00"));
    window->findChild<QPushButton*>("btnServicoMenos")->click();
    QCOMPARE(service->text(), QString("0,00"));
    QCOMPARE(order(db, f->numped).number("vlliquido"), 50.0);
    QCOMPARE(db.first("select sum(vlcomissao) s from pedidoitens")->number("s"), 0.0);
    // Adding it back puts it on the order lines too, so the panel's reload keeps it.
    window->findChild<QPushButton*>("brnServicoSoma")->click();
    QCOMPARE(service->text(), QString("5,00"));
    QCOMPARE(order(db, f->numped).number("TaxGarcon"), 5.0);
    QCOMPARE(order(db, f->numped).number("vlliquido"), 55.0);
    QCOMPARE(db.first("select sum(vlcomissao) s from pedidoitens")->number("s"), 5.0);
    window->accountPanel().reloadAndRecompute();
    QCOMPARE(service->text(), QString("5,00"));
    QVERIFY(dialogs.asked.isEmpty());
}

// The cover is 5.5 per person: 4 × 5.5 = 22, making the shown total 55 + 22 = 77.
void PanelActionsTest::coverCharge()
{
    Database& db = t->db();
    auto* people = window->findChild<QSpinBox*>("spQtPessoas");
    people->setValue(4);
    window->findChild<QPushButton*>("btnCovertSoma")->click();
    QCOMPARE(order(db, f->numped).number("TaxCouvert"), 22.0);
    QCOMPARE(order(db, f->numped).integer("QtPessoas"), 4);
    QCOMPARE(window->findChild<QLineEdit*>("edtVlCouvert")->text(), QString("22,00"));
    QCOMPARE(window->findChild<QLineEdit*>("ed_total_comanda")->text(), QString("77,00"));
    // Removing the cover zeroes TaxCouvert but keeps the head count of 4.
    window->findChild<QPushButton*>("btnCovertMenos")->click();
    QCOMPARE(order(db, f->numped).number("TaxCouvert"), 0.0);
    QCOMPARE(order(db, f->numped).integer("QtPessoas"), 4);
    // Nobody counted still charges one person.
    {
        // Signals are blocked, so the spin box's handlers don't react to 0 and the add button
        // alone meets the zero count.
        const QSignalBlocker quiet(people);
        people->setValue(0);
    }
    // With 0 people the cover is one person's 5.5, and the spin box moves to 1.
    window->findChild<QPushButton*>("btnCovertSoma")->click();
    QCOMPARE(order(db, f->numped).number("TaxCouvert"), 5.5);
    QCOMPARE(people->value(), 1);
}

// Encerrar Mesa hands the table, waiter and total to the closing window. Leaving it by Esc with a
// balance still owed gives one message, marks the account MandaConta S, sets HrSaidaCli, writes a
// closing text to Memo1 and gives table 12 the Conta picture.
void PanelActionsTest::sendToClosing()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    // The closing window gets the account as the panel shows it; leaving it unpaid keeps the account.
    QString handedOver;
    vbt::whenModal<TfrmFechamentoCaixa>([&handedOver](TfrmFechamentoCaixa* w) {
        handedOver = w->findChild<QLabel*>("lbMesa")->text() + " " +
                     w->findChild<QLabel*>("lbGarcon")->text() + " " +
                     w->findChild<QLineEdit*>("edVlComanda")->text();
        // Esc closes the closing window without paying.
        QTest::keyClick(w, Qt::Key_Escape);
    });
    window->findChild<QPushButton*>("bt_EncerraConsumo")->click();
    QCOMPARE(handedOver, QString("012 ZECA 55,00"));
    QCOMPARE(dialogs.texts(), QStringList{"A conta não foi encerrada: o saldo a parcelar não está zerado."});
    dialogs.asked.clear();
    const Row account = *db.first("select * from r000001 where codigo = 12");
    QCOMPARE(account.text("MandaConta"), QString("S"));
    QVERIFY(!order(db, f->numped).isNull("HrSaidaCli"));
    QVERIFY(window->findChild<QPlainTextEdit*>("Memo1")->toPlainText().contains("FECHAMENTO DE COMANDA"));
    // A fresh TableMap read shows the Conta picture for table 12.
    QCOMPARE(TableMap(db).refresh().picture(12), TablePicture::Conta);

    // With every line cancelled there is nothing to close.
    db.exec("update r000001 set MandaConta = 'N'");
    db.exec("update r000002 set cancelado = 1");
    window->findChild<QPushButton*>("bt_EncerraConsumo")->click();
    QCOMPARE(dialogs.texts(), QStringList{"Não há consumo para ser encerrado"});
    QCOMPARE(dialogs.asked[0].icon, Dialogs::Icon::Information);
    QCOMPARE(db.first("select MandaConta from r000001")->text("MandaConta"), QString("N"));
}

// Cancelling asks for confirmation. No leaves everything in place. Yes writes one log row with the
// user, the waiter and the value, then deletes the account, lines and order rows. With the log
// table gone, an error is shown and nothing is deleted.
void PanelActionsTest::cancelWritesTheLogFirst()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    // Answers are queued in order for the dialogs that follow.
    dialogs.buttonAnswers << Dialogs::No;
    window->findChild<QPushButton*>("bt_cancelar")->click();
    QCOMPARE(dialogs.asked[0].text, QString("Confirma o cancelamento desta mesa/comanda?"));
    QCOMPARE(dialogs.asked[0].icon, Dialogs::Icon::Warning);
    QCOMPARE(db.first("select count(*) n from r000002")->integer("n"), 2);

    dialogs.buttonAnswers << Dialogs::Yes;
    window->findChild<QPushButton*>("bt_cancelar")->click();
    const Rows log = db.select("select * from log_sistema");
    QCOMPARE(log.size(), size_t(1));
    QCOMPARE(log[0].integer("numped"), f->numped);
    // The log names user CAIXA, waiter ZECA and the 55,00 total, with \r\n breaks between parts.
    QCOMPARE(log[0].text("log"),
             QString("Pedido excluído pelo usuário: CAIXA\r\n. Esse pedido pertencia ao atendente "
                     "ZECA\r\n e era no valor de R$ 55,00"));
    for (const char* table : {"r000001", "r000002", "pedido", "pedidoitens"})
        QCOMPARE(db.first(QString("select count(*) n from ") + table)->integer("n"), 0);
    // Tickets the kitchen may have seen stay as cancellations, for the print agent to weigh.
    QCOMPARE(count(db, "imprimir where not (impressao = 'N' and cancelado = 1)"), 0);
    QCOMPARE(window->findChild<QLabel*>("lblPedido")->text(), QString("---"));
    QCOMPARE(TableMap(db).refresh().picture(12), TablePicture::Green);

    // When the log cannot be written nothing is deleted.
    f->open(db);
    select();
    db.exec("drop table log_sistema");
    dialogs.buttonAnswers << Dialogs::Yes;
    window->findChild<QPushButton*>("bt_cancelar")->click();
    // The error has the title Erro, and both lines are still there.
    QCOMPARE(dialogs.asked.last().title, QString("Erro"));
    QCOMPARE(db.first("select count(*) n from r000002")->integer("n"), 2);
}

// "Encerrar Mesa" hands over the account as the database holds it, not the panel of minutes ago.
void PanelActionsTest::closingHandsOverTheAccountAsItIsNow()
{
    ScriptedDialogs dialogs;
    QCOMPARE(window->findChild<QLineEdit*>("ed_total_comanda")->text(), QString("55,00"));
    const auto other = t->openClient("garcom2");
    // Product 1's extra unit moves the subtotal from 50 to 60.
    vbt::enterAndClose(*other, vbt::openForEntry(*other, 12, AccountKind::Table, "3", "ZECA"), {{"1", 1}});
    QString handedOver;
    vbt::whenModal<TfrmFechamentoCaixa>([&handedOver](TfrmFechamentoCaixa* w) {
        handedOver = w->findChild<QLineEdit*>("edVlComanda")->text();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    window->findChild<QPushButton*>("bt_EncerraConsumo")->click();
    QCOMPARE(handedOver, QString("66,00"));
    // No "changed elsewhere": the total handed over was already the account's.
    QCOMPARE(dialogs.texts(), QStringList{"A conta não foi encerrada: o saldo a parcelar não está zerado."});
}

void PanelActionsTest::cancelIsRefused_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message");
    // The refusal texts come from OrderLock, so the expected messages follow its wording.
    QTest::newRow("settled on another workstation") << "settled" << OrderLock::closedMessage();
    QTest::newRow("advance taken") << "advance"
                                   << "Esta conta tem adiantamento de R$ 40,00 e não pode ser cancelada.";
    // Esc takes the account off the panel: nothing is left to cancel.
    QTest::newRow("panel cleared") << "cleared" << QString();
}

// Cancelling acts on what the database holds: an account settled elsewhere, or one that took an
// advance, is left as it is, and so is everything about it.
void PanelActionsTest::cancelIsRefused()
{
    QFETCH(QString, situation);
    QFETCH(QString, message);
    ScriptedDialogs dialogs;
    Database& db = t->db();
    // Another cashier settles the whole 55,00 in cash on a separate connection, so the order is
    // closed before the cancel.
    if (situation == "settled") {
        db.exec(
            "insert into cadmoeda (codmoeda, moeda, tipo, txadministrativa) values (1, 'DINHEIRO', 'D', 0)");
        const auto other = t->openClient("caixa2");
        // 5500 cents is the 55,00 total.
        AccountSettlement settlement(*other, f->numped, Money::fromCents(5500));
        NewPayment cash;
        cash.method = settlement.methods().front();
        // Paying the full balance lets settle report Settled.
        cash.amount = settlement.totals().balance;
        cash.firstDue = QDate::currentDate();
        settlement.add(cash, cash.amount);
        QCOMPARE(settlement.settle({{AccountKind::Table, 12, f->numped}, "1", 0, "1", "CAIXA2", "1"}).outcome,
                 AccountSettlement::Outcome::Settled);
    } else if (situation == "advance") {
        // An advance of 40 recorded against the order.
        db.exec("insert into adiantamento (numped, valor, moeda, parcela) values (?, 40, 1, 1)", {f->numped});
    } else {
        // Clears the panel, then enables pn_mesa again so the cancel button can be clicked with no
        // account selected.
        window->findChild<QPushButton*>("btnLimpar")->click();
        window->findChild<QWidget*>("pn_mesa")->setEnabled(true);
    }
    // Receivables are counted first, since the refusal must add none.
    const qint64 receipts = count(db, "contasreceber");
    dialogs.buttonAnswers << Dialogs::Yes;
    window->findChild<QPushButton*>("bt_cancelar")->click();
    // With no account, the click asks nothing at all; otherwise the confirmation is followed by
    // the refusal.
    if (message.isEmpty())
        QVERIFY(dialogs.asked.isEmpty());
    else
        QCOMPARE(dialogs.texts(), (QStringList{"Confirma o cancelamento desta mesa/comanda?", message}));
    // Every row must be untouched: no log row, one account, two lines, one order and two order
    // lines still linked to r000002.
    QCOMPARE(count(db, "log_sistema"), 0);
    QCOMPARE(count(db, "r000001"), 1);
    QCOMPARE(count(db, "r000002"), 2);
    QCOMPARE(count(db, "pedido"), 1);
    QCOMPARE(count(db, "pedidoitens where PkR000002 > 0"), 2);
    QCOMPARE(count(db, "contasreceber"), receipts);
}

// While another cashier has the account in the closing window, it cannot be cancelled here.
void PanelActionsTest::cancelWhileAnotherCashierSettles()
{
    // The closing window is opened on the other client. While it is up, a cancel here is refused
    // with busyMessage and deletes nothing. Once it closes, the cancel goes through.
    ScriptedDialogs dialogs;
    Database& db = t->db();
    const auto other = t->openClient("caixa2");
    bool seen = false;
    qint64 lines = 0;
    qint64 logged = 0;
    vbt::whenModal<TfrmFechamentoCaixa>([&](TfrmFechamentoCaixa* w) {
        seen = true;
        // The cancel runs inside the closing window's callback, while that window is open on the
        // order.
        dialogs.buttonAnswers << Dialogs::Yes;
        window->findChild<QPushButton*>("bt_cancelar")->click();
        lines = count(db, "r000002");
        logged = count(db, "log_sistema");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    // Passes the 55,00 total and waiter ZECA and leaves the other fields empty.
    openAccountSettlement(
        nullptr, *other,
        {{AccountKind::Table, 12, f->numped}, {}, {}, {}, Money::fromCents(5500), "ZECA", "1", 0, {}});
    QVERIFY(seen);
    // Only the first two messages are checked: the confirmation and the refusal.
    QCOMPARE(dialogs.texts().mid(0, 2),
             (QStringList{"Confirma o cancelamento desta mesa/comanda?", OrderLock::busyMessage()}));
    QCOMPARE(lines, 2);
    QCOMPARE(logged, 0);
    // Once that window is closed, the account can be cancelled.
    dialogs.asked.clear();
    dialogs.buttonAnswers << Dialogs::Yes;
    window->findChild<QPushButton*>("bt_cancelar")->click();
    QCOMPARE(dialogs.texts(), QStringList{"Confirma o cancelamento desta mesa/comanda?"});
    QCOMPARE(count(db, "r000002"), 0);
    QCOMPARE(count(db, "log_sistema"), 1);
}

// Each of the five buttons is enabled by force and must answer a waiter with the refusal.
// MandaConta stays N, so the closing action did not run.
void PanelActionsTest::waitersAreRefused()
{
    ScriptedDialogs dialogs;
    Session::current().user.waiter = true;
    for (const char* b :
         {"bt_consumo", "bt_cancelar", "bt_EncerraConsumo", "btnServicoMenos", "btnCovertMenos"}) {
        auto* button = window->findChild<QPushButton*>(b);
        button->setEnabled(true);
        button->click();
    }
    QCOMPARE(dialogs.texts(),
             QStringList(5, "Usuário cadastrado como GARÇON, não tem direito sobre essa rotina"));
    QCOMPARE(t->db().first("select MandaConta from r000001")->text("MandaConta"), QString("N"));
    // Cleared here as well, although init also resets the user.
    Session::current().user.waiter = false;
}

// With a PrinterFile in place, printing the bill sends the receipt bytes with no dialog, writes
// the bill into Memo1 and sets HrSaidaCli.
void PanelActionsTest::billGoesToTheReceiptPrinter()
{
    ScriptedDialogs dialogs;
    // Collects what is sent to the receipt printer while this object exists.
    const vbt::PrinterFile printer;
    window->findChild<QPushButton*>("btnImp")->setEnabled(true);
    window->findChild<QPushButton*>("btnImp")->click();
    QVERIFY2(dialogs.asked.isEmpty(), qPrintable(dialogs.texts().join(" | ")));
    const QByteArray bytes = printer.printed();
    // The bytes must start with the first control sequence checked here and contain the second,
    // with the header and the line for 2 of CERVEJA.
    QVERIFY(bytes.startsWith("\x1b@"));
    QVERIFY(bytes.contains("COMANDA ELETRONICA"));
    QVERIFY(bytes.contains("2x CERVEJA"));
    QVERIFY(bytes.contains("\x1dV"));
    const QString plain = window->findChild<QPlainTextEdit*>("Memo1")->toPlainText();
    // In Memo1, the service line is padded with 29 dots before its value, 5,00.
    QVERIFY(plain.contains("TAXA DE SERVICO" + QString(29, '.') + "5,00"));
    // The bill also brought the order's times up to date.
    QVERIFY(!order(t->db(), f->numped).isNull("HrSaidaCli"));
}

QTEST_MAIN(PanelActionsTest)
#include "tst_panel_actions.moc"
