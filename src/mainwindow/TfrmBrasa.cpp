/*
 * Builds the main window as a status bar over the account panel and a tab widget of service pages,
 * and connects the pages' and panel's signals to a ServiceDesk that does the account work, mostly
 * inside guarded calls. Three five-second timers drive the refreshes. The map timer runs
 * refreshTick, which tracks whether the database server is away and shows the status-bar alert.
 * The counter timer rebuilds the counter orders unless the server is already away. startUp
 * connects and upgrades the schema; the first show sets the title and runs showSteps, which
 * colours the map and starts the map timer, and fitTo scales the fonts to screens larger than the
 * till area.
 */
#include "mainwindow/TfrmBrasa.h"

#include "backoffice/ui/PayablesWindows.h"
#include "backoffice/ui/RegistersPage.h"
#include "cash/ui/CashSummaryPage.h"
#include "delivery/ui/DeliveryBoardView.h"
#include "delivery/ui/DeliveryPages.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/SchemaUpgrade.h"
#include "foundation/core/Session.h"
#include "foundation/core/Tfrmmodulo.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/MainTimers.h"
#include "foundation/ui/TfrmAtualizacao.h"
#include "foundation/ui/UiGuard.h"
#include "mainscreen/core/MainScreen.h"
#include "mainscreen/core/TableMap.h"
#include "mainscreen/ui/AccountPanel.h"
#include "mainscreen/ui/ComandaGridPage.h"
#include "mainscreen/ui/CounterOrdersPage.h"
#include "mainscreen/ui/ServiceDesk.h"
#include "mainscreen/ui/TableButton.h"
#include "mainscreen/ui/TableMapPage.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace vb {

namespace {
// Shared by all three refresh timers: 5000 ms, the five-second refresh.
constexpr int kTimerInterval = 5000;
// The till screen the window is drawn for: 1366 × 768 less a taskbar.
constexpr QSize kTillArea(1366, 728);
// Status bar height at scale 1.0; applyScale multiplies it, e.g. 25 × 1.5 = 37.5, rounded to 38.
constexpr int kStatusHeight = 25;

// The tab captions are styled, so their size follows the window's scale only through the style.
QString tabStyle(qreal scale)
{
    QString style = QStringLiteral("QTabBar::tab { font-weight: bold; padding: 6px 7px; ");
    // Only scales above 1.0 set a size, so at 1.0 the tabs keep the application font; e.g. a 9pt
    // font at 1.5 gives 13.5pt.
    if (scale > 1.0)
        style += QStringLiteral("font-size: %1pt; ").arg(QApplication::font().pointSizeF() * scale);
    // Closes the rule brace opened in the first literal.
    return style + QLatin1Char('}');
}

// The timer gets its name and interval but is not started; each caller decides when it runs.
QTimer* refreshTimer(const QString& name, QObject* parent)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setInterval(kTimerInterval);
    return timer;
}
} // namespace

TfrmBrasa::TfrmBrasa(Tfrmmodulo& modulo, ConfigLocations where, Credentials credentials, QWidget* parent)
    : QMainWindow(parent)
    , m_modulo(modulo)
    , m_where(std::move(where))
    , m_credentials(std::move(credentials))
{
    setObjectName(QStringLiteral("frmBrasa"));
    setWindowTitle(QStringLiteral("VELTRO - BRASA"));
    // A starting size only; fitTo later sets the geometry from the screen.
    resize(1364, 736);

    // The timers must exist before buildTabs, which hands m_timerMesa to the ServiceDesk host.
    m_timerMesa = refreshTimer(QStringLiteral("timer_mesa_aberta"), this);
    m_timerBalcao = refreshTimer(QStringLiteral("Balcao"), this);
    m_timerApp = refreshTimer(QStringLiteral("tmAPP"), this);

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildStatusBar());
    auto* body = new QHBoxLayout;
    body->setContentsMargins(4, 4, 4, 4);
    // Created before buildTabs, which dereferences m_panel for the ServiceDesk and the panel's
    // connections.
    m_panel = new AccountPanel(m_modulo.Conexao(), central);
    body->addWidget(m_panel);
    body->addWidget(buildTabs(), 1);
    outer->addLayout(body, 1);
    setCentralWidget(central);

    // The map timer is not started here; showSteps starts it after the first colouring.
    connect(m_timerMesa, &QTimer::timeout, this, [this] { refreshTick(); });
    connect(m_timerBalcao, &QTimer::timeout, this, [this] {
        // Only the map's refresh looks for the server while it is away.
        if (m_serverAwaySince.isValid()) return;
        // The guard's callback marks the server away from the current time, as refreshTick does
        // with the time its refresh began.
        QuietWhileServerAway quiet([this] { showServerAway(true, QTime::currentTime()); });
        m_desk->rebuildCounterOrders();
    });
    // The counter and app timers run from construction, unlike the map timer.
    m_timerBalcao->start();
    m_timerApp->start();
    // Hands the stop and restart of all three timers to MainTimers, so code elsewhere can pause
    // the refreshes.
    MainTimers::registerControl([this] { stopTimers(); }, [this] { restartTimers(); });

    auto* sair = new QAction(QStringLiteral("Sair"), this);
    sair->setObjectName(QStringLiteral("Sair1"));
    sair->setShortcut(QKeySequence(Qt::Key_F11));
    // F11 closes the window only while this window is active.
    sair->setShortcutContext(Qt::WindowShortcut);
    connect(sair, &QAction::triggered, this, &QWidget::close);
    addAction(sair);
    // The "Sair" action also appears in the window's right-click menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // F1, F5 and Escape all go to onSpecialKey, which ignores them while a modal window is open.
    for (int key : {int(Qt::Key_F1), int(Qt::Key_F5), int(Qt::Key_Escape)}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, [this, key] { onSpecialKey(key); });
    }

    // A table button's tag is its number; every other button of the window carries 1000.
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        if (!b->property("tag").isValid()) b->setProperty("tag", 1000);

    // Creation steps that need no database.
    m_pages->setTabVisible(Comandas, false);
    // The panel starts empty and its actions disabled.
    m_panel->clear();
    m_panel->enableActions(false);

    // Updates the clock label once a second; the label stays empty until the first tick.
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this,
            [this] { m_lblRelogio->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))); });
    clock->start(1000);
}

QWidget* TfrmBrasa::buildStatusBar()
{
    auto* bar = new QWidget(this);
    // Kept so applyScale can skip the status bar in its font pass and then size the bar and refont
    // its children.
    m_statusBar = bar;
    bar->setObjectName(QStringLiteral("pnStatus"));
    bar->setFixedHeight(kStatusHeight);
    bar->setStyleSheet(
        QStringLiteral("#pnStatus { background: %1; } #pnStatus QLabel { color: %2; }"
                       "#btnLogoff { color: white; background: %3; border: none; padding: 0 10px; }")
            .arg(theme::StatusBar.name(), theme::StatusText.name(), theme::Brand.name()));
    auto* l = new QHBoxLayout(bar);
    l->setContentsMargins(8, 0, 0, 0);
    m_lblVersao = new QLabel(QStringLiteral("Atualizado em ..."), bar);
    m_lblVersao->setObjectName(QStringLiteral("lblVersao"));
    m_lblVersao->setAccessibleDescription(QStringLiteral("Banco de dados em uso"));
    m_lblRelogio = new QLabel(bar);
    m_lblRelogio->setObjectName(QStringLiteral("lblRelogio"));
    m_lblRelogio->setAccessibleDescription(QStringLiteral("Hora atual"));
    // Its caption is replaced through setUserCaption; a click runs the login dialog again.
    m_btnLogoff = actionButton(QStringLiteral("USUÁRIO"), QStringLiteral("btnLogoff"), bar);
    m_btnLogoff->setFixedHeight(kStatusHeight);
    connect(m_btnLogoff, &QPushButton::clicked, this, [this] { runLogin(); });
    m_lblSemConexao = new QLabel(bar);
    m_lblSemConexao->setObjectName(QStringLiteral("lblSemConexao"));
    m_lblSemConexao->setAccessibleDescription(QStringLiteral("Situação da conexão"));
    m_lblSemConexao->setStyleSheet(QStringLiteral("#lblSemConexao { color: white; background: %1; "
                                                  "font-weight: bold; padding: 0 10px; }")
                                       .arg(theme::Alert.name()));
    // Stays hidden until showServerAway reports the server away.
    m_lblSemConexao->hide();
    l->addWidget(m_lblVersao);
    l->addSpacing(16);
    l->addWidget(m_lblSemConexao);
    // The stretch pushes the clock and the user button to the right edge.
    l->addStretch();
    l->addWidget(m_lblRelogio);
    l->addSpacing(12);
    l->addWidget(m_btnLogoff);
    return bar;
}

QWidget* TfrmBrasa::buildTabs()
{
    Database& db = m_modulo.Conexao();
    m_tableMap = new TableMapPage;
    m_comandas = new ComandaGridPage;
    m_counterOrders = new CounterOrdersPage;
    auto* caixa = new QTabWidget;
    caixa->setObjectName(QStringLiteral("pgCaixa"));
    auto* summary = new CashSummaryPage(db);
    attachPayablesSummary(summary, db);
    caixa->addTab(summary, QStringLiteral("RESUMO"));
    caixa->addTab(new RegistersPage(db), QStringLiteral("CADASTROS"));
    caixa->setCurrentIndex(0);

    // The tabs are added in the order of the Page enum (Mesas 0 to Entregadores 8), because
    // setCurrentIndex and setTabVisible are called with enum values as indexes.
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pg_principal"));
    m_pages->addTab(m_tableMap, QStringLiteral("MESAS"));
    m_pages->addTab(m_comandas, QStringLiteral("COMANDAS"));
    m_pages->addTab(m_counterOrders, QStringLiteral("BALCÃO"));
    m_pages->addTab(appOrdersPage(db), QStringLiteral("APLICATIVOS"));
    m_pages->addTab(deliveryControlPage(), QStringLiteral("CONTROLE DE ENTREGAS"));
    m_pages->addTab(deliveryOrdersPage(db), QStringLiteral("DELIVERY"));
    m_pages->addTab(deliveriesPage(), QStringLiteral("ENTREGAS"));
    m_pages->addTab(caixa, QStringLiteral("CAIXA | DIVERSOS"));
    m_pages->addTab(couriersPage(), QStringLiteral("ENTREGADORES"));
    // The scale 1.0 style; applyScale replaces it when the window is scaled.
    m_pages->setStyleSheet(tabStyle(1.0));
    DeliveryBoardHooks boardHooks;
    // The delivery board clears the account panel through this hook.
    boardHooks.clearAccountPanel = [this] { m_panel->clear(); };
    attachDeliveryBoard(m_pages, db, boardHooks);

    ServiceDesk::Host host;
    host.window = this;
    host.mapTimer = m_timerMesa;
    // The desk reaches the window only through these callbacks and the map timer.
    host.showComandas = [this] { m_pages->setCurrentIndex(Comandas); };
    host.counterOrdersShown = [this] {
        // The counter orders count as shown only when the BALCÃO tab is both visible (adaptToUser
        // may hide it) and current.
        return m_pages->isTabVisible(BalcaoPage) && m_pages->currentIndex() == BalcaoPage;
    };
    // After a cancelled account the show steps run again: the map is cleared and recoloured from a
    // new snapshot.
    host.afterCancel = [this] { showSteps(); };
    m_desk = new ServiceDesk(db, *m_panel, *m_tableMap, *m_comandas, *m_counterOrders, std::move(host));

    ServiceDesk* desk = m_desk;
    // run turns an action into a slot that runs it inside guarded; the slots with arguments spell
    // out the same wrap by hand.
    auto run = [](auto action) { return [action] { guarded(action); }; };
    connect(m_tableMap, &TableMapPage::tableClicked, desk,
            [desk](TableButton* b) { guarded([desk, b] { desk->tableClicked(b); }); });
    // The comanda prompt is connected directly, without guarded.
    connect(m_comandas, &ComandaGridPage::promptRequested, desk, &ServiceDesk::openComandaPrompt);
    connect(m_comandas, &ComandaGridPage::joinRequested, desk, run([desk] { desk->joinComandas(); }));
    connect(m_comandas, &ComandaGridPage::cellClicked, desk, [desk](int row, int column) {
        guarded([desk, row, column] { desk->selectComandaCell(row, column); });
    });
    connect(m_counterOrders, &CounterOrdersPage::newOrderRequested, desk,
            run([desk] { desk->newCounterOrder(); }));
    connect(m_counterOrders, &CounterOrdersPage::orderClicked, desk,
            [desk](QPushButton* b) { guarded([desk, b] { desk->selectCounterOrder(b); }); });
    connect(m_panel, &AccountPanel::printRequested, desk, run([desk] { desk->printBill(); }));
    connect(m_panel, &AccountPanel::addRequested, desk, run([desk] { desk->addConsumption(); }));
    connect(m_panel, &AccountPanel::viewRequested, desk, run([desk] { desk->showConsumption(); }));
    connect(m_panel, &AccountPanel::cancelRequested, desk, run([desk] { desk->cancelAccount(); }));
    connect(m_panel, &AccountPanel::closingRequested, desk, run([desk] { desk->sendToClosing(); }));
    // The counter orders show at once when the tab is brought forward, not at the next tick.
    connect(m_pages, &QTabWidget::currentChanged, desk, [this](int page) {
        if (page == BalcaoPage) m_desk->rebuildCounterOrders();
    });
    return m_pages;
}

bool TfrmBrasa::startUp()
{
    // Each failure shows its own message and returns false, so the caller ends the program.
    switch (m_modulo.configureAndConnect(m_where, m_credentials)) {
    case Tfrmmodulo::StartResult::NoConfigFile:
        Dialogs::error(QStringLiteral("Não existe o arquivo de configuração do sistema"));
        return false;
    case Tfrmmodulo::StartResult::ConnectFailed: {
        const Database& db = m_modulo.Conexao();
        // The '\r' separators put the database name and the server on their own lines.
        QString text = QStringLiteral("Não foi possível conectar ao banco de dados.") + QLatin1Char('\r') +
                       db.databaseName() + QLatin1Char('\r') + db.server();
        // The certificate refusal is added only when the module reports one.
        if (const auto why = m_modulo.certificateRefusal()) text += QLatin1Char('\r') + *why;
        Dialogs::warn(text);
        return false;
    }
    case Tfrmmodulo::StartResult::Connected:
        break;
    }
    Database& db = m_modulo.Conexao();
    // The counter tab's refresh would read tables the upgrade may be rebuilding, and wait behind it.
    m_timerBalcao->stop();
    // guarded's result says whether the upgrade ran without failing; the counter timer restarts in
    // either case before the result is checked.
    const bool upgraded = guarded([&db] { TfrmAtualizacao::upgrade(db); });
    m_timerBalcao->start();
    if (!upgraded) return false;
    // The version label shows the database name from here on.
    m_lblVersao->setText(db.databaseName());
    m_pages->setCurrentIndex(Mesas);
    return true;
}

bool TfrmBrasa::runLogin()
{
    // The window is passed as the LoginHost; it is also the dialog's parent only once visible, so
    // a login before the first show has no parent.
    TLogin login(m_modulo.Conexao(), m_credentials, this, isVisible() ? this : nullptr);
    return login.exec() == QDialog::Accepted;
}

void TfrmBrasa::adaptToUser(bool waiter, bool seesAllTabs)
{
    m_panel->adaptToUser(waiter);
    // Every page but Mesas follows seesAllTabs, so a user without it sees only MESAS; this can
    // also show the Comandas tab the constructor hid.
    for (int page :
         {Caixa, Entregadores, Entregas, Delivery, ControleEntregas, Aplicativos, BalcaoPage, Comandas})
        m_pages->setTabVisible(page, seesAllTabs);
}

void TfrmBrasa::setUserCaption(const QString& caption)
{
    m_btnLogoff->setText(caption);
}

void TfrmBrasa::closeProgram()
{
    close();
}

void TfrmBrasa::stopTimers()
{
    m_timerMesa->stop();
    m_timerBalcao->stop();
    m_timerApp->stop();
}

void TfrmBrasa::restartTimers()
{
    // Starts the map timer as well, even if showSteps has not started it yet.
    m_timerMesa->start();
    m_timerBalcao->start();
    m_timerApp->start();
}

void TfrmBrasa::refreshTick()
{
    // A cut network is found out only when the statement gives up, well after it began.
    const QTime began = QTime::currentTime();
    // Set by the guard's callback when the refresh finds the server away.
    bool away = false;
    {
        QuietWhileServerAway quiet([&away] { away = true; });
        m_desk->refreshTableMap();
    }
    showServerAway(away, began);
}

void TfrmBrasa::showServerAway(bool away, const QTime& since)
{
    // Any refresh that reaches the server clears the alert and the recorded time.
    if (!away) {
        m_serverAwaySince = QTime();
        m_lblSemConexao->hide();
        return;
    }
    // The first away moment is kept: if ticks fail from 10:00:05 on, the label keeps showing
    // 10:00:05.
    if (m_serverAwaySince.isValid()) return;
    m_serverAwaySince = since;
    m_lblSemConexao->setText(
        QStringLiteral("SEM CONEXÃO COM O BANCO DE DADOS DESDE %1 - TENTANDO RECONECTAR...")
            .arg(m_serverAwaySince.toString(QStringLiteral("HH:mm:ss"))));
    m_lblSemConexao->show();
}

void TfrmBrasa::onSpecialKey(int key)
{
    // Covers all three keys, so none acts over an open dialog.
    if (QApplication::activeModalWidget()) return;
    switch (key) {
    case Qt::Key_F1:
        m_desk->openTablePrompt();
        break;
    case Qt::Key_F5:
        // F5 runs guarded; F1 and Escape call straight through.
        guarded([this] { m_desk->joinComandas(); });
        break;
    case Qt::Key_Escape:
        m_panel->clear();
        break;
    default:
        break;
    }
}

void TfrmBrasa::showOnScreen()
{
    // Fits to the screen's available area, leaving out the taskbar, before maximizing.
    if (const QScreen* s = screen()) fitTo(s->availableGeometry());
    showMaximized();
}

void TfrmBrasa::fitTo(const QRect& area)
{
    // A till's screen shows the window as drawn; a larger one grows its text with it rather than
    // leaving wide empty margins around small print. A narrower one keeps the text and gives up
    // width in the left column.
    const qreal scale = std::clamp(
        std::min(qreal(area.width()) / kTillArea.width(), qreal(area.height()) / kTillArea.height()), 1.0,
        2.0);
    applyScale(scale);
    fitPanelTo(area.width());
    // The window's minimum follows the panel's new width only once the layouts have heard of it.
    centralWidget()->layout()->activate();
    layout()->activate();
    // The area is applied last, after the minimum width has caught up with the panel.
    setGeometry(area);
}

void TfrmBrasa::applyScale(qreal scale)
{
    // Repeating the current scale does nothing.
    if (qFuzzyCompare(scale, m_scale)) return;
    m_scale = scale;
    QFont base = QApplication::font();
    base.setPointSizeF(base.pointSizeF() * scale);
    setFont(base);
    // Fonts set on a control of their own (the values, the comanda grid) keep their proportion to
    // the rest. The table buttons draw from their own size.
    for (QWidget* w : findChildren<QWidget*>()) {
        // Skips controls that inherit the window font, the table buttons and the status bar, which
        // is refonted below.
        if (!w->testAttribute(Qt::WA_SetFont) || qobject_cast<TableButton*>(w) ||
            m_statusBar->isAncestorOf(w))
            continue;
        // The design size is stored on the first pass, so later scales multiply it and not an
        // already scaled size: 10pt at 1.4 gives 14pt, then at 1.2 gives 12pt, not 16.8pt.
        QVariant design = w->property("designPointSize");
        if (!design.isValid()) {
            design = w->font().pointSizeF();
            w->setProperty("designPointSize", design);
        }
        QFont f = w->font();
        f.setPointSizeF(design.toReal() * scale);
        w->setFont(f);
    }
    // The tab captions follow the scale only through their style.
    m_pages->setStyleSheet(tabStyle(scale));
    // Neither does the styled status bar take the window's font of itself.
    for (QWidget* w : m_statusBar->findChildren<QWidget*>())
        w->setFont(base);
    const int statusHeight = qRound(kStatusHeight * scale);
    m_statusBar->setFixedHeight(statusHeight);
    // The logoff button has its own fixed height and must follow the bar's.
    m_btnLogoff->setFixedHeight(statusHeight);
}

void TfrmBrasa::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Every resize recomputes the left column's width.
    fitPanelTo(width());
}

void TfrmBrasa::fitPanelTo(int windowWidth)
{
    // The left column grows with the window from what its values need; on a till's screen the map
    // keeps the rest, so its buttons are as wide as they can be.
    m_panel->setFixedWidth(std::max(m_panel->minimumSizeHint().width(), windowWidth * 22 / 100));
}

void TfrmBrasa::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The title and show steps run only on the first show.
    if (m_firstShowDone) return;
    m_firstShowDone = true;
    guarded([this] { firstShow(); });
}

void TfrmBrasa::firstShow()
{
    Database& db = m_modulo.Conexao();
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    // The title is built from the server, the database name and the executable's last-modified
    // time.
    setWindowTitle(MainScreen::title(db.server(), db.databaseName(), exe.lastModified()));
    showSteps();
}

void TfrmBrasa::showSteps()
{
    Database& db = m_modulo.Conexao();
    Session& session = Session::current();
    MainScreen screen(db);
    // The print settings are read into the session before anything is drawn.
    screen.readPrintSettings(session);
    m_comandas->clear();
    m_tableMap->unpressAll();
    // The scratch accounts are cleared before the map snapshot is read.
    screen.clearScratchAccounts();
    const MapSnapshot map = TableMap(db).initialColouring();
    // The false marks this colouring as the initial one, not a timer tick.
    m_tableMap->apply(map, false);
    m_comandas->apply(map);
    // The map timer starts only here, so its first refresh follows the initial colouring.
    m_timerMesa->start();
    screen.openCompany(session);
    // The on-show schema rebuild runs last, after the map and company are set up.
    SchemaUpgrade(db).rebuildOnShow();
}

} // namespace vb
