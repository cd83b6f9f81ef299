/*
 * Checks the main window as a whole against a fresh test database: tab order and button captions,
 * its three refresh timers and when they run, the one-time preparation on first show, key
 * shortcuts, which screens a waiter is refused, accessibility names and actions, behaviour while
 * the database server is away, and layout at several screen sizes. init builds the database and a
 * TestMainWindow on it but does not show it, so each test that needs the show-time steps calls
 * show itself. cleanup destroys the window before the database. whenModal callbacks inspect and
 * close each modal window, and the checks after the triggering click see what they recorded.
 */
#include "Accessibility.h"
#include "ModalDriver.h"
#include "PrivateServer.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "TestMainWindow.h"

#include "catalogue/ui/TfrmCadProd.h"
#include "catalogue/ui/TfrmPrecificacao.h"
#include "foundation/core/Session.h"
#include "foundation/ui/TfrmLogSistema.h"
#include "mainscreen/ui/AccountPanel.h"
#include "mainscreen/ui/ServiceDesk.h"
#include "mainscreen/ui/TableButton.h"
#include "mainscreen/ui/TableMapPage.h"
#include "mainwindow/TfrmBrasa.h"
#include "service/core/AccountOpening.h"
#include "service/ui/TfrmMesa.h"
#include "service/ui/Tfrmmesa_abertura.h"
#include "service/ui/TfrmUnirComandas.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace vb;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;
using vbt::TestMainWindow;
using vbt::TestServer;

// Qt Test runs each private slot as a test, with a fresh database and window for every one.
class MainWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void serviceTabsInOrder();
    void buttonsOfLaterWindowsExist();
    void timersRunFromTheirMoment();
    void firstShowPreparesTheDay();
    void logViewerPausesTimersAndRefusesWaiters();
    void keys();
    void f5ReachesHiddenComandasPage();
    void registersOpenForManagersOnly();
    void screenReaderReadsTheWindow();
    void serverAwayShowsOneNoticeAndRecovers();
    void fitsTheScreen_data();
    void fitsTheScreen();

private:
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<TfrmBrasa> window;
};

void MainWindowTest::init()
{
    t = std::make_unique<TestDatabase>();
    // Left hidden, because timersRunFromTheirMoment checks the timers' state before the first
    // show.
    window = std::make_unique<TestMainWindow>(*t);
}

void MainWindowTest::cleanup()
{
    window.reset();
    t.reset();
}

void MainWindowTest::serviceTabsInOrder()
{
    auto* tabs = window->findChild<QTabWidget*>("pg_principal");
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    // Captions in tab index order.
    QCOMPARE(captions, (QStringList{"MESAS", "COMANDAS", "BALCÃO", "APLICATIVOS", "CONTROLE DE ENTREGAS",
                                    "DELIVERY", "ENTREGAS", "CAIXA | DIVERSOS", "ENTREGADORES"}));
    // Hidden until a login shows it.
    QVERIFY(!tabs->isTabVisible(TfrmBrasa::Comandas));
    QVERIFY(tabs->isTabVisible(TfrmBrasa::Mesas));
}

void MainWindowTest::buttonsOfLaterWindowsExist()
{
    // Object names paired with the captions of buttons on windows shown later. They must already
    // exist once the main window is constructed.
    const std::pair<const char*, const char*> expected[] = {
        {"btnImp", "Imprimir"},
        {"btnAdicionar", "Adicionar"},
        {"bt_consumo", "F6 - Consumo"},
        {"bt_cancelar", "Cancelar"},
        {"bt_EncerraConsumo", "Encerrar Mesa"},
        {"bt_comanda", "F5 - Comandas Manuais"},
        {"bt_transf", "Unir Comandas"},
        {"bntInserirBalcao", "Pedido Balcão"},
        {"btnLogSistema", "Log do Sistema"},
        {"AdvGlowButton133", "Configuração da Impressora"},
        {"btnLogoff", "USUÁRIO"},
        {"bt_mesa_001", "001"},
        {"bt_mesa_165", "165"},
    };
    for (const auto& [name, caption] : expected) {
        // Searched as QAbstractButton, so any button type matches the name.
        auto* b = window->findChild<QAbstractButton*>(name);
        QVERIFY2(b, name);
        QCOMPARE(b->text(), QString::fromUtf8(caption));
    }
    // Table buttons run from 001 to 165 and no further.
    QVERIFY(!window->findChild<QAbstractButton*>("bt_mesa_166"));
    QCOMPARE(window->findChild<QTableWidget*>("grid")->columnCount(), 14);
}

void MainWindowTest::timersRunFromTheirMoment()
{
    // All three refresh timers tick every 5000 ms.
    for (QTimer* timer : {window->timerMesaAberta(), window->timerBalcao(), window->timerApp()})
        QCOMPARE(timer->interval(), 5000);
    // Before the first show, only the open-tables timer is idle; the counter and app timers
    // already run.
    QVERIFY(!window->timerMesaAberta()->isActive());
    QVERIFY(window->timerBalcao()->isActive());
    QVERIFY(window->timerApp()->isActive());
    window->show();
    QVERIFY(window->timerMesaAberta()->isActive());
    // stopTimers and restartTimers pause and resume all three together.
    window->stopTimers();
    for (QTimer* timer : {window->timerMesaAberta(), window->timerBalcao(), window->timerApp()})
        QVERIFY(!timer->isActive());
    window->restartTimers();
    for (QTimer* timer : {window->timerMesaAberta(), window->timerBalcao(), window->timerApp()})
        QVERIFY(timer->isActive());
}

// The first show clears r000003, loads the print settings and company, leaves the baixa_estoque
// trigger present and sets a title naming the server, the database and the refresh time. None of
// this raises a message, and a later show does not clear r000003 again.
void MainWindowTest::firstShowPreparesTheDay()
{
    ScriptedDialogs dialogs;
    Database& db = t->db();
    // Two leftover r000003 rows that the first show must delete.
    db.exec("insert into r000003 (controle, tipo) values (1, 'M'), (2, 'C')");
    // A null column count must give the print width of 48, while the font size 11 is taken as
    // stored.
    db.exec("update cadparametros set QtColunasImpressao = null, TamanhoFonte = 11");
    // The trigger is dropped, so the later check shows that the show put it back.
    db.exec("drop trigger baixa_estoque");
    // One company row, so Session's company list must hold exactly one entry.
    db.exec("insert into cadempresa (codempresa, fantasia) values (1, 'BRASA VIVA')");
    window->show();
    QVERIFY(dialogs.asked.isEmpty());
    QCOMPARE(db.first("select count(*) n from r000003")->integer("n"), 0);
    QCOMPARE(Session::current().printWidth, 48);
    QCOMPARE(Session::current().printFontSize, 11);
    QCOMPARE(Session::current().company.size(), size_t(1));
    QVERIFY(db.first("select 1 from information_schema.triggers where trigger_schema = ? and trigger_name = "
                     "'baixa_estoque'",
                     {t->name()}));
    // Expected form: VELTRO - BRASA SERVIDOR EM: HOST | DATABASE - ATUALIZADO EM: dd/mm/yyyy -
    // hh:mm:ss, with host and database upper-cased.
    const QString title = window->windowTitle();
    QVERIFY2(title.startsWith("VELTRO - BRASA SERVIDOR EM: " + TestServer::fromEnvironment().host.toUpper() +
                              " | " + t->name().toUpper() + " - ATUALIZADO EM: "),
             qPrintable(title));
    QVERIFY(QRegularExpression("\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d$").match(title).hasMatch());
    // The show steps run once; a second show does not clear r000003 again.
    db.exec("insert into r000003 (controle, tipo) values (3, 'M')");
    // Hiding and showing again must not repeat the first-show steps.
    window->hide();
    window->show();
    QCOMPARE(db.first("select count(*) n from r000003")->integer("n"), 1);
}

// The log viewer stops all three timers while it is open and restarts them when it closes. A
// waiter gets only the refusal text.
void MainWindowTest::logViewerPausesTimersAndRefusesWaiters()
{
    ScriptedDialogs dialogs;
    window->show();
    bool timersStoppedWhileOpen = false;
    vbt::whenModal<TfrmLogSistema>([&](TfrmLogSistema* viewer) {
        // The state is read inside the callback, while the viewer is still open.
        timersStoppedWhileOpen = !window->timerMesaAberta()->isActive() &&
                                 !window->timerBalcao()->isActive() && !window->timerApp()->isActive();
        viewer->accept();
    });
    QTest::mouseClick(window->findChild<QPushButton*>("btnLogSistema"), Qt::LeftButton);
    QVERIFY(timersStoppedWhileOpen);
    QVERIFY(window->timerMesaAberta()->isActive() && window->timerBalcao()->isActive() &&
            window->timerApp()->isActive());

    // The Session user is now a waiter, so the same click must only show the refusal.
    Session::current().user.waiter = true;
    QTest::mouseClick(window->findChild<QPushButton*>("btnLogSistema"), Qt::LeftButton);
    QCOMPARE(dialogs.texts(),
             QStringList{"Usuário cadastrado como GARÇON, não tem direito sobre essa rotina"});
}

// Esc clears the panel's value fields and disables pn_consumo, F1 opens the MESA prompt, and F11
// hides the window.
void MainWindowTest::keys()
{
    window->show();
    // Key clicks are sent only after the window is active, since they are aimed at it.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto* mesa = window->findChild<QLabel*>("lb_mesa");
    auto* total = window->findChild<QLineEdit*>("ed_total_comanda");
    // Preset values give Esc something to clear.
    mesa->setText("012");
    total->setText("45,00");
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QCOMPARE(mesa->text(), QString("---"));
    QCOMPARE(window->findChild<QLabel*>("lb_funci")->text(), QString("---"));
    QCOMPARE(total->text(), QString());
    QVERIFY(!window->findChild<QWidget*>("pn_consumo")->isEnabled());

    bool prompted = false;
    vbt::whenModal<TfrmMesa>([&prompted](TfrmMesa* prompt) {
        prompted = prompt->windowTitle() == "MESA";
        prompt->reject();
    });
    QTest::keyClick(window.get(), Qt::Key_F1);
    QVERIFY(prompted);

    // The window is activated again after the prompt closes, so F11 reaches it.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F11);
    QVERIFY(!window->isVisible());
}

// F5 reaches the Comandas page even after adaptToUser has hidden its tab: the join dialog opens,
// and the page becomes current and visible.
void MainWindowTest::f5ReachesHiddenComandasPage()
{
    window->adaptToUser(true, false);
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto* tabs = window->findChild<QTabWidget*>("pg_principal");
    QVERIFY(!tabs->isTabVisible(TfrmBrasa::Comandas));
    bool joining = false;
    vbt::whenModal<TfrmUnirComandas>([&](TfrmUnirComandas* w) {
        joining = true;
        w->reject();
    });
    QTest::keyClick(window.get(), Qt::Key_F5);
    QVERIFY(joining);
    QCOMPARE(tabs->currentIndex(), int(TfrmBrasa::Comandas));
    QVERIFY(window->findChild<QWidget*>("tsComandas")->isVisible());
}

// The products and pricing registers open for a non-waiter, and the counter timer pauses while one
// is open. A waiter gets one refusal per button.
void MainWindowTest::registersOpenForManagersOnly()
{
    ScriptedDialogs dialogs;
    window->show();
    QString opened;
    bool paused = false;
    vbt::whenModal<TfrmCadProd>([&](TfrmCadProd* w) {
        opened = w->windowTitle();
        paused = !window->timerBalcao()->isActive();
        w->reject();
    });
    window->findChild<QPushButton*>("btnProdutos")->click();
    QCOMPARE(opened, QString("PRODUTOS"));
    QVERIFY(paused);
    // The timer runs again once the register closes.
    QVERIFY(window->timerBalcao()->isActive());
    vbt::whenModal<TfrmPrecificacao>([&](TfrmPrecificacao* w) {
        opened = w->windowTitle();
        w->reject();
    });
    window->findChild<QPushButton*>("btnPrecificacao")->click();
    QCOMPARE(opened, QString("PRECIFICAÇÃO DE PRODUTOS"));

    Session::current().user.waiter = true;
    window->findChild<QPushButton*>("btnProdutos")->click();
    window->findChild<QPushButton*>("btnPrecificacao")->click();
    QCOMPARE(dialogs.texts(),
             QStringList(2, "Usuário cadastrado como GARÇON, não tem direito sobre essa rotina"));
}

// Every input has an accessible name, and every label outside the listed ones has a description. A
// table button reports its number and its state, and a screen reader's press action opens the
// table as a click does.
void MainWindowTest::screenReaderReadsTheWindow()
{
    ScriptedDialogs dialogs;
    window->show();
    QCOMPARE(vbt::unnamedInputs(window.get()), QStringList());
    // These labels show values rather than captions, so they are left out of the description
    // check.
    QCOMPARE(vbt::undescribedLabels(window.get(), {"lb_mesa", "lb_funci", "lblPedido", "lb_data", "lb_hora",
                                                   "lblUltPedido", "lblVersao", "lblRelogio"}),
             QStringList());

    // A table tells its number and its state, and pressing it opens it as a click does.
    TableButton* seven = window->tableMap().button(7);
    // The name is Mesa plus the three-digit number, and a table with no account reads LIVRE.
    QCOMPARE(vbt::accessibleText(seven), QString("Mesa 007"));
    QCOMPARE(vbt::accessibleText(seven, QAccessible::Description), QString("LIVRE"));
    // Opening an account on table 7, adding one line of 1 × 5 and refreshing the map turns its
    // state to OCUPADA.
    const qint64 numped = AccountOpening(t->db()).findOrCreate(7, AccountKind::Table, "0", "7").order;
    t->db().exec("insert into r000002 (cod_produto, qtde, unitario, total, cod_mesa, tipo, controle, numped) "
                 "values (1, 1, 5, 5, 7, 'M', ?, ?)",
                 {numped, numped});
    window->desk().refreshTableMap();
    QCOMPARE(vbt::accessibleText(seven, QAccessible::Description), QString("OCUPADA"));

    TableButton* nine = window->tableMap().button(9);
    // Table 9 has no account, so pressing it leads to the account-opening dialog.
    QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(nine)->actionInterface();
    QVERIFY(actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    bool asked = false;
    vbt::whenModal<Tfrmmesa_abertura>([&asked](Tfrmmesa_abertura* d) {
        asked = true;
        // Cancelling must leave table 9 green, with picture imgVerde.
        d->cancel();
    });
    actions->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(asked);
    QTRY_COMPARE(nine->property("picture").toString(), QString("imgVerde"));
}

// Runs a window on a private server that is then stopped. The window must show one label notice
// with the time of the loss, keep its timer running and raise no message box, and it must answer a
// table click with one plain message. When the server returns, the window must recover by itself
// and show rows written meanwhile.
void MainWindowTest::serverAwayShowsOneNoticeAndRecovers()
{
    ScriptedDialogs dialogs;
    vbt::PrivateServer server;
    const auto modulo = server.freshDatabase("fora_do_ar");
    // Built directly rather than through TestMainWindow, with empty config locations and the
    // private server's credentials.
    TfrmBrasa w(*modulo, ConfigLocations(QString(), QString()), server.credentials());
    w.show();
    QVERIFY(dialogs.asked.isEmpty());
    // lblSemConexao exists from the start but stays hidden while the connection is up.
    auto* notice = w.findChild<QLabel*>("lblSemConexao");
    QVERIFY(notice);
    QVERIFY(!notice->isVisible());

    // The refresh ticks many times while the server is away: one calm notice, never a box.
    w.timerMesaAberta()->setInterval(50);
    server.stop();
    QTRY_VERIFY(notice->isVisible());
    const QString shown = notice->text();
    QVERIFY2(shown.startsWith("SEM CONEXÃO COM O BANCO DE DADOS DESDE "), qPrintable(shown));
    QTest::qWait(1000);
    QVERIFY(w.timerMesaAberta()->isActive());
    // Later ticks leave the notice text, including its time, unchanged.
    QCOMPARE(notice->text(), shown);
    QVERIFY2(dialogs.asked.isEmpty(), qPrintable(dialogs.texts().join(" | ")));
    // What the cashier asks for meanwhile fails in words a cashier reads.
    TableButton* five = w.tableMap().button(5);
    // The picture before the click, to show that the failed click left it as it was.
    const QString before = five->property("picture").toString();
    QTest::mouseClick(five, Qt::LeftButton);
    QCOMPARE(dialogs.texts(), QStringList{"Sem conexão com o banco de dados. Tente novamente em instantes."});
    // Nothing was opened: the table shows what the database last said of it.
    QCOMPARE(five->property("picture").toString(), before);
    QVERIFY(!five->isChecked());

    // Back by itself, with what was written meanwhile.
    server.start();
    // A second connection, standing for another workstation, writes an account and one line for
    // table 12 on order 500 once the server is back.
    Database other("outra-estacao");
    server.pointAt(other, "fora_do_ar");
    other.connect();
    const qint64 controle =
        other.insert("insert into r000001 (codigo, data, hora, cod_funcionario, Tipo, NumPed) "
                     "values (12, current_date, current_time, 1, 'M', 500)");
    other.exec("insert into r000002 (cod_produto, qtde, unitario, total, cod_mesa, tipo, controle, numped) "
               "values (1, 1, 9, 9, 12, 'M', 500, 500)");
    QVERIFY(controle > 0);
    // Recovery is polled for up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 20000);
    // Table 12 turns red once a refresh reads the rows written by the other connection.
    QTRY_COMPARE(w.tableMap().button(12)->property("picture").toString(), QString("red"));
    // The one message box in the whole test is the one from the table click.
    QCOMPARE(dialogs.asked.size(), 1);
}

void MainWindowTest::fitsTheScreen_data()
{
    // The area a maximised window gets: the screen less a taskbar and a title bar.
    QTest::addColumn<QSize>("area");
    // Each row gives the area a maximised window gets, whether the user is a waiter, and the least
    // pixel size of a table's state word.
    QTest::addColumn<bool>("waiter");
    QTest::addColumn<int>("wordPixels");
    // The word's least size holds without a narrow face too.
    QTest::newRow("1366 × 768") << QSize(1366, 698) << false << 11;
    QTest::newRow("1366 × 768, waiter") << QSize(1366, 698) << true << 11;
    QTest::newRow("1024 × 768") << QSize(1024, 698) << false << 7;
    // The widest area expects a 16 px word.
    QTest::newRow("1920 × 1080") << QSize(1920, 1010) << false << 16;
}

void MainWindowTest::fitsTheScreen()
{
    QFETCH(QSize, area);
    QFETCH(bool, waiter);
    QFETCH(int, wordPixels);
    ScriptedDialogs dialogs;
    // The waiter flag and its opposite are passed as adaptToUser's two flags.
    window->adaptToUser(waiter, !waiter);
    window->fitTo(QRect(QPoint(0, 0), area));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The window must fill the area exactly.
    QCOMPARE(window->size(), area);

    // A widget counts as whole when it is visible, nothing covers any part of it, and its
    // rectangle mapped into the window lies inside the window.
    auto whole = [this](const QWidget* w) {
        return w->isVisible() && w->visibleRegion() == QRegion(w->rect()) &&
               window->rect().contains(QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()));
    };
    for (int n = 1; n <= 165; ++n)
        QVERIFY2(whole(window->tableMap().button(n)), qPrintable(QString("mesa %1").arg(n)));
    // Each key hint label is found by its exact text.
    for (const QString text : {"F11 -Sair", "F1 -Localiza/Lançar Mesa"}) {
        const auto labels = window->findChildren<QLabel*>();
        const auto hint =
            std::find_if(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == text; });
        QVERIFY(hint != labels.end());
        QVERIFY2(whole(*hint), qPrintable(text));
    }
    for (const char* name : {"spQtPessoas", "bt_EncerraConsumo", "ed_total_comanda"})
        QVERIFY2(whole(window->findChild<QWidget*>(name)), name);
    // An account shown: its opening date and time leave every caption of the panel whole.
    window->accountPanel().showOpening(QDate(2026, 12, 31), QTime(23, 59, 59));
    QApplication::processEvents();
    for (const QLabel* label : window->accountPanel().findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            QVERIFY2(label->width() >= label->minimumSizeHint().width(), qPrintable(label->text()));

    // The state word reads from across the counter, on the last table too.
    TableButton* last = window->tableMap().button(165);
    // With the red picture set, the word font must reach the row's least size, and OCUPADA must
    // fit in the button's width less 4 pixels.
    last->setPicture(TablePicture::Red);
    QVERIFY2(last->wordFont().pixelSize() >= wordPixels,
             qPrintable(QString::number(last->wordFont().pixelSize())));
    QVERIFY(QFontMetricsF(last->wordFont()).horizontalAdvance("OCUPADA") <= last->width() - 4);
    // A larger screen grows the text with the buttons.
    const int valuePixels = QFontInfo(window->findChild<QLabel*>("lb_mesa")->font()).pixelSize();
    // The value labels exceed 15 px only on areas wider than 1366: at 1920 they must, and at 1366
    // and 1024 they must not.
    QCOMPARE(valuePixels > 15, area.width() > 1366);
}

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
