/*
 * Drives the main window's counter (BALCÃO) tab against a fresh database: creating counter orders
 * with the tab's button, laying out and refreshing their buttons, selecting an order, reopening an
 * order whose account was billed, and the join-comandas button. Before each test, init seeds
 * employee 0 as the counter, employee 12 as a waiter and one product, logs in as CAIXA and shows a
 * TestMainWindow built on that database. cleanup destroys the window before the database it was
 * built from. ScriptedDialogs records every message box asked for, so a test can require that none
 * appeared. Tests shorten the counter timer's interval when they need the periodic rebuild to run.
 */
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "ServiceModals.h"
#include "TestDatabase.h"
#include "TestMainWindow.h"

#include "foundation/core/Session.h"
#include "mainscreen/core/CounterOrders.h"
#include "mainscreen/ui/AccountPanel.h"
#include "mainscreen/ui/CounterOrdersPage.h"
#include "mainscreen/ui/ServiceDesk.h"
#include "mainwindow/TfrmBrasa.h"
#include "service/ui/TfrmLancConsumo.h"
#include "service/ui/Tfrmmesa_abertura.h"
#include "service/ui/TfrmUnirComandas.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace vb;
using vbt::closeEntry;
using vbt::confirmWaiter;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;
using vbt::TestMainWindow;
using vbt::whenModal;

// Qt Test runs each private slot as a test, calling init before and cleanup after every one.
class CounterOrdersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void newOrdersAreConsecutiveAndOpenTheEntry();
    void buttonsTenPerRowWhileTheTabIsShown();
    void buttonsStayWholeOnANarrowScreen();
    void selectingAnOrder();
    void orderWithoutOpenAccountAsksForAWaiter();
    void joinComandasGoesToComandas();

private:
    // The main tab widget; TfrmBrasa page constants such as BalcaoPage and Comandas are its
    // indexes.
    QTabWidget* tabs() { return window->findChild<QTabWidget*>("pg_principal"); }
    QString label(const char* name) { return window->findChild<QLabel*>(name)->text(); }
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<TfrmBrasa> window;
};

void CounterOrdersTest::init()
{
    t = std::make_unique<TestDatabase>();
    // Employee 0 is the counter's own "waiter".
    t->db().exec("set session sql_mode = concat(@@sql_mode, ',NO_AUTO_VALUE_ON_ZERO')");
    // Employee 0's Apelido BALCÃO is what lb_funci shows for a counter order; employee 12, JOAO,
    // is the waiter confirmed when a billed order is reopened.
    t->db().exec("insert into cadfunc (codfunc, nome, Apelido, recebecomissao, ativo) values (0, 'BALCAO', "
                 "'BALCÃO', 'N', 'S'), (12, 'JOAO CARLOS', 'JOAO', 'S', 'S')");
    // Product 1 at 10 each; selectingAnOrder's line of 2 × 10 gives its 20,00 total.
    t->db().exec("insert into cadprod (codprod, descricao, und, punit, excluido) values (1, 'CERVEJA', 'UN', "
                 "10, 'N')");
    // The whole user record is reset, so flags such as waiter set by another test don't carry over
    // on the shared Session.
    Session::current().user = {};
    Session::current().user.loginName = "CAIXA";
    // Built after the seed rows and the login, so the window starts with both.
    window = std::make_unique<TestMainWindow>(*t);
    window->show();
}

void CounterOrdersTest::cleanup()
{
    // The window was built from *t, so it goes first.
    window.reset();
    t.reset();
}

// Presses the new-order button twice. Each press must create an account row and an order row for
// the counter and open the entry with no message. The two order numbers must be consecutive.
void CounterOrdersTest::newOrdersAreConsecutiveAndOpenTheEntry()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    // The new-order button lives on the counter tab.
    tabs()->setCurrentIndex(TfrmBrasa::BalcaoPage);
    auto* newOrder = window->findChild<QPushButton*>("bntInserirBalcao");
    // 0 means no earlier order, so the first press skips the consecutive check.
    qint64 previous = 0;
    for (int press = 0; press < 2; ++press) {
        bool entered = false;
        // Arms entered before the click; the QVERIFY after it requires that the click opened the
        // entry.
        closeEntry(&entered);
        newOrder->click();
        QVERIFY(entered);
        QVERIFY(dialogs.asked.isEmpty());

        // lblPedido holds the new number. If the first press yields 41, the second must yield 42.
        const qint64 numped = label("lblPedido").toLongLong();
        if (previous) QCOMPARE(numped, previous + 1);
        previous = numped;
        // A counter account takes the order number as its codigo, type B and employee 0.
        const Row account = *db.first("select * from r000001 where numped = ?", {numped});
        QCOMPARE(account.integer("codigo"), numped);
        QCOMPARE(account.text("tipo"), QString("B"));
        QCOMPARE(account.integer("cod_funcionario"), 0);
        // The counter order has codcli 1 and mesa 0, and it shares its account's controle.
        const Row order = *db.first("select * from pedido where numped = ?", {numped});
        QCOMPARE(order.integer("codfunc"), 0);
        QCOMPARE(order.integer("codcli"), 1);
        QCOMPARE(order.integer("mesa"), 0);
        QCOMPARE(order.text("tipocomanda"), QString("B"));
        QCOMPARE(order.integer("controle"), account.integer("controle"));

        QCOMPARE(label("lb_mesa"), CounterOrders::caption(numped));
        QCOMPARE(label("lb_funci"), QString("BALCÃO"));
        // The new order becomes the panel's current account, its button stays checked and the
        // table panel is enabled.
        QCOMPARE(window->accountPanel().account()->kind, AccountKind::Counter);
        QVERIFY(newOrder->isChecked());
        QVERIFY(window->findChild<QWidget*>("pn_mesa")->isEnabled());
    }
    // The new orders are on the tab at once.
    QCOMPARE(int(window->counterOrders().orderButtons().size()), 2);
}

// Buttons are built only while the counter tab is current and shown for the user. At the default
// size, ten fit on a row.
void CounterOrdersTest::buttonsTenPerRowWhileTheTabIsShown()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    // Eleven orders are made through CounterOrders directly, so one must wrap to a second row.
    CounterOrders orders(db);
    std::vector<qint64> numbers;
    for (int i = 0; i < 11; ++i)
        numbers.push_back(orders.create());
    // The first order gets a total so its tooltip can be checked in Brazilian format: 1234.5 reads
    // 1.234,50.
    db.exec("update pedido set vlliquido = 1234.5 where numped = ?", {numbers[0]});

    // Another tab in front: nothing is built.
    window->desk().rebuildCounterOrders();
    QVERIFY(window->counterOrders().orderButtons().empty());

    // Making the tab current builds the buttons at once, without waiting for the timer.
    tabs()->setCurrentIndex(TfrmBrasa::BalcaoPage);
    const auto& buttons = window->counterOrders().orderButtons();
    QCOMPARE(int(buttons.size()), 11);
    // Buttons start below the pnBalcao header, at x 1.
    const int top = window->findChild<QWidget*>("pnBalcao")->height();
    // Each button is 75 × 25. Button 9 ends the first row at x 1 + 9 × 75 = 676, and button 10
    // wraps to x 1 one row down, at top + 25.
    QCOMPARE(buttons[0]->geometry(), QRect(1, top, 75, 25));
    QCOMPARE(buttons[9]->geometry(), QRect(1 + 9 * 75, top, 75, 25));
    QCOMPARE(buttons[10]->geometry(), QRect(1, top + 25, 75, 25));
    // Each button's object name is Btn plus its caption.
    QCOMPARE(buttons[0]->objectName(), "Btn" + CounterOrders::caption(numbers[0]));
    QCOMPARE(buttons[0]->text(), CounterOrders::caption(numbers[0]));
    QCOMPARE(buttons[0]->toolTip(), QString("CONSUMO ATÉ O MOMENTO 1.234,50"));
    QCOMPARE(buttons[0]->font().pointSize(), 9);
    QVERIFY(buttons[10]->isVisible());

    // A settled order leaves at the next tick, even with its account row still open.
    db.exec("update pedido set dtfatura = current_date where numped = ?", {numbers[0]});
    // A 10 ms interval brings the next rebuild quickly, and QTRY_COMPARE polls until it has run.
    window->timerBalcao()->setInterval(10);
    QTRY_COMPARE(int(window->counterOrders().orderButtons().size()), 10);
    // The rest move up: the second order takes slot 0, and the eleventh ends the first row.
    QCOMPARE(window->counterOrders().orderButtons()[0]->text(), CounterOrders::caption(numbers[1]));
    QCOMPARE(window->counterOrders().orderButtons()[9]->geometry().topLeft(), QPoint(1 + 9 * 75, top));
    // Counting children named Btn… checks that the settled order's button is gone from the window,
    // not only from the list.
    QCOMPARE(int(window->findChildren<QPushButton*>(QRegularExpression("^Btn")).size()), 10);

    // Tab hidden for this user: the buttons are not rebuilt.
    window->timerBalcao()->stop();
    // Every order is reopened, so a rebuild would show eleven again.
    db.exec("update pedido set dtfatura = null");
    window->adaptToUser(true, false);
    tabs()->setCurrentIndex(TfrmBrasa::BalcaoPage);
    window->desk().rebuildCounterOrders();
    QCOMPARE(int(window->counterOrders().orderButtons().size()), 10);
}

// At 1024 pixels wide, all eleven buttons must lie inside the page, so each row must hold fewer
// than ten.
void CounterOrdersTest::buttonsStayWholeOnANarrowScreen()
{
    ScriptedDialogs dialogs;
    CounterOrders orders(t->db());
    for (int i = 0; i < 11; ++i)
        orders.create();
    window->fitTo(QRect(0, 0, 1024, 698));
    tabs()->setCurrentIndex(TfrmBrasa::BalcaoPage);
    const auto& buttons = window->counterOrders().orderButtons();
    QCOMPARE(int(buttons.size()), 11);
    // The page's own rectangle, in the same coordinates as the buttons' geometry.
    const QRect page = window->counterOrders().rect();
    for (const QPushButton* b : buttons)
        QVERIFY2(page.contains(b->geometry()), qPrintable(b->text()));
    // Fewer to a row, and the rows close up again when the window is wide.
    QCOMPARE(buttons[9]->x(), 1);
    window->fitTo(QRect(0, 0, 1366, 698));
    // processEvents lets the resize reach the page, so its layout is redone before the check.
    QApplication::processEvents();
    // Back at 1366, button 9 returns to the end of the first row, level with button 0.
    QCOMPARE(buttons[9]->geometry().topLeft(), QPoint(1 + 9 * 75, buttons[0]->y()));
}

// Clicking an order that has consumption only shows it. Clicking one without consumption goes
// straight to the entry, and no message appears.
void CounterOrdersTest::selectingAnOrder()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    CounterOrders orders(db);
    const qint64 empty = orders.create();
    const qint64 served = orders.create();
    // One line of product 1 (2 × 10 = 20) goes on the second order. cod_mesa, controle and numped
    // all take the order number, as they do on a counter account.
    db.exec("insert into r000002 (cod_mesa, tipo, controle, numped, cod_produto, qtde, unitario, total, "
            "faturado, "
            "cancelado) values (?, 'B', ?, ?, 1, 2, 10, 20, 0, 0)",
            {served, served, served});
    // The line is copied into pedidoitens and linked back to its r000002 row by PkR000002.
    db.exec("insert into pedidoitens (numped, codprod, qt, punit, vlliq, mesa, TipoMesa, PkR000002) "
            "select numped, cod_produto, qtde, unitario, total, cod_mesa, tipo, codigo from r000002");
    tabs()->setCurrentIndex(TfrmBrasa::BalcaoPage);

    // With consumption: shown, no entry.
    bool entered = false;
    closeEntry(&entered, 200);
    window->counterOrders().orderButtons()[1]->click();
    QCOMPARE(label("lblPedido"), QString::number(served));
    QCOMPARE(label("lb_mesa"), CounterOrders::caption(served));
    QCOMPARE(label("lb_funci"), QString("BALCÃO"));
    // The total comes from the single line inserted above: 20,00.
    QCOMPARE(window->findChild<QLineEdit*>("ed_total_comanda")->text(), QString("20,00"));
    QVERIFY(window->counterOrders().orderButtons()[1]->isChecked());
    // The wait gives an entry opened by mistake time to set the flag before it is checked.
    QTest::qWait(300);
    QVERIFY(!entered);

    // Without: straight into the entry.
    closeEntry(&entered);
    window->counterOrders().orderButtons()[0]->click();
    QVERIFY(entered);
    QCOMPARE(label("lblPedido"), QString::number(empty));
    // Selecting order 0 unchecks order 1, so only one button is checked at a time.
    QVERIFY(!window->counterOrders().orderButtons()[1]->isChecked());
    QVERIFY(dialogs.asked.isEmpty());
}

// Clicking an order whose only account is billed (faturado = 1) asks for a waiter through
// Tfrmmesa_abertura. Cancelling changes nothing. Confirming waiter 12 opens a new account whose
// codigo is the order number.
void CounterOrdersTest::orderWithoutOpenAccountAsksForAWaiter()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    const qint64 numped = CounterOrders(db).create();
    // The only account row is marked billed, so the order has no open account.
    db.exec("update r000001 set faturado = 1");
    tabs()->setCurrentIndex(TfrmBrasa::BalcaoPage);
    // The pointer is kept so the test can check that this same object survives the dialog.
    QPushButton* button = window->counterOrders().orderButtons()[0];

    // The counter tick keeps running while the waiter dialog is open; the button must outlive it.
    window->timerBalcao()->setInterval(10);
    // Waiting 100 ms inside the dialog lets the 10 ms timer tick several times while it is open.
    // The dialog is then cancelled.
    whenModal<Tfrmmesa_abertura>([](Tfrmmesa_abertura* d) {
        QTest::qWait(100);
        d->findChild<QPushButton*>("bt_cancelar")->click();
    });
    button->click();
    // The ticks during the dialog must not have replaced this button.
    QCOMPARE(window->counterOrders().orderButtons()[0], button);
    // imgVerde, the cleared lblPedido and the single account row show that nothing was opened.
    QCOMPARE(button->property("picture").toString(), QString("imgVerde"));
    QCOMPARE(label("lblPedido"), QString("---"));
    QCOMPARE(db.first("select count(*) n from r000001")->integer("n"), 1);
    // With the timer stopped, one explicit rebuild runs, and the button is taken again from its
    // result.
    window->timerBalcao()->stop();
    window->desk().rebuildCounterOrders();
    button = window->counterOrders().orderButtons()[0];

    // The next waiter dialog is scripted to confirm employee 12.
    confirmWaiter("12");
    bool entered = false;
    closeEntry(&entered);
    button->click();
    QVERIFY(entered);
    // faturado < 1 picks the newly opened account and skips the billed one.
    const Row account = *db.first("select * from r000001 where faturado < 1");
    QCOMPARE(account.integer("codigo"), numped);
    QCOMPARE(account.integer("cod_funcionario"), 12);
    QCOMPARE(account.text("tipo"), QString("B"));
    const Row order = *db.first("select * from pedido where numped = ?", {account.integer("numped")});
    QCOMPARE(order.integer("codfunc"), 12);
    // The reopened order now carries waiter 12 and its own number as mesa.
    QCOMPARE(order.integer("mesa"), numped);
    QCOMPARE(label("lblPedido"), QString::number(account.integer("numped")));
    // lb_funci shows JOAO, employee 12's Apelido from the seed rows.
    QCOMPARE(label("lb_funci"), QString("JOAO"));
}

// Unir Comandas must have switched to the Comandas tab by the time its dialog is up, so the
// handler records the current tab from inside the dialog.
void CounterOrdersTest::joinComandasGoesToComandas()
{
    // The value stays -1 if the dialog never opened, which fails the comparison.
    int tab = -1;
    vbt::whenModal<vb::TfrmUnirComandas>([&](vb::TfrmUnirComandas* w) {
        tab = tabs()->currentIndex();
        w->reject();
    });
    window->findChild<QPushButton*>("bt_transf")->click();
    QCOMPARE(tab, int(TfrmBrasa::Comandas));
}

QTEST_MAIN(CounterOrdersTest)
#include "tst_counter_orders.moc"
