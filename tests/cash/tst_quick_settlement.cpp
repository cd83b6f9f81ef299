/*
 * Exercises TfrmEncerramento, the quick settlement window for a comanda, on a fresh TestDatabase
 * for each test. init seeds waiter ZECA, two products, a cash and a card method and an open
 * comanda 7, and sets the Session's search field and cashier user; cleanup drops the database.
 * Helpers type into the window as a cashier would, and ScriptedDialogs records every message it
 * shows. checkNothingWritten asserts that a refused or abandoned settlement leaves no receipt and
 * keeps the order and its lines unbilled. The totals follow from a 40,00 bill plus 10 % service,
 * and from product "1" adding 10,00 plus 1,00 of service.
 */
#include "EntryFixtures.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "cash/ui/TfrmEncerramento.h"
#include "foundation/core/Formats.h"
#include "foundation/core/Session.h"
#include "service/core/OrderCharges.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

using namespace vb;
using vbt::count;
using vbt::order;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;

namespace {
constexpr qint64 kComanda = 7;
// %1 receives the new total in comma format, e.g. "55,00".
const QString kChanged = QStringLiteral("A conta foi alterada em outra estação. Novo total: R$ %1.");

QString field(QWidget& w, const char* name)
{
    return w.findChild<QLineEdit*>(name)->text();
}

// A product found by what the cashier types, and its quantity saved as Enter saves it.
void enter(TfrmEncerramento& w, const QString& typed)
{
    // Setting the text does not look the product up by itself; lookupProduct and then saveLine do
    // what Enter would.
    w.findChild<QLineEdit*>("ed_produto_codigo")->setText(typed);
    w.lookupProduct();
    w.saveLine();
}

void choose(TfrmEncerramento& w, const QString& method)
{
    auto* box = w.findChild<QComboBox*>("cbMoeda");
    // A text not offered gives -1 from findText, and setCurrentIndex(-1) leaves no method chosen;
    // the "no method" row relies on this.
    box->setCurrentIndex(box->findText(method));
}

// "Valor Pago" typed and left, as the cashier tabs out of it.
void handOver(TfrmEncerramento& w, const QString& paid)
{
    auto* edit = w.findChild<QLineEdit*>("Edit2");
    edit->setFocus();
    edit->setText(paid);
    // setText does not emit editingFinished, so it is emitted by hand to run the window's reaction
    // to leaving the field.
    emit edit->editingFinished();
}
} // namespace

class QuickSettlementTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void settlesWithChange();
    void refused_data();
    void refused();
    void closingWithoutPaymentLeavesItOpen();
    void changedAtAnotherWorkstation();
    void cancelledLineStaysCancelled();

private:
    // Comanda 7 opened for waiter ZECA, in the window, with PICANHA and CERVEJA entered there:
    // 40,00 and 10 % service, 44,00.
    std::unique_ptr<TfrmEncerramento> openWithTwoItems();
    void checkNothingWritten();

    std::unique_ptr<TestDatabase> t;
    EntryAccount account;
};

void QuickSettlementTest::init()
{
    // A new database per test, so rows written by one settlement never reach the next test.
    t = std::make_unique<TestDatabase>();
    Database& db = t->db();
    db.exec("update cadparametros set ComissaoGarcon = 10");
    vbt::addZecaAndTwoProducts(db);
    db.exec("insert into cadmoeda (codmoeda, moeda, tipo, txadministrativa) values (1, 'DINHEIRO', 'D', 0), "
            "(3, 'CARTAO DE CREDITO', 'CC', 2.5)");
    account = vbt::openForEntry(db, kComanda, AccountKind::Comanda, "3", "ZECA");
    // Codes are searched and shown by the products' own reference, which is not their key.
    db.exec("update cadprod set referencia = concat('70', codprod)");
    Session::current().searchFieldName = "REFERENCIA";
    // The user is reset before it is filled, so nothing set elsewhere lingers; userCode "7" comes
    // back as the receipt's codusur.
    Session::current().user = {};
    Session::current().user.loginName = "CAIXA";
    Session::current().user.userCode = "7";
    Session::current().user.cashRegisterCode = "2";
}

void QuickSettlementTest::cleanup()
{
    // The search field is cleared so it does not carry into later tests; windows are already
    // destroyed with their test's locals.
    Session::current().searchFieldName.clear();
    t.reset();
}

std::unique_ptr<TfrmEncerramento> QuickSettlementTest::openWithTwoItems()
{
    // Waiter "3" is the same one the comanda was opened for in init.
    auto w = std::make_unique<TfrmEncerramento>(t->db(), QuickSettlementHandOver{account.ref, "3"});
    w->show();
    // By name: the line is the product found, not the text typed.
    enter(*w, "PICAN");
    enter(*w, "701");
    return w;
}

void QuickSettlementTest::checkNothingWritten()
{
    Database& db = t->db();
    QCOMPARE(count(db, "contasreceber"), 0);
    QCOMPARE(count(db, "cadformapag"), 0);
    QCOMPARE(order(db, account.ref.order).text("faturado"), QString("N"));
    // The comanda's r000001 row must still be open, with faturado below 1.
    QCOMPARE(count(db, "r000001 where codigo = 7 and tipo = 'C' and faturado < 1"), 1);
    QCOMPARE(count(db, "r000002 where faturado <> 0"), 0);
}

void QuickSettlementTest::settlesWithChange()
{
    ScriptedDialogs dialogs;
    auto w = openWithTwoItems();
    Database& db = t->db();
    // Both lines are written for comanda 7, under the order number as controle, as soon as they
    // are entered and before any payment.
    QCOMPARE(count(db, "r000002 where cod_mesa = 7 and tipo = 'C' and cod_produto in (1, 2) and controle = ?",
                   {account.ref.order}),
             2);
    auto* grid = w->findChild<QTableWidget*>("grid_consumo");
    QCOMPARE(grid->rowCount(), 2);
    // The grid shows the reference, not the product key, and product 2 is on the first row.
    QCOMPARE(grid->item(0, 1)->text(), QString("702"));
    QCOMPARE(field(*w, "Edit1"), QString("44,00"));
    QCOMPARE(field(*w, "edtVlParcelado"), QString("44,00"));

    choose(*w, "DINHEIRO");
    QCOMPARE(field(*w, "edtCodMoeda"), QString("1"));
    handOver(*w, "50");
    QCOMPARE(field(*w, "Edit2"), QString("50,00"));
    // Change of 50,00 - 44,00, shown in both change fields.
    QCOMPARE(field(*w, "Edit3"), QString("6,00"));
    QCOMPARE(field(*w, "RzNumericEdit2"), QString("6,00"));

    // Escape in the paid field settles the comanda.
    QTest::keyClick(w->findChild<QLineEdit*>("Edit2"), Qt::Key_Escape);
    QCOMPARE(dialogs.texts(), QStringList{"Baixa Realizada com Sucesso!"});
    QVERIFY(w->settled());
    QVERIFY(!w->isVisible());

    const Row o = order(db, account.ref.order);
    QCOMPARE(o.text("faturado"), QString("S"));
    QCOMPARE(o.date("dtfatura"), QDate::currentDate());
    QCOMPARE(o.number("VlTroco"), 6.0);
    QCOMPARE(o.integer("codmoeda"), 1);
    const Rows receipts = db.select("select * from contasreceber where numped = ?", {account.ref.order});
    QCOMPARE(receipts.size(), size_t(1));
    QCOMPARE(receipts[0].number("vlliq"), 44.0);
    QCOMPARE(receipts[0].text("parcela"), QString("1"));
    QCOMPARE(receipts[0].integer("moeda"), 1);
    // The cashier's userCode from the Session is recorded on the receipt.
    QCOMPARE(receipts[0].integer("codusur"), 7);
    // The order and its receipt agree: service included on both.
    QCOMPARE(o.number("vlliquido"), 44.0);
    QCOMPARE(o.number("TaxGarcon"), 4.0);
    // Settlement bills the comanda's r000001 row and every one of its lines.
    QCOMPARE(count(db, "r000001 where codigo = 7 and tipo = 'C' and faturado < 1"), 0);
    QCOMPARE(count(db, "r000002 where cod_mesa = 7 and faturado < 1"), 0);
    QCOMPARE(count(db, "cadformapag"), 0);
    // What was entered went to the kitchen.
    QCOMPARE(count(db, "imprimir where mesa = 7 and tipo = 'C' and impressao = 'O'"), 0);
}

void QuickSettlementTest::refused_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("message");
    // A paid amount is typed, but no method is chosen.
    QTest::newRow("no method") << ""
                               << "50,00"
                               << "Escolha a forma de pagamento.";
    // One centavo short of the 44,00 due.
    QTest::newRow("too little") << "DINHEIRO"
                                << "43,99"
                                << "O valor pago é menor que o valor a pagar (R$ 44,00).";
    QTest::newRow("not a number") << "DINHEIRO"
                                  << "cinquenta"
                                  << "Valor pago inválido.";
    QTest::newRow("finer than a centavo") << "DINHEIRO"
                                          << "50,001"
                                          << "Valor pago inválido.";
    // A negative amount is rejected as invalid, not compared with the amount due.
    QTest::newRow("negative") << "DINHEIRO"
                              << "-50"
                              << "Valor pago inválido.";
    // 50,00 on a 44,00 bill would mean 6,00 of change on a card.
    QTest::newRow("change on a card") << "CARTAO DE CREDITO"
                                      << "50,00"
                                      << "Troco só pode ser dado em dinheiro.";
}

void QuickSettlementTest::refused()
{
    QFETCH(QString, method);
    QFETCH(QString, paid);
    QFETCH(QString, message);
    ScriptedDialogs dialogs;
    auto w = openWithTwoItems();
    choose(*w, method);
    // Set without editingFinished, so the whole check runs on Escape.
    w->findChild<QLineEdit*>("Edit2")->setText(paid);
    QTest::keyClick(w->findChild<QLineEdit*>("Edit2"), Qt::Key_Escape);
    QCOMPARE(dialogs.texts(), QStringList{message});
    QVERIFY(!w->settled());
    QVERIFY(w->isVisible());
    checkNothingWritten();

    // Put right, the same window settles.
    dialogs.asked.clear();
    choose(*w, "DINHEIRO");
    w->findChild<QLineEdit*>("Edit2")->setText("44,00");
    w->closeWindow();
    QCOMPARE(dialogs.texts(), QStringList{"Baixa Realizada com Sucesso!"});
    // Paying the exact amount leaves no change.
    QCOMPARE(order(t->db(), account.ref.order).number("VlTroco"), 0.0);
}

void QuickSettlementTest::closingWithoutPaymentLeavesItOpen()
{
    {
        // Nothing on it yet: nothing to settle, whatever is typed.
        ScriptedDialogs dialogs;
        // Opened before any item is entered; the hand-over is brace-initialised with the same
        // account and waiter.
        TfrmEncerramento empty(t->db(), {account.ref, "3"});
        empty.show();
        QCOMPARE(field(empty, "Edit1"), QString("0,00"));
        choose(empty, "DINHEIRO");
        empty.findChild<QLineEdit*>("Edit2")->setText("0");
        empty.closeWindow();
        QCOMPARE(dialogs.texts(), QStringList{"Não há consumo a pagar nesta comanda."});
        QVERIFY(!empty.settled());
        checkNothingWritten();
    }
    ScriptedDialogs dialogs;
    auto w = openWithTwoItems();
    choose(*w, "DINHEIRO");
    // Leaving the field empty asks for the amount and keeps the cashier there.
    handOver(*w, "");
    QCOMPARE(dialogs.texts(), QStringList{"Digite o valor pago!"});
    // After the empty-amount warning, closing the window leaves without settling.
    w->closeWindow();
    QVERIFY(!w->settled());
    QVERIFY(!w->isVisible());
    checkNothingWritten();
    // The comanda still owes 44,00, so it can be settled later.
    QCOMPARE(OrderCharges(t->db(), account.ref.order).due(account.ref).total(), Money::fromCents(4400));
}

void QuickSettlementTest::changedAtAnotherWorkstation()
{
    ScriptedDialogs dialogs;
    auto w = openWithTwoItems();
    choose(*w, "DINHEIRO");
    handOver(*w, "60,00");
    // 60,00 - 44,00.
    QCOMPARE(field(*w, "Edit3"), QString("16,00"));

    // A waiter adds a CERVEJA at another workstation while the cashier counts the change.
    auto other = t->openClient("outra-estacao");
    // A second client, with its own connection, enters 1 of product "1" on the same comanda and
    // closes it.
    vbt::enterAndClose(*other, vbt::openForEntry(*other, kComanda, AccountKind::Comanda, "3", "ZECA"),
                       {{"1", 1}});

    // Closing finds a total of 44,00 + 10,00 + 1,00 service = 55,00, writes nothing and reloads:
    // the change becomes 60,00 - 55,00 = 5,00 over 3 lines.
    w->closeWindow();
    QCOMPARE(dialogs.texts(), QStringList{kChanged.arg("55,00")});
    checkNothingWritten();
    QCOMPARE(field(*w, "Edit1"), QString("55,00"));
    QCOMPARE(field(*w, "Edit3"), QString("5,00"));
    QCOMPARE(w->findChild<QTableWidget*>("grid_consumo")->rowCount(), 3);

    dialogs.asked.clear();
    // The second close settles at the reloaded total.
    w->closeWindow();
    QCOMPARE(dialogs.texts(), QStringList{"Baixa Realizada com Sucesso!"});
    QCOMPARE(order(t->db(), account.ref.order).number("VlTroco"), 5.0);
    QCOMPARE(t->db().first("select sum(vlliq) s from contasreceber")->number("s"), 55.0);
}

void QuickSettlementTest::cancelledLineStaysCancelled()
{
    ScriptedDialogs dialogs;
    // The queued Yes answers the cancellation confirmation.
    dialogs.buttonAnswers << Dialogs::Yes;
    auto w = openWithTwoItems();
    auto* grid = w->findChild<QTableWidget*>("grid_consumo");
    // Ticking column 0 marks the first row; F4 in the code field cancels the ticked rows.
    grid->item(0, 0)->setCheckState(Qt::Checked);
    QTest::keyClick(w->findChild<QLineEdit*>("ed_produto_codigo"), Qt::Key_F4);
    QCOMPARE(dialogs.texts(), QStringList{"Confirma o cancelamento do(s) item(s) selecionado(s)?"});
    // The line is kept with cancelado = 1 rather than deleted.
    QCOMPARE(count(t->db(), "r000002 where cod_mesa = 7 and cod_produto = 2 and cancelado = 1"), 1);
    QCOMPARE(grid->rowCount(), 1);
    // What remains is product 1's 10,00 plus 1,00 of service.
    QCOMPARE(field(*w, "Edit1"), QString("11,00"));
}

QTEST_MAIN(QuickSettlementTest)
#include "tst_quick_settlement.moc"
