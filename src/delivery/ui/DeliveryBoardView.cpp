/*
 * The delivery board screen: it finds the grids, panels and courier list the form already holds by
 * object name, fills them from DeliveryBoard, and hands every action that opens another window to
 * a hook. attachDeliveryBoard fills any hook left empty with the default window, then creates a
 * Board parented to the root widget, so the board lives as long as the form. The three grids are
 * read when their tab is shown or their refresh button is pressed; the app and run panels are also
 * rebuilt every five seconds while visible. Each action reloads the lists it can change, and the
 * rows last shown are kept beside each grid so a selected row maps back to its order or batch.
 */
#include "delivery/ui/DeliveryBoardView.h"

#include "delivery/core/DeliveryBoard.h"
#include "delivery/core/DeliveryOrder.h"
#include "delivery/ui/DeliveryWindows.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/core/LoginService.h"
#include "foundation/core/TextRules.h"
#include "foundation/ui/MainTimers.h"
#include "foundation/ui/UiGuard.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace vb {

namespace {
// Panels wrap after this many buttons: the button at index 13 goes to row 13 / 12 = 1, column 13 %
// 12 = 1.
constexpr int ButtonsPerRow = 12;

// Items are enabled and selectable but never editable; right alignment is used for numbers and
// amounts.
QTableWidgetItem* cell(const QString& text, bool right = false)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Whole rows are selected one at a time and nothing is edited in place, so a current row always
// means one order or batch.
void setColumns(QTableWidget* grid, const QStringList& headers)
{
    grid->setColumnCount(int(headers.size()));
    grid->setHorizontalHeaderLabels(headers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
}

// The colours of an order's row: background and text.
std::pair<QColor, QColor> colours(DeliveryBoard::Look look)
{
    // Plain, like any value not listed, falls through to black text on white.
    switch (look) {
    case DeliveryBoard::Look::Waiting:
        return {QColor(192, 220, 192), Qt::black};
    case DeliveryBoard::Look::Late:
        return {QColor(128, 0, 0), Qt::white};
    case DeliveryBoard::Look::Out:
        return {QColor(0, 0, 128), Qt::white};
    case DeliveryBoard::Look::Started:
        return {QColor(255, 255, 210), Qt::black};
    case DeliveryBoard::Look::Plain:
        break;
    }
    return {Qt::white, Qt::black};
}

// Runs with the main timers stopped and a failure shown, as every window the board opens.
void paused(const std::function<void()>& action)
{
    // The pause lasts for the scope of this call, so the timers stay stopped while the window the
    // action opens is up.
    MainTimersPause pause;
    guarded(action);
}

class Board : public QObject {
public:
    // The grids, panels and courier list are used from here on without checks, so the form must
    // hold widgets with these names.
    Board(QWidget* root, Database& db, DeliveryBoardHooks hooks)
        : QObject(root)
        , m_root(root)
        , m_board(db)
        , m_hooks(std::move(hooks))
    {
        m_orders = root->findChild<QTableWidget*>(QStringLiteral("gridDelivery"));
        m_batches = root->findChild<QTableWidget*>(QStringLiteral("gridEntregas"));
        m_period = root->findChild<QTableWidget*>(QStringLiteral("gridEntregadores"));
        m_apps = root->findChild<QWidget*>(QStringLiteral("pnAPP"));
        m_runs = root->findChild<QWidget*>(QStringLiteral("pnLotes"));
        m_courier = root->findChild<QComboBox*>(QStringLiteral("cbEntregadorAPP"));
        setColumns(m_orders, {QStringLiteral("SITUAÇÃO"), QStringLiteral("PEDIDO"), QStringLiteral("HORA"),
                              QStringLiteral("TEMPO"), QStringLiteral("SAÍDA"), QStringLiteral("CLIENTE"),
                              QStringLiteral("BAIRRO"), QStringLiteral("CIDADE"), QStringLiteral("ENTREGA"),
                              QStringLiteral("VALOR")});
        setColumns(m_batches,
                   {QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("CÓDIGO"),
                    QStringLiteral("ENTREGA"), QStringLiteral("QTDE"), QStringLiteral("SUBTOTAL"),
                    QStringLiteral("TX.ENTREGA"), QStringLiteral("TROCO"), QStringLiteral("TOTAL")});
        setColumns(m_period, {QStringLiteral("CÓDIGO"), QStringLiteral("DATA"), QStringLiteral("HORA"),
                              QStringLiteral("ENTREGADOR"), QStringLiteral("QTDE"), QStringLiteral("VALOR")});
        // The panels get grid layouts here because place() casts each panel's layout to
        // QGridLayout.
        new QGridLayout(m_apps);
        new QGridLayout(m_runs);

        connectButton("btnAtualizaDelivery", [this] { fillOrders(); });
        connectButton("btnGerarEntrega", [this] { dispatch(false); });
        connectButton("btnGerarEntregaAPP", [this] { dispatch(true); });
        connectButton("btnAtualizaEntregas", [this] { fillBatches(); });
        connectButton("btnAtualizaEntregadores", [this] { fillPeriod(); });
        // Either date edit changing rereads the period list; a date edit the form lacks is
        // skipped.
        for (const char* name : {"dt3", "dt4"})
            if (auto* d = root->findChild<QDateEdit*>(QString::fromLatin1(name)))
                connect(d, &QDateEdit::dateChanged, this, [this] { guarded([this] { fillPeriod(); }); });
        connect(m_orders, &QTableWidget::cellDoubleClicked, this, [this] { openSelectedOrder(); });
        connect(m_batches, &QTableWidget::cellDoubleClicked, this, [this] { openSelectedBatch(); });
        // The grids are filtered for Enter, Return and Delete; see eventFilter.
        m_orders->installEventFilter(this);
        m_batches->installEventFilter(this);
        m_orders->setContextMenuPolicy(Qt::CustomContextMenu);
        // The popup is offered only while a row is current, so cancelSelectedOrder always has a
        // row to read.
        connect(m_orders, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
            if (m_orders->currentRow() < 0) return;
            QMenu menu;
            QAction* cancel = menu.addAction(QStringLiteral("Cancelar o Pedido"));
            if (menu.exec(m_orders->viewport()->mapToGlobal(at)) == cancel) cancelSelectedOrder();
        });
        connect(m_courier, &QComboBox::activated, this, [this] { guarded([this] { fillRuns(); }); });

        // The timer is a child of the board and is deleted with it; every 5000 ms it calls tick().
        auto* timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("tmAPP"));
        timer->setInterval(5000);
        connect(timer, &QTimer::timeout, this, [this] { tick(); });
        timer->start();

        // Each list is read when its tab is shown, so nothing is asked of the database before the
        // login has connected, and a tab comes up to date as the cashier turns to it.
        for (QWidget* page : {m_orders->parentWidget(), m_batches->parentWidget(), m_period->parentWidget(),
                              m_runs->parentWidget()})
            page->installEventFilter(this);
    }

    void tick()
    {
        // Never rebuilt under a dialog: a button pressed there would vanish under the finger.
        if (QApplication::activeModalWidget()) return;
        guarded([this] {
            if (m_apps->isVisible()) fillApps();
            if (m_runs->isVisible()) fillRuns();
        });
    }

protected:
    // Return or Enter is consumed on every watched widget, including the tab pages, but opens
    // something only when it came from one of the two grids; other events go on to the base
    // filter.
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (target == m_orders->parentWidget()) guarded([this] { fillOrders(); });
            if (target == m_batches->parentWidget()) guarded([this] { fillBatches(); });
            if (target == m_period->parentWidget()) guarded([this] { fillPeriod(); });
            // The couriers are read only while the list is empty, so the chosen courier survives
            // switching tabs.
            if (target == m_runs->parentWidget() && m_courier->count() == 0)
                guarded([this] { fillCouriers(); });
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (target == m_orders) openSelectedOrder();
                if (target == m_batches) openSelectedBatch();
                return true;
            }
            // The keyboard's way to the popup's "Cancelar o Pedido".
            if (key == Qt::Key_Delete && target == m_orders) {
                cancelSelectedOrder();
                return true;
            }
        }
        return QObject::eventFilter(target, event);
    }

private:
    // A button the form lacks is skipped; the action runs under guarded so a failure is shown
    // rather than escaping the click.
    void connectButton(const char* name, std::function<void()> fill)
    {
        if (auto* b = m_root->findChild<QPushButton*>(QString::fromLatin1(name)))
            connect(b, &QPushButton::clicked, this, [fill] { guarded(fill); });
    }

    // m_shownOrders is replaced before the rows are written, so row r is always m_shownOrders[r]
    // when a row is later opened or cancelled.
    void fillOrders()
    {
        m_shownOrders = m_board.orders();
        m_orders->setRowCount(int(m_shownOrders.size()));
        for (int r = 0; r < int(m_shownOrders.size()); ++r) {
            const DeliveryBoard::Order& o = m_shownOrders[size_t(r)];
            const QStringList texts = {o.situation,       QString::number(o.order),
                                       o.started,         o.elapsed,
                                       o.departure,       o.customer,
                                       o.district,        o.city,
                                       fmt::money(o.fee), fmt::money(o.total)};
            // Every cell of the row takes the colours of the order's look, so the whole row shows
            // its state.
            const auto [back, fore] = colours(o.look);
            for (int c = 0; c < int(texts.size()); ++c) {
                // Column 1 (order number) and columns 8 and 9 (fee and value) are right-aligned.
                QTableWidgetItem* item = cell(texts[c], c == 1 || c >= 8);
                item->setBackground(back);
                item->setForeground(fore);
                m_orders->setItem(r, c, item);
            }
        }
    }

    void fillBatches()
    {
        // Kept so openSelectedBatch can turn the current row back into a batch number.
        m_shownBatches = m_board.openBatches();
        m_batches->setRowCount(int(m_shownBatches.size()));
        for (int r = 0; r < int(m_shownBatches.size()); ++r) {
            const DeliveryBoard::Batch& b = m_shownBatches[size_t(r)];
            const QStringList texts = {b.opened.toString(QStringLiteral("dd/MM/yyyy")),
                                       b.openedAt,
                                       QString::number(b.batch),
                                       b.name,
                                       QString::number(b.orders),
                                       fmt::money(b.subtotal),
                                       fmt::money(b.fees),
                                       fmt::money(b.change),
                                       fmt::money(b.total)};
            // Columns from 4 on (quantity and amounts) are right-aligned.
            for (int c = 0; c < int(texts.size()); ++c)
                m_batches->setItem(r, c, cell(texts[c], c >= 4));
        }
    }

    void fillPeriod()
    {
        // dt3 and dt4 are used here without checks, unlike in the constructor where a missing one
        // is skipped.
        const QDate from = m_root->findChild<QDateEdit*>(QStringLiteral("dt3"))->date();
        const QDate to = m_root->findChild<QDateEdit*>(QStringLiteral("dt4"))->date();
        const auto runs = m_board.runsOfPeriod(from, to);
        m_period->setRowCount(int(runs.size()));
        for (int r = 0; r < int(runs.size()); ++r) {
            const DeliveryBoard::PeriodRun& p = runs[size_t(r)];
            const QStringList texts = {QString::number(p.batch),
                                       p.opened.toString(QStringLiteral("dd/MM/yyyy")),
                                       p.openedAt,
                                       p.courier,
                                       QString::number(p.orders),
                                       fmt::money(p.courierShare)};
            // Column 0 (code) and columns from 4 on are right-aligned.
            for (int c = 0; c < int(texts.size()); ++c)
                m_period->setItem(r, c, cell(texts[c], c == 0 || c >= 4));
        }
    }

    void fillCouriers()
    {
        // The nickname is shown and the courier's code is kept as item data, which fillRuns reads
        // back.
        m_courier->clear();
        for (const DeliveryBoard::Courier& c : m_board.couriers())
            m_courier->addItem(c.nickname, c.code);
    }

    static void clear(QWidget* panel)
    {
        // Only buttons directly on the panel are deleted; the layout itself stays for place() to
        // reuse.
        for (QPushButton* b : panel->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
            delete b;
    }

    void place(QWidget* panel, QPushButton* b, int index)
    {
        // The button's grid cell comes from its index and ButtonsPerRow.
        static_cast<QGridLayout*>(panel->layout())
            ->addWidget(b, index / ButtonsPerRow, index % ButtonsPerRow, Qt::AlignLeft | Qt::AlignTop);
    }

    void fillApps()
    {
        // Rebuilt from scratch on each call, so an order that left the list loses its button on
        // the next tick.
        clear(m_apps);
        int i = 0;
        for (const DeliveryBoard::AppOrder& a : m_board.appOrders()) {
            // Two lines: the order number padded to 5, then the app id padded to 8.
            auto* b = new QPushButton(text::leftPad(QString::number(a.order), 5) + QStringLiteral("\n") +
                                          text::leftPad(QString::number(a.appId), 8),
                                      m_apps);
            b->setObjectName(QStringLiteral("BtnAPP") + text::leftPad(QString::number(a.order), 8));
            b->setFixedSize(75, 75);
            b->setToolTip(QStringLiteral("CONSUMO ATÉ O MOMENTO ") + fmt::money(a.total));
            b->setStyleSheet(a.late ? QStringLiteral("background: #c0392b; color: white; font-size: 9pt;")
                                    : QStringLiteral("background: #27ae60; color: white; font-size: 9pt;"));
            // The order number is captured by value, so the button opens its own order even after
            // the list changes; app orders open with app set.
            connect(b, &QPushButton::clicked, this, [this, order = a.order] { open(order, true); });
            place(m_apps, b, i++);
        }
    }

    void fillRuns()
    {
        clear(m_runs);
        int i = 0;
        // The runs of the courier chosen in the list; with no entry chosen currentData is invalid
        // and toLongLong gives 0.
        for (const DeliveryBoard::Run& run : m_board.runs(m_courier->currentData().toLongLong())) {
            auto* b = new QPushButton(run.courier.left(10).leftJustified(10) + QStringLiteral("\n") +
                                          text::leftPad(QString::number(run.batch), 5) +
                                          QStringLiteral("\n") + run.opened + QStringLiteral("\nQTDE: ") +
                                          text::leftPad(QString::number(run.orders), 2),
                                      m_runs);
            b->setObjectName(QStringLiteral("BtnDelivery") + text::leftPad(QString::number(run.batch), 8));
            b->setFixedSize(80, 100);
            b->setToolTip(run.courier + QStringLiteral("\n") + run.sinceOpened + QStringLiteral("\nQTDE: ") +
                          QString::number(run.orders));
            // Overdue runs are red, long ones yellow, any other age blue.
            const char* colour = run.age == DeliveryBoard::Age::Overdue ? "#c0392b"
                                 : run.age == DeliveryBoard::Age::Long  ? "#f1c40f"
                                                                        : "#2e86c1";
            b->setStyleSheet(QStringLiteral("background: %1; font-size: 9pt;").arg(QLatin1String(colour)));
            // Clicking a run's button settles that batch, as double-clicking it in the batch grid
            // does.
            connect(b, &QPushButton::clicked, this, [this, batch = run.batch] { settle(batch); });
            place(m_runs, b, i++);
        }
    }

    void openSelectedOrder()
    {
        const int r = m_orders->currentRow();
        // A row past the list shown is treated like no row.
        if (r < 0 || r >= int(m_shownOrders.size())) {
            Dialogs::inform(QStringLiteral("Não há pedido a ser visualizado"));
            return;
        }
        open(m_shownOrders[size_t(r)].order, false);
    }

    void open(qint64 order, bool app)
    {
        guarded([&] {
            // The order's state is read again before opening, since the grid may be stale: a paid
            // or missing order reloads the list; one with a courier only informs.
            switch (m_board.opening(order)) {
            case DeliveryBoard::Opening::Paid:
                Dialogs::inform(QStringLiteral("Pedido já passou pelo caixa"));
                fillOrders();
                return;
            case DeliveryBoard::Opening::WithCourier:
                Dialogs::inform(QStringLiteral("Pedido já saíu para entrega"));
                return;
            case DeliveryBoard::Opening::Gone:
                Dialogs::inform(QStringLiteral("Não há pedido a ser visualizado"));
                fillOrders();
                return;
            case DeliveryBoard::Opening::Open:
                break;
            }
            // With no hook nothing opens, but the list is still reloaded.
            if (m_hooks.openOrder) paused([&] { m_hooks.openOrder(order, app); });
            fillOrders();
        });
    }

    void cancelSelectedOrder()
    {
        const int r = m_orders->currentRow();
        // Nothing happens without a current row or a cancel hook; the question is asked only after
        // these checks.
        if (r < 0 || r >= int(m_shownOrders.size()) || !m_hooks.cancelOrder) return;
        if (!Dialogs::ask(QStringLiteral("Deseja cancelar o pedido?"))) return;
        const DeliveryBoard::Order& o = m_shownOrders[size_t(r)];
        // The reference always carries the Delivery kind, with the row's account and order
        // numbers.
        const AccountRef order{AccountKind::Delivery, o.account, o.order};
        paused([&] { m_hooks.cancelOrder(order); });
        guarded([this] {
            // Both grids are reloaded, since a cancelled order leaves the order list and may
            // change a batch's totals.
            fillOrders();
            fillBatches();
        });
    }

    void openSelectedBatch()
    {
        const int r = m_batches->currentRow();
        if (r >= 0 && r < int(m_shownBatches.size())) settle(m_shownBatches[size_t(r)].batch);
    }

    void dispatch(bool app)
    {
        if (waiterRefused()) return;
        // The dispatch hook is called without a check; attachDeliveryBoard always fills it before
        // the board is built.
        paused([&] { m_hooks.dispatch(app); });
        guarded([this] {
            fillOrders();
            fillBatches();
        });
    }

    void settle(qint64 batch)
    {
        if (waiterRefused()) return;
        // Afterwards the batch grid and the run panel are reloaded, since settling changes both.
        paused([&] { m_hooks.settleBatch(batch); });
        guarded([this] {
            fillBatches();
            fillRuns();
        });
    }

    QWidget* m_root;
    DeliveryBoard m_board;
    // A copy made by attachDeliveryBoard, with every hook it fills set.
    DeliveryBoardHooks m_hooks;
    QTableWidget* m_orders = nullptr;
    QTableWidget* m_batches = nullptr;
    QTableWidget* m_period = nullptr;
    QWidget* m_apps = nullptr;
    QWidget* m_runs = nullptr;
    QComboBox* m_courier = nullptr;
    // The rows last written to each grid, in grid order.
    std::vector<DeliveryBoard::Order> m_shownOrders;
    std::vector<DeliveryBoard::Batch> m_shownBatches;
};
} // namespace

void attachDeliveryBoard(QWidget* root, Database& db, const DeliveryBoardHooks& hooks)
{
    // The hooks are copied so that the empty ones can be filled without changing the caller's.
    DeliveryBoardHooks h = hooks;
    auto* refresh = root->findChild<QPushButton*>(QStringLiteral("btnAtualizaDelivery"));
    if (!h.openOrder)
        h.openOrder = [root, &db, refresh](qint64 order, bool app) {
            openDeliveryOrder(root->window(), db,
                              deliveryOrderHandOver(db, app ? AccountKind::App : AccountKind::Delivery, order,
                                                    [refresh] { refresh->click(); }));
        };
    if (!h.settleBatch)
        h.settleBatch = [root, &db, refresh, clear = h.clearAccountPanel](qint64 batch) {
            CourierSettlementHandOver handOver;
            handOver.batch = batch;
            handOver.refreshOrders = [refresh] { refresh->click(); };
            handOver.clearAccountPanel = clear;
            openCourierSettlement(root->window(), db, handOver);
        };
    // The order window's own cancellation: refused once a courier has the order or it is paid; the
    // kitchen gets the cancellation of what it was sent, and nothing stays open behind the order.
    if (!h.cancelOrder)
        h.cancelOrder = [&db](const AccountRef& order) {
            try {
                DeliveryOrder(db).cancel(order);
            } catch (const DeliveryRefused& refused) {
                // A refusal, such as an order already with a courier or paid, is shown as a
                // warning and the lists are reloaded as usual.
                Dialogs::warn(refused.message());
            }
        };
    if (!h.dispatch)
        h.dispatch = [root, &db](bool app) {
            openDispatch(root->window(), db, app ? AccountKind::App : AccountKind::Delivery);
        };
    // Owned by root through Qt's parent, so it needs no other owner.
    new Board(root, db, h);
}

} // namespace vb
