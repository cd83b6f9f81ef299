/*
 * The main service window: it builds the status bar, the left column with the quick entry, the
 * consumption views and the account panel, and the service tabs, and then runs the service work
 * against m_modulo's database. The account every action works on is named by the panel's m_lbMesa
 * and m_lblPedido texts together with Session::current().account.type, through panelAccount and
 * reloadAccount, so each selection path sets these before it reloads. Three five-second timers
 * run, and the table-map timer is stopped around its own refresh and around the views it opens.
 * startUp connects before the window is shown, and the first show then runs showSteps, which
 * colours the map and starts the map timer.
 */
#include "mainscreen/ui/TfrmBrasa.h"

#include "cash/ui/AccountSettlement.h"
#include "catalogue/ui/CatalogueWindows.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/core/LoginService.h"
#include "foundation/core/SchemaUpgrade.h"
#include "foundation/core/Session.h"
#include "foundation/core/SystemLog.h"
#include "foundation/core/TextRules.h"
#include "foundation/core/Tfrmmodulo.h"
#include "foundation/ui/Fields.h"
#include "foundation/ui/MainTimers.h"
#include "foundation/ui/TfrmLogSistema.h"
#include "foundation/ui/UiGuard.h"
#include "mainscreen/core/AccountActions.h"
#include "mainscreen/core/AccountReload.h"
#include "mainscreen/core/CounterOrders.h"
#include "mainscreen/core/MainScreen.h"
#include "mainscreen/ui/TableButton.h"
#include "printing/core/Bill.h"
#include "printing/core/ReceiptPrinter.h"
#include "printing/ui/PrinterConfigPanel.h"
#include "service/core/AccountOpening.h"
#include "service/ui/AccountView.h"
#include "service/ui/ConsumptionEntry.h"
#include "service/ui/JoinComandas.h"
#include "service/ui/TfrmComanda.h"
#include "service/ui/TfrmMesa.h"
#include "service/ui/Tfrmmesa_abertura.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vb {

namespace {
// Five seconds in milliseconds, shared by the table-map, counter-order and app timers.
constexpr int kTimerInterval = 5000;
// The "tag" property of every push button made by button(), which keeps them apart from the table
// buttons, whose tag is their table number.
constexpr int kOtherButtonTag = 1000;
const char* const kTag = "tag";
} // namespace

// The whole widget tree is built first, then the timers, the shortcuts and the steps that need no
// database. The connection is made later by startUp, so nothing here reads from the database.
TfrmBrasa::TfrmBrasa(Tfrmmodulo& modulo, ConfigLocations where, Credentials credentials, QWidget* parent)
    : QMainWindow(parent)
    , m_modulo(modulo)
    , m_where(std::move(where))
    , m_credentials(std::move(credentials))
{
    setObjectName(QStringLiteral("frmBrasa"));
    setWindowTitle(QStringLiteral("VELTRO - BRASA"));
    resize(1364, 736);

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildStatusBar());
    auto* body = new QHBoxLayout;
    body->setContentsMargins(4, 4, 4, 4);
    body->addWidget(buildLeftColumn());
    // A stretch of 1 gives the service tabs all the width left beside the left column, which is
    // fixed at 372 pixels.
    body->addWidget(buildServiceTabs(), 1);
    outer->addLayout(body, 1);
    setCentralWidget(central);

    // This timer is not started here: showSteps starts it once the map has had its first
    // colouring.
    m_timerMesa = new QTimer(this);
    m_timerMesa->setObjectName(QStringLiteral("timer_mesa_aberta"));
    m_timerMesa->setInterval(kTimerInterval);
    connect(m_timerMesa, &QTimer::timeout, this, &TfrmBrasa::refreshTableMap);
    m_timerBalcao = new QTimer(this);
    m_timerBalcao->setObjectName(QStringLiteral("Balcao"));
    m_timerBalcao->setInterval(kTimerInterval);
    // rebuildCounterOrders returns at once unless the BALCÃO tab is visible and in front, so this
    // timer can run from the start.
    connect(m_timerBalcao, &QTimer::timeout, this, &TfrmBrasa::rebuildCounterOrders);
    m_timerBalcao->start();
    m_timerApp = new QTimer(this);
    m_timerApp->setObjectName(QStringLiteral("tmAPP"));
    m_timerApp->setInterval(kTimerInterval);
    m_timerApp->start();
    // Gives MainTimers the means to stop and restart all three of this window's timers.
    MainTimers::registerControl([this] { stopTimers(); }, [this] { restartTimers(); });

    auto* sair = new QAction(QStringLiteral("Sair"), this);
    sair->setObjectName(QStringLiteral("Sair1"));
    sair->setShortcut(QKeySequence(Qt::Key_F11));
    sair->setShortcutContext(Qt::WindowShortcut);
    connect(sair, &QAction::triggered, this, &QWidget::close);
    addAction(sair);
    // Actions added to the window, here the F11 "Sair", also appear in its right-click menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // F1, F5 and Escape all go through onSpecialKey, which ignores them while a modal dialog is
    // open.
    for (int key : {int(Qt::Key_F1), int(Qt::Key_F5), int(Qt::Key_Escape)}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, [this, key] { onSpecialKey(key); });
    }

    // Creation steps that need no database.
    m_pages->setTabVisible(Comandas, false);
    // The "Detalhado" consumption view and the "RESUMO" cash page are the ones in front at the
    // start.
    m_consumptionViews->setCurrentIndex(0);
    m_caixaPages->setCurrentIndex(0);
    // setDates finds its date fields by object name, so it has to run after the pages that hold
    // them are built.
    setDates();
    // The panel starts empty, with its actions disabled and "---" as the order, until an account
    // is chosen.
    clearAccountPanel();
    m_pnMesa->setEnabled(false);
    m_lblPedido->setText(QStringLiteral("---"));

    // Updates the status-bar clock once a second with the local time.
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this,
            [this] { m_lblRelogio->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))); });
    clock->start(1000);
}

// Every push button of the window is made here. Each is tagged with kOtherButtonTag, is not an
// auto-default button, and takes no keyboard focus, so clicking one leaves the focus where it was.
QPushButton* TfrmBrasa::button(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setProperty(kTag, kOtherButtonTag);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Date fields with a calendar popup, shown as day/month/year.
QDateEdit* TfrmBrasa::dateField(const QString& name, QWidget* parent)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

// The top strip holds the database name (set by startUp), the clock, and the user button, which
// runs the login again.
QWidget* TfrmBrasa::buildStatusBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnStatus"));
    bar->setFixedHeight(25);
    bar->setStyleSheet(
        QStringLiteral("#pnStatus { background: #3b1a12; } #pnStatus QLabel { color: #f5e6c8; }"
                       "#btnLogoff { color: white; background: #7a1f12; border: none; padding: 0 10px; }"));
    auto* l = new QHBoxLayout(bar);
    l->setContentsMargins(8, 0, 0, 0);
    m_lblVersao = new QLabel(QStringLiteral("Atualizado em ..."), bar);
    m_lblVersao->setObjectName(QStringLiteral("lblVersao"));
    m_lblRelogio = new QLabel(bar);
    m_lblRelogio->setObjectName(QStringLiteral("lblRelogio"));
    m_btnLogoff = button(QStringLiteral("USUÁRIO"), QStringLiteral("btnLogoff"), bar);
    m_btnLogoff->setFixedHeight(25);
    connect(m_btnLogoff, &QPushButton::clicked, this, [this] { runLogin(); });
    l->addWidget(m_lblVersao);
    l->addStretch();
    l->addWidget(m_lblRelogio);
    l->addSpacing(12);
    l->addWidget(m_btnLogoff);
    return bar;
}

// The fixed-width left column, from top to bottom: the quick entry, the two consumption views, the
// account panel, the hidden memo and the key legend.
QWidget* TfrmBrasa::buildLeftColumn()
{
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("pnEsquerdo"));
    column->setFixedWidth(372);
    auto* l = new QVBoxLayout(column);
    l->setContentsMargins(0, 0, 0, 0);

    // Quick entry
    m_pnConsumo = new QGroupBox(column);
    m_pnConsumo->setObjectName(QStringLiteral("pn_consumo"));
    m_pnConsumo->setFixedHeight(109);
    auto* q = new QGridLayout(m_pnConsumo);
    m_btnImp = button(QStringLiteral("Imprimir"), QStringLiteral("btnImp"), m_pnConsumo);
    // The quick-entry actions run through guarded, like the other database actions of this window.
    connect(m_btnImp, &QPushButton::clicked, this, [this] { guarded([this] { printBill(); }); });
    q->addWidget(m_btnImp, 0, 0);
    auto* adicionar = button(QStringLiteral("Adicionar"), QStringLiteral("btnAdicionar"), m_pnConsumo);
    connect(adicionar, &QPushButton::clicked, this, [this] { guarded([this] { addConsumption(); }); });
    q->addWidget(adicionar, 0, 1);
    q->addWidget(new QLabel(QStringLiteral("Hora último pedido:"), m_pnConsumo), 1, 0);
    m_lblUltPedido = new QLabel(m_pnConsumo);
    m_lblUltPedido->setObjectName(QStringLiteral("lblUltPedido"));
    q->addWidget(m_lblUltPedido, 1, 1);
    auto* limpar = button(QStringLiteral("[ESC] Limpar"), QStringLiteral("btnLimpar"), m_pnConsumo);
    connect(limpar, &QPushButton::clicked, this, &TfrmBrasa::clearAccountPanel);
    q->addWidget(limpar, 2, 0, 1, 2);
    l->addWidget(m_pnConsumo);

    // Consumption views
    m_consumptionViews = new QTabWidget(column);
    m_consumptionViews->setObjectName(QStringLiteral("pgConsumo"));
    m_consumptionViews->setFixedHeight(302);
    m_gridConsumo = new QTreeWidget(m_consumptionViews);
    m_gridConsumo->setObjectName(QStringLiteral("grid_consumo"));
    m_gridConsumo->setHeaderLabels({QStringLiteral("CÓD."), QStringLiteral("PRODUTO"), QStringLiteral("QTDE"),
                                    QStringLiteral("PREÇO"), QStringLiteral("TOTAL")});
    m_gridConsumo->setRootIsDecorated(true);
    // Line key, account number, pizza group and size travel with each row without being shown.
    m_gridConsumo->setColumnCount(9);
    for (int c = 5; c < 9; ++c)
        m_gridConsumo->setColumnHidden(c, true);
    // Only the product column stretches; the code, quantity, price and total columns keep the
    // fixed widths set just below.
    m_gridConsumo->header()->setStretchLastSection(false);
    m_gridConsumo->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    for (const auto& [column, width] : {std::pair{0, 46}, {2, 56}, {3, 62}, {4, 62}})
        m_gridConsumo->setColumnWidth(column, width);
    m_consumptionViews->addTab(m_gridConsumo, QStringLiteral("Detalhado"));
    // The "Sintético" view has one read-only row per product summary that reloadAccount receives,
    // in five columns.
    m_dbGrid5 = new QTableWidget(0, 5, m_consumptionViews);
    m_dbGrid5->setObjectName(QStringLiteral("DBGrid5"));
    m_dbGrid5->setHorizontalHeaderLabels({QStringLiteral("CÓDIGO"), QStringLiteral("PRODUTO"),
                                          QStringLiteral("QTDE"), QStringLiteral("PREÇO"),
                                          QStringLiteral("TOTAL")});
    m_dbGrid5->verticalHeader()->hide();
    m_dbGrid5->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dbGrid5->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    for (const auto& [column, width] : {std::pair{0, 46}, {2, 56}, {3, 62}, {4, 62}})
        m_dbGrid5->setColumnWidth(column, width);
    m_consumptionViews->addTab(m_dbGrid5, QStringLiteral("Sintético"));
    l->addWidget(m_consumptionViews);

    // Account panel
    auto* panel = new QGroupBox(column);
    panel->setObjectName(QStringLiteral("pnConta"));
    auto* f = new QGridLayout(panel);
    // Bold 11-point labels for what identifies the account: table or comanda, waiter, order, and
    // opening date and time.
    auto label = [panel](const QString& name) {
        auto* lb = new QLabel(panel);
        lb->setObjectName(name);
        lb->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11pt;"));
        return lb;
    };
    auto value = [panel](const QString& name) { return valueField(name, panel); };
    m_lbMesa = label(QStringLiteral("lb_mesa"));
    m_lbFunci = label(QStringLiteral("lb_funci"));
    m_lbFunciCaption = new QLabel(QStringLiteral("Garçon/Atend.:"), panel);
    m_lbFunciCaption->setObjectName(QStringLiteral("lbGarcon"));
    m_lblPedido = label(QStringLiteral("lblPedido"));
    m_lbData = label(QStringLiteral("lb_data"));
    m_lbHora = label(QStringLiteral("lb_hora"));
    // r counts grid rows as each line is added, so the panel's row order follows the order of the
    // calls below.
    int r = 0;
    f->addWidget(new QLabel(QStringLiteral("Mesa/Comanda:"), panel), r, 0);
    f->addWidget(m_lbMesa, r++, 1, 1, 2);
    f->addWidget(m_lbFunciCaption, r, 0);
    f->addWidget(m_lbFunci, r++, 1, 1, 2);
    f->addWidget(new QLabel(QStringLiteral("Pedido:"), panel), r, 0);
    f->addWidget(m_lblPedido, r++, 1, 1, 2);
    f->addWidget(new QLabel(QStringLiteral("Abertura"), panel), r, 0);
    f->addWidget(m_lbData, r, 1);
    f->addWidget(m_lbHora, r++, 2);

    m_edtVlProdutos = value(QStringLiteral("edtVlProdutos"));
    m_edtVlServico = value(QStringLiteral("edtVlServico"));
    m_edtVlCouvert = value(QStringLiteral("edtVlCouvert"));
    m_edtVlComplementos = value(QStringLiteral("edtvlComplementos"));
    m_edTotalComanda = value(QStringLiteral("ed_total_comanda"));
    m_edTotalComanda->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt;"));
    auto* servicoSoma = button(QStringLiteral("+"), QStringLiteral("brnServicoSoma"), panel);
    auto* servicoMenos = button(QStringLiteral("−"), QStringLiteral("btnServicoMenos"), panel);
    auto* covertSoma = button(QStringLiteral("+"), QStringLiteral("btnCovertSoma"), panel);
    auto* covertMenos = button(QStringLiteral("−"), QStringLiteral("btnCovertMenos"), panel);
    // These four are the service and cover buttons that adaptToUser disables for waiters.
    m_serviceButtons = {servicoSoma, servicoMenos, covertSoma, covertMenos};
    for (QPushButton* b : m_serviceButtons)
        b->setFixedWidth(32);
    // Puts the caption in column 0 and the value in column 1, and optional plus and minus buttons
    // in column 2, then moves r to the next row.
    auto row = [&](const QString& caption, QLineEdit* edit, QPushButton* plus = nullptr,
                   QPushButton* minus = nullptr) {
        f->addWidget(new QLabel(caption, panel), r, 0);
        f->addWidget(edit, r, 1);
        auto* pm = new QHBoxLayout;
        if (plus) pm->addWidget(plus);
        if (minus) pm->addWidget(minus);
        pm->addStretch();
        f->addLayout(pm, r++, 2);
    };
    row(QStringLiteral("Valor do Produtos:"), m_edtVlProdutos);
    row(QStringLiteral("Taxa de Serviço:"), m_edtVlServico, servicoSoma, servicoMenos);
    row(QStringLiteral("Taxa de Couvert:"), m_edtVlCouvert, covertSoma, covertMenos);
    row(QStringLiteral("Complementos:"), m_edtVlComplementos);
    row(QStringLiteral("Valor Comanda/Mesa:"), m_edTotalComanda);
    f->addWidget(new QLabel(QStringLiteral("Qt.Pessoas"), panel), r, 0);
    m_spQtPessoas = new QSpinBox(panel);
    m_spQtPessoas->setObjectName(QStringLiteral("spQtPessoas"));
    m_spQtPessoas->setRange(0, 999);
    f->addWidget(m_spQtPessoas, r++, 1);

    // m_pnMesa holds the account's actions and is disabled whenever no account is selected.
    m_pnMesa = new QWidget(panel);
    m_pnMesa->setObjectName(QStringLiteral("pn_mesa"));
    auto* acts = new QHBoxLayout(m_pnMesa);
    acts->setContentsMargins(0, 0, 0, 0);
    auto* consumo = button(QStringLiteral("F6 - Consumo"), QStringLiteral("bt_consumo"), m_pnMesa);
    auto* cancelar = button(QStringLiteral("Cancelar"), QStringLiteral("bt_cancelar"), m_pnMesa);
    auto* encerrar = button(QStringLiteral("Encerrar Mesa"), QStringLiteral("bt_EncerraConsumo"), m_pnMesa);
    acts->addWidget(consumo);
    acts->addWidget(cancelar);
    acts->addWidget(encerrar);
    connect(consumo, &QPushButton::clicked, this, [this] { guarded([this] { showConsumption(); }); });
    connect(cancelar, &QPushButton::clicked, this, [this] { guarded([this] { cancelAccount(); }); });
    connect(encerrar, &QPushButton::clicked, this, [this] { guarded([this] { sendToClosing(); }); });
    // Adds the service charge from the product value shown on the panel, where a value that does
    // not parse counts as zero. The reload then shows the new totals.
    connect(servicoSoma, &QPushButton::clicked, this, [this] {
        guarded([this] {
            AccountActions(m_modulo.Conexao())
                .addService(panelAccount(), Money::fromDisplay(m_edtVlProdutos->text()).value_or(Money()));
            reloadAccount();
        });
    });
    // Taking off the service charge or the cover is refused to waiters before any database work.
    // Adding them is not checked here, but adaptToUser disables those buttons for waiters.
    connect(servicoMenos, &QPushButton::clicked, this, [this] {
        if (waiterRefused()) return;
        guarded([this] {
            AccountActions(m_modulo.Conexao()).removeService(panelAccount());
            reloadAccount();
        });
    });
    connect(covertSoma, &QPushButton::clicked, this, [this] { guarded([this] { addCover(); }); });
    connect(covertMenos, &QPushButton::clicked, this, [this] {
        if (waiterRefused()) return;
        guarded([this] {
            AccountActions(m_modulo.Conexao()).removeCover(panelAccount());
            reloadAccount();
        });
    });
    // A people count changed by the person at the counter charges the cover for it.
    connect(m_spQtPessoas, qOverload<int>(&QSpinBox::valueChanged), this, [this] {
        // The focus test keeps a value set by reloadAccount, while the box lacks focus, from
        // charging the cover again.
        if (m_spQtPessoas->hasFocus()) guarded([this] { addCover(); });
    });
    f->addWidget(m_pnMesa, r++, 0, 1, 3);
    f->setRowStretch(r, 1);
    l->addWidget(panel, 1);

    // The plain-text copy of the last printout, kept for a look and for the preview.
    m_memo = new QPlainTextEdit(column);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    m_memo->hide();

    auto* legend = new QWidget(column);
    legend->setObjectName(QStringLiteral("pnLegenda"));
    legend->setFixedHeight(25);
    auto* lg = new QHBoxLayout(legend);
    lg->setContentsMargins(4, 0, 4, 0);
    lg->addWidget(new QLabel(QStringLiteral("F11 -Sair"), legend));
    lg->addStretch();
    lg->addWidget(new QLabel(QStringLiteral("F1 -Localiza/Lançar Mesa"), legend));
    l->addWidget(legend);
    return column;
}

QWidget* TfrmBrasa::buildServiceTabs()
{
    // The tabs are added in a fixed order. setCurrentIndex(Comandas), setTabVisible and the
    // BalcaoPage test address them by position.
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pg_principal"));
    m_pages->addTab(buildMesasPage(), QStringLiteral("MESAS"));
    m_pages->addTab(buildComandasPage(), QStringLiteral("COMANDAS"));
    m_pages->addTab(buildBalcaoPage(), QStringLiteral("BALCÃO"));
    m_pages->addTab(buildAplicativosPage(), QStringLiteral("APLICATIVOS"));
    m_pages->addTab(buildControleEntregasPage(), QStringLiteral("CONTROLE DE ENTREGAS"));
    m_pages->addTab(buildDeliveryPage(), QStringLiteral("DELIVERY"));
    m_pages->addTab(buildEntregasPage(), QStringLiteral("ENTREGAS"));
    m_pages->addTab(buildCaixaPage(), QStringLiteral("CAIXA | DIVERSOS"));
    m_pages->addTab(buildEntregadoresPage(), QStringLiteral("ENTREGADORES"));
    m_pages->setStyleSheet(QStringLiteral("QTabBar::tab { font-weight: bold; padding: 6px 7px; }"));
    // The counter orders show at once when the tab is brought forward, not at the next tick.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        // Without this, the counter orders would appear only at the next tick of the five-second
        // timer.
        if (page == BalcaoPage) rebuildCounterOrders();
    });
    return m_pages;
}

// One TableButton per table up to MapSnapshot::Tables, fifteen to a row, in an exclusive group so
// only one table is pressed at a time.
QWidget* TfrmBrasa::buildMesasPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsMesas"));
    auto* g = new QGridLayout(page);
    g->setSpacing(4);
    m_tableGroup = new QButtonGroup(page);
    m_tableGroup->setExclusive(true);
    for (int n = 1; n <= MapSnapshot::Tables; ++n) {
        auto* b = new TableButton(n, page);
        b->setObjectName(QStringLiteral("bt_mesa_") + b->text());
        b->setProperty(kTag, n);
        QFont f = b->font();
        f.setPointSize(8);
        b->setFont(f);
        g->addWidget(b, (n - 1) / 15, (n - 1) % 15);
        m_tableGroup->addButton(b);
        m_tableButtons.push_back(b);
        // Each lambda captures its own button, so tableClicked knows which table was pressed. By
        // then the group has already checked it.
        connect(b, &TableButton::clicked, this, [this, b] { guarded([this, b] { tableClicked(b); }); });
    }
    return page;
}

// The COMANDAS page has the manual-comanda and join buttons over a 26 by 14 grid with no headers,
// which applyMap fills.
QWidget* TfrmBrasa::buildComandasPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsComandas"));
    auto* l = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    auto* manual = button(QStringLiteral("F5 - Comandas Manuais"), QStringLiteral("bt_comanda"), page);
    connect(manual, &QPushButton::clicked, this, &TfrmBrasa::openComandaPrompt);
    top->addWidget(manual);
    auto* join = button(QStringLiteral("Unir Comandas"), QStringLiteral("bt_transf"), page);
    connect(join, &QPushButton::clicked, this, [this] { guarded([this] { joinComandas(); }); });
    top->addWidget(join);
    top->addStretch();
    l->addLayout(top);
    // The grid is read-only and single-selection. applyMap puts comanda i at row i / GridColumns,
    // column i % GridColumns.
    m_comandaGrid = new QTableWidget(26, 14, page);
    m_comandaGrid->setObjectName(QStringLiteral("grid"));
    QFont bold = m_comandaGrid->font();
    bold.setPointSize(10);
    bold.setBold(true);
    m_comandaGrid->setFont(bold);
    m_comandaGrid->horizontalHeader()->hide();
    m_comandaGrid->verticalHeader()->hide();
    m_comandaGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_comandaGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_comandaGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_comandaGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any cell click goes to selectComandaCell, filled or empty, and that method decides whether
    // there is an account to select.
    connect(m_comandaGrid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        guarded([this, row, column] { selectComandaCell(row, column); });
    });
    l->addWidget(m_comandaGrid, 1);
    return page;
}

QWidget* TfrmBrasa::buildBalcaoPage()
{
    // The counter-order buttons are placed by hand under the top panel, so the page has no margins.
    m_balcaoPage = new QWidget;
    m_balcaoPage->setObjectName(QStringLiteral("tsBalcao"));
    auto* l = new QVBoxLayout(m_balcaoPage);
    l->setContentsMargins(0, 0, 0, 0);
    // The top panel's fixed 44-pixel height is where rebuildCounterOrders starts placing the order
    // buttons.
    m_balcaoTop = new QWidget(m_balcaoPage);
    m_balcaoTop->setObjectName(QStringLiteral("pnBalcao"));
    m_balcaoTop->setFixedHeight(44);
    auto* top = new QHBoxLayout(m_balcaoTop);
    top->setContentsMargins(4, 4, 4, 4);
    m_btnNewCounterOrder = button(QStringLiteral("Pedido Balcão"), QStringLiteral("bntInserirBalcao"), m_balcaoTop);
    // Checkable so it shows pressed while the new order is on the panel; resetAccountPanel lets it
    // go.
    m_btnNewCounterOrder->setCheckable(true);
    m_btnNewCounterOrder->setMinimumSize(150, 34);
    connect(m_btnNewCounterOrder, &QPushButton::clicked, this, [this] { guarded([this] { newCounterOrder(); }); });
    top->addWidget(m_btnNewCounterOrder);
    top->addStretch();
    l->addWidget(m_balcaoTop);
    // The stretch keeps the rest of the page free. The order buttons are children of the page
    // placed by setGeometry, outside this layout.
    l->addStretch(1);
    return m_balcaoPage;
}

// The app-orders page has an order button over an empty panel.
QWidget* TfrmBrasa::buildAplicativosPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsAplicativos"));
    auto* l = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(button(QStringLiteral("Pedido APP"), QStringLiteral("btnPedidoAPP"), page));
    top->addStretch();
    l->addLayout(top);
    auto* orders = new QWidget(page);
    orders->setObjectName(QStringLiteral("pnAPP"));
    l->addWidget(orders, 1);
    return page;
}

// The delivery-control page has a courier list, a delivery button and an empty panel for the runs.
QWidget* TfrmBrasa::buildControleEntregasPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsControleEntregas"));
    auto* l = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("ENTREGADOR"), page));
    auto* courier = new QComboBox(page);
    courier->setObjectName(QStringLiteral("cbEntregadorAPP"));
    courier->setMinimumWidth(220);
    top->addWidget(courier);
    top->addWidget(button(QStringLiteral("Gerar Entrega"), QStringLiteral("btnGerarEntregaAPP"), page));
    top->addStretch();
    l->addLayout(top);
    auto* runs = new QWidget(page);
    runs->setObjectName(QStringLiteral("pnLotes"));
    l->addWidget(runs, 1);
    return page;
}

// The delivery page has its list buttons, a date range (set by setDates) and an empty table.
QWidget* TfrmBrasa::buildDeliveryPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsDelivery"));
    auto* l = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(button(QStringLiteral("Atualizar Lista"), QStringLiteral("btnAtualizaDelivery"), page));
    top->addWidget(button(QStringLiteral("Novo Pedido"), QStringLiteral("btnNovoPedido"), page));
    top->addWidget(button(QStringLiteral("Gerar Entrega"), QStringLiteral("btnGerarEntrega"), page));
    top->addWidget(dateField(QStringLiteral("dt1"), page));
    top->addWidget(dateField(QStringLiteral("dt2"), page));
    top->addStretch();
    l->addLayout(top);
    auto* list = new QTableWidget(0, 0, page);
    list->setObjectName(QStringLiteral("gridDelivery"));
    l->addWidget(list, 1);
    return page;
}

QWidget* TfrmBrasa::buildEntregasPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsEntregas"));
    auto* l = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(button(QStringLiteral("Atualizar Lista"), QStringLiteral("btnAtualizaEntregas"), page));
    top->addStretch();
    l->addLayout(top);
    auto* list = new QTableWidget(0, 0, page);
    list->setObjectName(QStringLiteral("gridEntregas"));
    l->addWidget(list, 1);
    return page;
}

// The cash page has two tabs. RESUMO holds a three-column grid of buttons with their date fields;
// CADASTROS holds the register buttons. Only the log, product, pricing and printer buttons are
// connected here.
QWidget* TfrmBrasa::buildCaixaPage()
{
    m_caixaPages = new QTabWidget;
    m_caixaPages->setObjectName(QStringLiteral("pgCaixa"));

    auto* resumo = new QWidget;
    resumo->setObjectName(QStringLiteral("tsResumo"));
    auto* rl = new QGridLayout(resumo);
    int r = 0;
    // Places a button at the current row r in the given column. r is moved on by hand between
    // rows, so buttons and date fields can share a row.
    auto add = [&](const QString& caption, const QString& name, int col) {
        QPushButton* b = button(caption, name, resumo);
        b->setMinimumHeight(34);
        rl->addWidget(b, r, col);
        return b;
    };
    add(QStringLiteral("Atualizar Resultados"), QStringLiteral("btnAtualizarResultados"), 0);
    add(QStringLiteral("Imprimir Caixa"), QStringLiteral("btnImprimirCaixa"), 1);
    add(QStringLiteral("Encerrar o Caixa"), QStringLiteral("btnEncerrarCaixa"), 2);
    ++r;
    add(QStringLiteral("Imprimir Caixa por Data"), QStringLiteral("btnImprimirCaixaData"), 0);
    rl->addWidget(dateField(QStringLiteral("dtCaixa"), resumo), r, 1);
    add(QStringLiteral("Sangria"), QStringLiteral("btnSangria"), 2);
    ++r;
    add(QStringLiteral("Imprimir Recebimentos"), QStringLiteral("btnImprimirRecebimentos"), 0);
    {
        auto* dates = new QHBoxLayout;
        dates->addWidget(dateField(QStringLiteral("dtMov1"), resumo));
        dates->addWidget(dateField(QStringLiteral("dtMov2"), resumo));
        rl->addLayout(dates, r, 1);
    }
    add(QStringLiteral("Abastecimento"), QStringLiteral("btnAbastecimento"), 2);
    ++r;
    add(QStringLiteral("Vendas por Garçon"), QStringLiteral("btnVendasGarcon"), 0);
    add(QStringLiteral("Produtos Vendidos"), QStringLiteral("btnProdutosVendidos"), 1);
    auto* log = add(QStringLiteral("Log do Sistema"), QStringLiteral("btnLogSistema"), 2);
    connect(log, &QPushButton::clicked, this, &TfrmBrasa::openLogSistema);
    ++r;
    add(QStringLiteral("Imprimir Tabela"), QStringLiteral("btnImprimirTabela"), 0);
    add(QStringLiteral("Imprimir Estoque"), QStringLiteral("btnImprimirEstoque"), 1);
    add(QStringLiteral("Contas a Pagar"), QStringLiteral("btnContasPagar"), 2);
    ++r;
    {
        auto* due = new QHBoxLayout;
        auto* filter = new QComboBox(resumo);
        filter->setObjectName(QStringLiteral("cbFiltroContas"));
        filter->addItems({QStringLiteral("ABERTAS"), QStringLiteral("QUITADAS"), QStringLiteral("TODAS")});
        due->addWidget(filter);
        due->addWidget(dateField(QStringLiteral("DtVenc1"), resumo));
        due->addWidget(dateField(QStringLiteral("DtVenc2"), resumo));
        rl->addLayout(due, r, 2);
    }
    ++r;
    auto* periodo = new QGroupBox(QStringLiteral("COMANDAS DO PERÍODO"), resumo);
    auto* pl = new QVBoxLayout(periodo);
    auto* pd = new QHBoxLayout;
    pd->addWidget(dateField(QStringLiteral("dtPeriodo1"), periodo));
    pd->addWidget(dateField(QStringLiteral("dtPeriodo2"), periodo));
    pd->addStretch();
    pl->addLayout(pd);
    auto* list = new QTableWidget(0, 0, periodo);
    list->setObjectName(QStringLiteral("gridComandasPeriodo"));
    pl->addWidget(list);
    rl->addWidget(periodo, r, 0, 1, 3);
    rl->setRowStretch(r, 1);
    m_caixaPages->addTab(resumo, QStringLiteral("RESUMO"));

    auto* cadastros = new QWidget;
    cadastros->setObjectName(QStringLiteral("tsCadastros"));
    auto* cl = new QGridLayout(cadastros);
    // Placed three to a row in the listed order: item i goes to row i/3, column i%3, so the
    // eleventh, the printer setup, lands at row 3, column 1.
    const std::pair<const char*, const char*> registers[] = {
        {"Produtos", "btnProdutos"},
        {"Precificação", "btnPrecificacao"},
        {"Complementos", "btnComplementos"},
        {"Produtos Padrão das Comandas", "btnProdutosPadrao"},
        {"Funcionários", "btnFuncionarios"},
        {"Usuários e Senhas", "btnUsuarios"},
        {"Dados da Empresa", "btnEmpresa"},
        {"Parâmetros", "btnParametros"},
        {"Forma de Pagamento", "btnFormaPagamento"},
        {"Lançamento de Contas a Pagar", "btnLancContasPagar"},
        {"Configuração da Impressora", "AdvGlowButton133"},
    };
    int i = 0;
    for (const auto& [caption, name] : registers) {
        QPushButton* b = button(QString::fromUtf8(caption), QString::fromLatin1(name), cadastros);
        b->setMinimumHeight(44);
        cl->addWidget(b, i / 3, i % 3);
        ++i;
    }
    // With eleven buttons, i ends at 11 and the rows used are 0 to 3, so row 11/3+1 = 4 takes the
    // spare height.
    cl->setRowStretch(i / 3 + 1, 1);
    // Registers: refused to waiters, and the map does not refresh behind them.
    auto openRegister = [this, cadastros](const char* name, void (*open)(QWidget*, Database&)) {
        // The button is found by the object name given in the registers table, so the name passed
        // here must be one listed there.
        connect(cadastros->findChild<QPushButton*>(QString::fromLatin1(name)), &QPushButton::clicked, this,
                [this, open] {
                    if (waiterRefused()) return;
                    // The pause lives until the lambda ends, so it covers the whole call to open.
                    MainTimersPause pause;
                    guarded([this, open] { open(this, m_modulo.Conexao()); });
                });
    };
    openRegister("btnProdutos", &openProductRegister);
    openRegister("btnPrecificacao", &openPricing);
    // The receipt printer's panel floats over the page; its lists and stored settings are
    // prepared with the window.
    m_printerPanel = new printing::PrinterConfigPanel(printing::receiptPrinter(),
                                                      printing::receiptPrinterSettings(), cadastros);
    // Starts hidden; the printer-setup button shows it over the CADASTROS page.
    m_printerPanel->hide();
    connect(cadastros->findChild<QPushButton*>(QStringLiteral("AdvGlowButton133")), &QPushButton::clicked,
            this, [this, cadastros] { m_printerPanel->openOver(cadastros); });
    m_caixaPages->addTab(cadastros, QStringLiteral("CADASTROS"));
    return m_caixaPages;
}

QWidget* TfrmBrasa::buildEntregadoresPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsEntregadores"));
    auto* l = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(dateField(QStringLiteral("dt3"), page));
    top->addWidget(dateField(QStringLiteral("dt4"), page));
    top->addWidget(
        button(QStringLiteral("Atualizar Lista"), QStringLiteral("btnAtualizaEntregadores"), page));
    top->addStretch();
    l->addLayout(top);
    auto* list = new QTableWidget(0, 0, page);
    list->setObjectName(QStringLiteral("gridEntregadores"));
    l->addWidget(list, 1);
    return page;
}

// Sets the date fields: the movement and delivery ranges run from 30 days back to today, the cash
// date is yesterday, and the rest are today. A name with no field is skipped.
void TfrmBrasa::setDates()
{
    const QDate today = QDate::currentDate();
    auto set = [this](const char* name, const QDate& d) {
        if (auto* e = findChild<QDateEdit*>(QString::fromLatin1(name))) e->setDate(d);
    };
    set("dtMov1", today.addDays(-30));
    set("dtMov2", today);
    set("dtCaixa", today.addDays(-1));
    set("dt3", today);
    set("dt4", today);
    set("dt1", today.addDays(-30));
    set("dt2", today);
    set("DtVenc1", today);
    set("DtVenc2", today);
    set("dtPeriodo1", today);
    set("dtPeriodo2", today);
}

// Connects with the stored locations and credentials. A missing configuration file or a failed
// connection shows a message and returns false. When connected, the schema is created under
// guarded, and only after that does the database name go into the status bar and MESAS come to the
// front.
bool TfrmBrasa::startUp()
{
    switch (m_modulo.configureAndConnect(m_where, m_credentials)) {
    case Tfrmmodulo::StartResult::NoConfigFile:
        Dialogs::error(QStringLiteral("Não existe o arquivo de configuração do sistema"));
        return false;
    case Tfrmmodulo::StartResult::ConnectFailed: {
        const Database& db = m_modulo.Conexao();
        // The warning gives the database name and the server on lines of their own.
        Dialogs::warn(QStringLiteral("Não foi possível conectar ao banco de dados.") + QLatin1Char('\r') +
                      db.databaseName() + QLatin1Char('\r') + db.server());
        return false;
    }
    case Tfrmmodulo::StartResult::Connected:
        break;
    }
    Database& db = m_modulo.Conexao();
    // A failure while creating the schema also ends the start-up with false.
    if (!guarded([&db] { SchemaUpgrade(db).createSchema(); })) return false;
    m_lblVersao->setText(db.databaseName());
    m_pages->setCurrentIndex(Mesas);
    return true;
}

// The login dialog gets this window as its last argument only once the window is visible, and null
// before that. It returns true when the dialog is accepted.
bool TfrmBrasa::runLogin()
{
    TLogin login(m_modulo.Conexao(), m_credentials, this, isVisible() ? this : nullptr);
    return login.exec() == QDialog::Accepted;
}

// For a waiter, the waiter name and caption are hidden and the people count and the service and
// cover buttons are disabled. seesAllTabs shows or hides every tab but MESAS, eight in all.
void TfrmBrasa::adaptToUser(bool waiter, bool seesAllTabs)
{
    m_lbFunciCaption->setVisible(!waiter);
    m_lbFunci->setVisible(!waiter);
    m_spQtPessoas->setEnabled(!waiter);
    for (QPushButton* b : m_serviceButtons)
        b->setEnabled(!waiter);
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

// Halts all three timers; restartTimers starts the same three again.
void TfrmBrasa::stopTimers()
{
    m_timerMesa->stop();
    m_timerBalcao->stop();
    m_timerApp->stop();
}

void TfrmBrasa::restartTimers()
{
    m_timerMesa->start();
    m_timerBalcao->start();
    m_timerApp->start();
}

// Lets go of the selection without clearing the values. The checked table keeps its check but is
// painted imgVerde without a tooltip, the counter-order buttons are unchecked, the identity labels
// go back to "---" with a zero total, and the actions are disabled.
void TfrmBrasa::resetAccountPanel()
{
    for (TableButton* b : m_tableButtons) {
        if (!b->isChecked()) continue;
        b->setPicture(TablePicture::ImgVerde);
        b->setToolTip(QString());
    }
    // The counter-order buttons are in no group, so each one is unchecked here.
    m_btnNewCounterOrder->setChecked(false);
    for (QPushButton* b : m_counterButtons)
        b->setChecked(false);
    m_pnConsumo->setEnabled(false);
    m_lbData->clear();
    m_lbHora->clear();
    m_lbMesa->setText(QStringLiteral("---"));
    m_lblPedido->setText(QStringLiteral("---"));
    setAccountTotal(fmt::money(Money()));
    m_pnMesa->setEnabled(false);
}

// Empties the values, both consumption views and the last-order time, and disables the quick
// entry. It leaves m_pnMesa and the order label as they are, so sendToClosing calls
// resetAccountPanel as well.
void TfrmBrasa::clearAccountPanel()
{
    m_pnConsumo->setEnabled(false);
    m_lbData->setText(QStringLiteral("---"));
    m_lbMesa->setText(QStringLiteral("---"));
    m_lbFunci->setText(QStringLiteral("---"));
    for (QLineEdit* e :
         {m_edtVlProdutos, m_edtVlServico, m_edtVlCouvert, m_edTotalComanda, m_edtVlComplementos})
        e->clear();
    m_gridConsumo->clear();
    m_dbGrid5->setRowCount(0);
    m_lblUltPedido->clear();
}

void TfrmBrasa::setOpening(const QString& date, const QString& time)
{
    m_lbData->setText(date);
    m_lbHora->setText(time);
}

void TfrmBrasa::setAccountTotal(const QString& text)
{
    m_edTotalComanda->setText(text);
}

// Reads the account named by the panel's label and order text with the session's type, then
// redraws both views and every value from what comes back. Quantities and unit prices show three
// decimals and line totals two, and each complement becomes a child row of its line.
void TfrmBrasa::reloadAccount()
{
    Session& session = Session::current();
    const AccountValues v = AccountReload(m_modulo.Conexao())
                                .reload(m_lbMesa->text(), m_lblPedido->text(), session.account.type, session);
    m_gridConsumo->clear();
    for (const ConsumptionLine& line : v.lines) {
        auto* item =
            new QTreeWidgetItem(m_gridConsumo, {line.code, line.product, fmt::number(line.quantity, 3),
                                                fmt::number(line.unitPrice, 3), fmt::number(line.total, 2),
                                                QString::number(line.lineKey), QString::number(line.account),
                                                QString::number(line.pizzaGroup), line.size});
        // The quantity, price and total columns are right-aligned.
        for (int c = 2; c <= 4; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        for (const auto& extra : line.complements)
            new QTreeWidgetItem(item,
                                {QString(), extra.name + QStringLiteral(" | ") + fmt::money(extra.value)});
        // Expanded so a line's complements show without a click.
        item->setExpanded(true);
    }
    m_dbGrid5->setRowCount(int(v.products.size()));
    for (int r = 0; r < int(v.products.size()); ++r) {
        const ProductSummary& p = v.products[r];
        const QString cells[] = {p.code, p.product, fmt::number(p.quantity, 3), fmt::decimal(p.unitPrice),
                                 fmt::decimal(p.total)};
        for (int c = 0; c < 5; ++c)
            m_dbGrid5->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    m_lblUltPedido->setText(v.lastOrderTime);
    m_edtVlComplementos->setText(fmt::money(v.complements));
    m_lbFunci->setText(v.waiterName);
    // Set while the spin box lacks focus, this does not charge the cover again, because of the
    // focus test in its valueChanged handler.
    m_spQtPessoas->setValue(v.people);
    m_edtVlProdutos->setText(fmt::money(v.productsValue));
    m_edtVlServico->setText(fmt::money(v.service));
    m_edtVlCouvert->setText(fmt::money(v.cover));
    setAccountTotal(fmt::money(v.total));
}

// Table n's button, at index n-1; null for 0, for negative numbers and for numbers past the last
// table.
TableButton* TfrmBrasa::tableButton(int number) const
{
    return number >= 1 && number <= int(m_tableButtons.size()) ? m_tableButtons[number - 1] : nullptr;
}

// tick is true only on the timer's refresh: the hints then go into the tooltips and the "hint"
// property, and at other times both are cleared. The comanda grid is emptied and refilled from the
// snapshot, with late comandas shown in yellow.
void TfrmBrasa::applyMap(const MapSnapshot& map, bool tick)
{
    // The cells are cleared and the row count set back to GridRows before the comandas are placed.
    m_comandaGrid->clearContents();
    m_comandaGrid->setRowCount(MapSnapshot::GridRows);
    for (TableButton* b : m_tableButtons) {
        b->setPicture(map.picture(b->number()));
        b->setToolTip(tick ? QString(map.hint(b->number())).replace(QLatin1Char('\r'), QLatin1Char('\n'))
                           : QString());
        b->setProperty("hint", tick ? map.hint(b->number()) : QString());
    }
    for (int i = 0; i < int(map.comandas.size()); ++i) {
        const ComandaCell& cell = map.comandas[i];
        auto* item = new QTableWidgetItem(cell.text);
        item->setTextAlignment(Qt::AlignCenter);
        if (cell.late) item->setBackground(QColor(Qt::yellow));
        item->setToolTip(cell.hint);
        m_comandaGrid->setItem(i / MapSnapshot::GridColumns, i % MapSnapshot::GridColumns, item);
    }
}

void TfrmBrasa::refreshTableMap()
{
    // Off while it works, and on again even when the database failed, so the map never freezes.
    m_timerMesa->stop();
    // The guard's destructor restarts the timer on every way out of this method, so a refresh that
    // fails does not leave the map stopped.
    struct Restart {
        QTimer* timer;
        ~Restart() { timer->start(); }
    } restart{m_timerMesa};
    // true puts this refresh's hints on the tables.
    guarded([this] { applyMap(TableMap(m_modulo.Conexao()).refresh(), true); });
}

// Hands the panel's current texts to the consumption entry. The callback writes the time of the
// last order back into the panel.
void TfrmBrasa::enterConsumption()
{
    {
        // The inner block ends the pause before refreshTableMap, which stops and restarts the map
        // timer itself.
        MainTimersPause pause;
        const ConsumptionHandOver handOver{
            m_lbMesa->text(),        m_lbFunci->text(),
            m_edtVlProdutos->text(), m_edtVlServico->text(),
            m_edtVlCouvert->text(),  m_edTotalComanda->text(),
            m_lblPedido->text(),     [this](const QString& time) { m_lblUltPedido->setText(time); }};
        openConsumptionEntry(this, m_modulo.Conexao(), handOver);
    }
    // The map and the panel show what was just entered, without waiting for the next tick.
    refreshTableMap();
    reloadAccount();
}

// Clears the session's waiter, then shows the opening dialog. Only if a waiter was confirmed does
// it write the waiter, the label, the current date and time and a zero total to the panel, then
// find or create the account and show its order number. When `created` is false, the account
// already existed.
std::optional<AccountOpening::Opened> TfrmBrasa::openForWaiter(AccountOpening& opening, qint64 number,
                                                              const QString& label, const QString& mesa)
{
    CurrentAccount& account = Session::current().account;
    // Cleared first, so only what the dialog sets counts as a confirmation.
    account.waiterConfirmed = false;
    account.waiterCode.clear();
    account.waiterName.clear();
    {
        Tfrmmesa_abertura dialog(m_modulo.Conexao(), label, this);
        dialog.exec();
    }
    if (!account.waiterConfirmed) return std::nullopt;
    const QDateTime now = QDateTime::currentDateTime();
    m_lbFunci->setText(account.waiterName);
    m_lbMesa->setText(label);
    setOpening(fmt::date(now.date()), now.time().toString(QStringLiteral("HH:mm:ss")));
    setAccountTotal(fmt::money(Money()));
    // The account is found or created for the confirmed waiter, with `mesa` as its table text.
    const AccountOpening::Opened opened = opening.findOrCreate(number, account.type, account.waiterCode, mesa);
    m_lblPedido->setText(QString::number(opened.numped));
    return opened;
}

// Opens or resumes a table. The type is set to "M", the panel is reset, and the button is painted
// as occupied. An account that is not open goes through the waiter dialog. Then the actions are
// enabled, the account is reloaded, and the next step depends on whether it has products.
void TfrmBrasa::tableClicked(TableButton* button)
{
    Database& db = m_modulo.Conexao();
    CurrentAccount& account = Session::current().account;
    account.type = QStringLiteral("M");
    button->setChecked(true);
    // resetAccountPanel paints the checked table imgVerde, so Red has to be set after it.
    resetAccountPanel();
    button->setPicture(TablePicture::Red);
    m_lbFunci->clear();
    m_lbMesa->clear();
    setOpening(QString(), QString());
    setAccountTotal(fmt::money(Money()));

    // A number typed at the F1 prompt wins over the button. For example, 7 typed opens table 7. A
    // plain click leaves typedTableNumber at 0, so button text "012" gives 12.
    const int number = account.typedTableNumber != 0 ? account.typedTableNumber : button->text().toInt();
    const bool fromPrompt = account.typedTableNumber != 0;
    // Cleared at once, so a later plain click is not taken for the typed table.
    account.typedTableNumber = 0;
    // Shown with three digits as on the button: table 7 becomes "007".
    const QString label = QString::number(number).rightJustified(3, QLatin1Char('0'));
    AccountOpening opening(db);
    auto open = opening.findOpen(number, account.type);
    if (!open) {
        const auto opened = openForWaiter(opening, number, label, QString::number(number));
        if (!opened) {
            resetAccountPanel();
            button->setPicture(TablePicture::ImgVerde);
            return;
        }
        // Another workstation opened the table meanwhile: carry on with its account.
        if (!opened->created) open = opening.findOpen(number, account.type);
    }
    // If no open account is found even after the opening, the panel keeps what openForWaiter wrote
    // to it.
    if (open) {
        const qint64 numped = open->integer(QStringLiteral("NumPed"));
        m_lbMesa->setText(label);
        setOpening(open->text(QStringLiteral("data")), open->text(QStringLiteral("hora")));
        // The waiter is shown by the nickname of the code on the open account.
        m_lbFunci->setText(opening.waiterNickname(open->text(QStringLiteral("cod_funcionario"))));
        setAccountTotal(fmt::money(opening.tableTotal(number, numped)));
        if (const auto order = opening.order(numped))
            m_lblPedido->setText(order->text(QStringLiteral("numped")));
    }

    button->setChecked(true);
    m_pnConsumo->setEnabled(true);
    m_pnMesa->setEnabled(true);
    // Printing stays off until the reload shows a product value that is not zero. A value that
    // does not parse counts as zero.
    m_btnImp->setEnabled(false);
    reloadAccount();
    const bool hasProducts = !Money::fromDisplay(m_edtVlProdutos->text()).value_or(Money()).isZero();
    if (hasProducts) m_btnImp->setEnabled(true);
    // A table with no products goes straight to the consumption entry. A table with products
    // reached through F1 goes through addConsumption and its waiter dialog. A plain click on a
    // table with products only shows it.
    if (!hasProducts)
        enterConsumption();
    else if (fromPrompt)
        addConsumption();
}

// For the type "M" the waiter dialog comes first, and the entry opens only when the addition was
// confirmed. Other types go straight in. additionConfirmed is left true afterwards.
void TfrmBrasa::addConsumption()
{
    CurrentAccount& account = Session::current().account;
    if (account.type == QLatin1String("M")) {
        Tfrmmesa_abertura dialog(m_modulo.Conexao(), m_lbMesa->text(), this);
        dialog.exec();
        if (!account.additionConfirmed) return;
    }
    enterConsumption();
    account.additionConfirmed = true;
}

void TfrmBrasa::openTablePrompt()
{
    // The typed table's own button is the one pressed and coloured, not the first of the map.
    TfrmMesa prompt(
        [this] {
            guarded([this] {
                TableButton* typed = tableButton(Session::current().account.typedTableNumber);
                // A typed number with no button on the map falls back to the first table's button,
                // while tableClicked still uses the typed number.
                tableClicked(typed ? typed : m_tableButtons.front());
            });
        },
        this);
    prompt.exec();
}

// Brings COMANDAS forward, lets go of the selection, and sets the type to "C" with no confirmed
// waiter before the prompt. The prompt's callback passes the typed text to openComanda.
void TfrmBrasa::openComandaPrompt()
{
    m_pages->setCurrentIndex(Comandas);
    resetAccountPanel();
    CurrentAccount& account = Session::current().account;
    account.waiterConfirmed = false;
    account.type = QStringLiteral("C");
    TfrmComanda prompt([this](const QString& typed) { guarded([this, typed] { openComanda(typed); }); },
                       this);
    prompt.exec();
}

// Text that is zero, negative or not a number gives 0 and nothing happens. The label keeps the
// text as typed, so "0042" stays "0042" while the account number is 42. After an open or newly
// opened comanda is found, the account is reloaded and the consumption entry always follows.
void TfrmBrasa::openComanda(const QString& typed)
{
    const qint64 number = typed.toLongLong();
    if (number <= 0) return;
    Database& db = m_modulo.Conexao();
    CurrentAccount& account = Session::current().account;
    account.type = QStringLiteral("C");
    m_lbMesa->setText(typed);
    AccountOpening opening(db);
    auto open = opening.findOpen(number, account.type);
    if (!open) {
        const auto opened = openForWaiter(opening, number, typed, typed);
        // When no waiter was confirmed, it returns with the typed text left on the label.
        if (!opened) return;
        if (!opened->created) open = opening.findOpen(number, account.type);
    }
    if (open) {
        setOpening(open->text(QStringLiteral("data")), open->text(QStringLiteral("hora")));
        m_lbFunci->setText(opening.waiterNickname(open->text(QStringLiteral("cod_funcionario"))));
        setAccountTotal(fmt::money(opening.comandaTotal(number)));
        m_lblPedido->setText(open->text(QStringLiteral("NumPed")));
        // A comanda already found open counts as confirmed for its waiter.
        account.waiterConfirmed = true;
    }
    reloadAccount();
    enterConsumption();
}

// Sets the type to "C" and shows the cell's text as the label. The account number is taken from
// the cell's digits. Only a comanda with an order and a cell that is not blank is loaded and gets
// its actions enabled.
void TfrmBrasa::selectComandaCell(int row, int column)
{
    Session::current().account.type = QStringLiteral("C");
    const QTableWidgetItem* item = m_comandaGrid->item(row, column);
    const QString cell = item ? item->text() : QString();
    m_lbMesa->setText(cell);
    const qint64 number = text::plainDigits(cell).toLongLong();
    if (number > 0) {
        const auto order = AccountOpening(m_modulo.Conexao()).comandaOrder(number);
        if (order && !cell.trimmed().isEmpty()) {
            m_lblPedido->setText(QString::number(*order));
            reloadAccount();
            m_pnConsumo->setEnabled(true);
            m_pnMesa->setEnabled(true);
            return;
        }
    }
    // An empty cell, or a comanda with every line cancelled: nothing to select.
    m_lbFunci->clear();
    m_lbMesa->setText(QStringLiteral("---"));
    m_lblPedido->setText(QStringLiteral("---"));
}

// Prepares the bill for the panel's order and prints it. The account and the map are then redrawn,
// so the change shows here without waiting for the timer.
void TfrmBrasa::printBill()
{
    Bill(m_modulo.Conexao()).prepare(m_lblPedido->text());
    billRoutine();
    reloadAccount();
    refreshTableMap();
}

// Reads the print settings into the session, then composes the printout for the panel's account,
// its waiter and the logged-in user. The search field is CODPROD when none is set, and the
// session's print width and the current time are used. The plain text goes to the memo at the
// print font size before the job is sent. Settlement also calls this method to print.
void TfrmBrasa::billRoutine()
{
    Database& db = m_modulo.Conexao();
    Session& session = Session::current();
    Bill bill(db);
    MainScreen(db).readPrintSettings(session);
    const Printout printout = bill.compose(
        {session.account.type, m_lbMesa->text(), m_lblPedido->text(), session.account.waiterCode,
         session.user.employeeCode,
         session.searchFieldName.isEmpty() ? QStringLiteral("CODPROD") : session.searchFieldName},
        session.printWidth, QDateTime::currentDateTime());
    QFont font = m_memo->font();
    font.setPointSize(session.printFontSize);
    m_memo->setFont(font);
    m_memo->setPlainText(printout.plain.join(QLatin1Char('\n')));
    printing::printJob(printout.printer);
}

// The label, the order text and the session's type, which together name the account for
// AccountActions.
AccountActions::Account TfrmBrasa::panelAccount() const
{
    return {m_lbMesa->text(), m_lblPedido->text(), Session::current().account.type};
}

// Takes the people count from the spin box's text. A non-number, zero or negative count becomes 1,
// so 0 people is charged as 1. The 1 is written back with signals blocked so that valueChanged
// does not call addCover again.
void TfrmBrasa::addCover()
{
    bool ok = false;
    int people = m_spQtPessoas->text().toInt(&ok);
    if (!ok || people <= 0) {
        people = 1;
        const QSignalBlocker quiet(m_spQtPessoas);
        m_spQtPessoas->setValue(people);
    }
    AccountActions(m_modulo.Conexao()).addCover(panelAccount(), people);
    reloadAccount();
}

// Refused to waiters. The map timer is off while the account view is open and is restarted by the
// guard on return. The waiter code comes from the first line and is padded to three characters,
// and no lines give an empty code.
void TfrmBrasa::showConsumption()
{
    if (waiterRefused()) return;
    Session& session = Session::current();
    AccountReload(m_modulo.Conexao()).ensureSearchField(session);
    m_timerMesa->stop();
    struct Restart {
        QTimer* timer;
        ~Restart() { timer->start(); }
    } restart{m_timerMesa};
    const Rows lines = AccountActions(m_modulo.Conexao()).lines(panelAccount(), session.searchFieldName);
    const QString waiter =
        text::leftPad(lines.empty() ? QString() : lines.front().text(QStringLiteral("cod_funcionario")), 3);
    openAccountView(this, m_modulo.Conexao(),
                    {m_lblPedido->text(), lines, m_lbMesa->text(), m_lbData->text(), m_lbHora->text(),
                     m_edTotalComanda->text(), waiter, m_lbFunci->text()});
}

// After a Yes, the cancellation is logged, the account is cancelled, and the panel is reset.
// showSteps then unpresses the tables, recolours the map and restarts its timer, and reloadAccount
// redraws the panel from its now reset labels.
void TfrmBrasa::cancelAccount()
{
    if (waiterRefused()) return;
    if (Dialogs::instance().message(QStringLiteral("Confirma o cancelamento desta mesa/comanda?"),
                                    QStringLiteral("Atenção"), Dialogs::Icon::Warning,
                                    Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    Database& db = m_modulo.Conexao();
    // Written first: when it fails, nothing is deleted.
    SystemLog(db).writeCancellation(m_lblPedido->text(), Session::current().user.loginName, m_lbFunci->text(),
                                    m_edTotalComanda->text());
    AccountActions(db).cancel(panelAccount());
    resetAccountPanel();
    showSteps();
    reloadAccount();
}

// Refused to waiters. When there is no consumption to close, a message is shown and nothing else
// happens. Otherwise a closing header goes to the memo and the settlement window opens with the
// panel's values. The total is passed twice, and the customer code of the order, or empty, is
// passed along. Only a settlement that releases the account clears the panel.
void TfrmBrasa::sendToClosing()
{
    if (waiterRefused()) return;
    Database& db = m_modulo.Conexao();
    const auto account = AccountActions(db).sendToClosing(panelAccount());
    if (!account) {
        Dialogs::inform(QStringLiteral("Não há consumo para ser encerrado"));
        return;
    }
    // Rules 48 characters wide, the width of the header text lines.
    m_memo->appendPlainText(QString(48, QLatin1Char('-')));
    m_memo->appendPlainText(QStringLiteral("            FECHAMENTO DE COMANDA               "));
    m_memo->appendPlainText(QString(48, QLatin1Char('-')));
    m_memo->appendPlainText(QStringLiteral("CODPROD DESCRICAO       QTDE   PRECO  SUBTOTAL  "));
    m_memo->appendPlainText(QString(48, QLatin1Char(' ')));
    // The order is looked up by the digits of the order label.
    const auto order = AccountOpening(db).order(text::digitsOnly(m_lblPedido->text()).toLongLong());
    bool released = false;
    {
        MainTimersPause pause;
        // The pause ends with this block, before refreshTableMap restarts the map timer itself.
        released = openAccountSettlement(this, db,
                                         {m_edtVlProdutos->text(), m_edtVlServico->text(),
                                          m_edtVlCouvert->text(), m_edTotalComanda->text(),
                                          m_edTotalComanda->text(), m_lbMesa->text(), m_lbFunci->text(),
                                          m_lblPedido->text(),
                                          order ? order->text(QStringLiteral("codcli")) : QString(),
                                          account->text(QStringLiteral("controle")), [this] { billRoutine(); }});
    }
    if (!released) return;
    // Nothing of the paid account stays on the panel, nor its actions.
    resetAccountPanel();
    clearAccountPanel();
    // The freed table turns green here now; the other workstations see it at their next tick.
    refreshTableMap();
}

// Sets the type to "C" and brings COMANDAS forward. The timers stay paused until the join window
// returns.
void TfrmBrasa::joinComandas()
{
    Session::current().account.type = QStringLiteral("C");
    m_pages->setCurrentIndex(Comandas);
    MainTimersPause pause;
    openJoinComandas(this, m_modulo.Conexao());
}

// Sets the type to "B" and lets go of the selection, with empty labels and a zero total.
void TfrmBrasa::clearForCounterOrder()
{
    Session::current().account.type = QStringLiteral("B");
    resetAccountPanel();
    m_lbFunci->clear();
    m_lbMesa->clear();
    setOpening(QString(), QString());
    setAccountTotal(fmt::money(Money()));
}

// The waiter code "0" is set before anything else, and its nickname is the one shown. A new order
// is created and shown with its caption, opening and total. The panel is enabled and reloaded, and
// the entry opens. The rebuild that follows shows the new button pressed, because the type is "B"
// and the order label matches its number.
void TfrmBrasa::newCounterOrder()
{
    Database& db = m_modulo.Conexao();
    CurrentAccount& account = Session::current().account;
    account.waiterCode = QStringLiteral("0");
    clearForCounterOrder();
    m_btnNewCounterOrder->setChecked(true);

    CounterOrders orders(db);
    const qint64 numped = orders.create();
    m_lblPedido->setText(QString::number(numped));
    if (const auto open = orders.findOpen(numped)) {
        m_lbMesa->setText(CounterOrders::caption(numped));
        setOpening(open->text(QStringLiteral("data")), open->text(QStringLiteral("hora")));
    }
    m_lbFunci->setText(AccountOpening(db).waiterNickname(QStringLiteral("0")));
    setAccountTotal(fmt::money(orders.total(numped)));
    m_pnConsumo->setEnabled(true);
    m_pnMesa->setEnabled(true);
    reloadAccount();
    enterConsumption();
    rebuildCounterOrders();
}

// The button is held in a QPointer, so after openForWaiter's dialog the code can tell whether it
// still exists. The order number comes from the caption's digits.
void TfrmBrasa::selectCounterOrder(QPushButton* clicked)
{
    const QPointer<QPushButton> button(clicked);
    Database& db = m_modulo.Conexao();
    const QString caption = button->text();
    const qint64 number = text::plainDigits(caption).toLongLong();
    clearForCounterOrder();
    button->setChecked(true);

    CounterOrders orders(db);
    AccountOpening opening(db);
    if (const auto open = orders.findOpen(number)) {
        m_lbMesa->setText(caption);
        setOpening(open->text(QStringLiteral("data")), open->text(QStringLiteral("hora")));
        m_lbFunci->setText(opening.waiterNickname(open->text(QStringLiteral("cod_funcionario"))));
        setAccountTotal(fmt::money(orders.total(number)));
        if (const auto order = opening.order(open->integer(QStringLiteral("NumPed"))))
            m_lblPedido->setText(order->text(QStringLiteral("numped")));
    } else {
        // An order of the list whose account is no longer open: it is reopened for a waiter.
        if (!openForWaiter(opening, number, caption, caption)) {
            // The declined order's button, if it still exists, is unchecked and drawn pale with a
            // dashed outline, with imgVerde as its picture property, until the next rebuild.
            resetAccountPanel();
            if (button) {
                button->setChecked(false);
                button->setProperty("picture", pictureName(TablePicture::ImgVerde));
                button->setStyleSheet(QStringLiteral("background: #dcf3d4; border: 1px dashed #3f7f34;"));
            }
            return;
        }
    }
    m_pnConsumo->setEnabled(true);
    m_pnMesa->setEnabled(true);
    reloadAccount();
    // An order with no products yet goes straight to the consumption entry.
    if (Money::fromDisplay(m_edtVlProdutos->text()).value_or(Money()).isZero()) enterConsumption();
}

// Runs only while the BALCÃO tab is visible and in front. If reading the open orders fails, the
// old buttons stay. Otherwise they are deleted and one button is made per open order, placed by
// CounterOrders::buttonPosition and made checkable.
void TfrmBrasa::rebuildCounterOrders()
{
    if (!m_pages->isTabVisible(BalcaoPage) || m_pages->currentIndex() != BalcaoPage) return;
    // Not under a dialog: the order being selected may be waiting on its button there.
    if (QApplication::activeModalWidget()) return;
    std::vector<CounterOrder> open;
    if (!guarded([this, &open] { open = CounterOrders(m_modulo.Conexao()).open(); })) return;

    for (QPushButton* b : m_counterButtons)
        delete b;
    m_counterButtons.clear();
    // The order on the panel stays pressed across rebuilds.
    const bool counterShown = Session::current().account.type == QLatin1String("B");
    const qint64 shown = text::plainDigits(m_lblPedido->text()).toLongLong();
    // The top panel's height, so the first row of buttons starts under it.
    const int top = m_balcaoTop->height();
    for (const CounterOrder& order : open) {
        try {
            auto* b = new QPushButton(CounterOrders::caption(order.numped), m_balcaoPage);
            b->setObjectName(QStringLiteral("Btn") + CounterOrders::caption(order.numped));
            b->setToolTip(CounterOrders::hint(order.net));
            QFont font = b->font();
            font.setPointSize(9);
            b->setFont(font);
            b->setCheckable(true);
            b->setChecked(counterShown && shown == order.numped);
            // Positioned by the count of buttons made so far, so a button that could not be made
            // leaves no gap.
            b->setGeometry(QRect(CounterOrders::buttonPosition(int(m_counterButtons.size()), top),
                                 QSize(CounterOrders::ButtonWidth, CounterOrders::ButtonHeight)));
            connect(b, &QPushButton::clicked, this, [this, b] { guarded([this, b] { selectCounterOrder(b); }); });
            b->show();
            m_counterButtons.push_back(b);
        } catch (const std::exception&) {
            // One button that cannot be made does not keep the others off the counter.
        }
    }
}

// Ignored under a modal dialog. F1 opens the table prompt, F5 the comanda join, and Escape empties
// the panel's values while keeping the selection.
void TfrmBrasa::onSpecialKey(int key)
{
    if (QApplication::activeModalWidget()) return;
    switch (key) {
    case Qt::Key_F1:
        openTablePrompt();
        break;
    case Qt::Key_F5:
        guarded([this] { joinComandas(); });
        break;
    case Qt::Key_Escape:
        clearAccountPanel();
        break;
    default:
        break;
    }
}

// Refused to waiters, and the timers are paused while the log window is open.
void TfrmBrasa::openLogSistema()
{
    if (waiterRefused()) return;
    MainTimersPause pause;
    TfrmLogSistema window(m_modulo.Conexao(), this);
    window.exec();
}

void TfrmBrasa::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show runs the start steps; later shows pass through.
    if (m_firstShowDone) return;
    m_firstShowDone = true;
    guarded([this] { firstShow(); });
}

void TfrmBrasa::firstShow()
{
    Database& db = m_modulo.Conexao();
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    // The title is built from the server, the database name and the modification time of the
    // running program's file.
    setWindowTitle(MainScreen::title(db.server(), db.databaseName(), exe.lastModified()));
    showSteps();
}

// The start steps, run on the first show and again after a cancellation. They read the print
// settings, empty the comanda grid, unpress every table, clear the scratch accounts, colour the
// map without hints, start the map timer, open the company and rebuild what the schema needs.
void TfrmBrasa::showSteps()
{
    Database& db = m_modulo.Conexao();
    Session& session = Session::current();
    MainScreen screen(db);
    screen.readPrintSettings(session);
    m_comandaGrid->clearContents();
    m_comandaGrid->setRowCount(MapSnapshot::GridRows);
    // An exclusive group will not uncheck its checked button, so exclusivity is lifted while every
    // table is cleared.
    m_tableGroup->setExclusive(false);
    for (TableButton* b : m_tableButtons)
        b->setChecked(false);
    m_tableGroup->setExclusive(true);
    screen.clearScratchAccounts();
    // false leaves the first colouring without hints; the first tick, five seconds after the timer
    // starts, brings them.
    applyMap(TableMap(db).initialColouring(), false);
    m_timerMesa->start();
    screen.openCompany(session);
    SchemaUpgrade(db).rebuildOnShow();
}

} // namespace vb
