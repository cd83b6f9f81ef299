#include "mainscreen/ui/ServiceDesk.h"

#include "cash/ui/CashWindows.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/core/LoginService.h"
#include "foundation/core/SchemaUpgrade.h"
#include "foundation/core/Session.h"
#include "foundation/core/SystemLog.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/MainTimers.h"
#include "foundation/ui/UiGuard.h"
#include "mainscreen/core/AccountActions.h"
#include "mainscreen/core/CounterOrders.h"
#include "mainscreen/core/TableMap.h"
#include "mainscreen/ui/AccountPanel.h"
#include "mainscreen/ui/ComandaGridPage.h"
#include "mainscreen/ui/CounterOrdersPage.h"
#include "mainscreen/ui/TableButton.h"
#include "mainscreen/ui/TableMapPage.h"
#include "printing/core/Bill.h"
#include "service/core/OrderLock.h"
#include "service/ui/ServiceWindows.h"

#include <exception>
#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace vb {

namespace {
// The map's timer is off while `work` runs and on again afterwards, even when it failed, so the
// map never freezes.
template <typename Work> void withMapPaused(QTimer* timer, Work work)
{
    timer->stop();
    struct Restart {
        QTimer* timer;
        ~Restart() { timer->start(); }
    } restart{timer};
    work();
}
} // namespace

ServiceDesk::ServiceDesk(Database& db, AccountPanel& panel, TableMapPage& map, ComandaGridPage& comandas,
                         CounterOrdersPage& counter, Host host)
    : QObject(host.window)
    , m_db(db)
    , m_panel(panel)
    , m_map(map)
    , m_comandas(comandas)
    , m_counter(counter)
    , m_host(std::move(host))
{}

void ServiceDesk::resetSelection()
{
    m_map.releasePressed();
    m_counter.releasePressed();
    m_panel.reset();
}

void ServiceDesk::refreshTableMap()
{
    withMapPaused(m_host.mapTimer, [this] {
        guarded([this] {
            const MapSnapshot map = TableMap(m_db).refresh();
            m_map.apply(map, true);
            m_comandas.apply(map);
        });
    });
}

std::optional<AccountOpening::Opened> ServiceDesk::openForWaiter(AccountOpening& opening,
                                                                 const AccountRef& ref)
{
    useWaiter(QString(), QString());
    const auto waiter = chooseWaiter(m_host.window, m_db, ref.label());
    if (!waiter) return std::nullopt;
    useWaiter(waiter->code, waiter->name);
    m_panel.setWaiterName(waiter->name);
    m_panel.showNumber(ref.label());
    const QDateTime now = QDateTime::currentDateTime();
    m_panel.showOpening(now.date(), now.time());
    m_panel.setTotal(Money());
    AccountOpening::Opened opened =
        opening.openForWaiter(ref.number, ref.kind, waiter->code, QString::number(ref.number));
    m_panel.setAccount({ref.kind, ref.number, opened.order});
    return opened;
}

void ServiceDesk::tableClicked(TableButton* button, int typed)
{
    // Until the account is found or opened, a failure (the server away) puts the button back as the
    // map last read it: a free table must not stay painted occupied.
    struct Unpaint {
        TableMapPage& map;
        QPointer<TableButton> button;
        TablePicture picture;
        int failing = std::uncaught_exceptions();
        ~Unpaint()
        {
            if (!button || std::uncaught_exceptions() <= failing) return;
            map.unpressAll();
            button->setPicture(picture);
        }
    } unpaint{m_map, button, button->picture()};
    button->setChecked(true);
    resetSelection();
    button->setPicture(TablePicture::Red);
    m_panel.clearLabels();

    const int number = typed != 0 ? typed : button->number();
    const AccountRef table{AccountKind::Table, number, 0};
    AccountOpening opening(m_db);
    auto open = opening.findOpen(number, AccountKind::Table);
    // An account left as it was opened is free on the map, and opens as a free table does.
    const bool free = !open || open->left;
    bool openedHere = false;
    std::shared_ptr<ServerLock> hold; // of the opening, until its entry closes
    if (free) {
        open.reset();
        const auto opened = openForWaiter(opening, table);
        if (!opened) {
            resetSelection();
            button->setPicture(TablePicture::ImgVerde);
            return;
        }
        // Another workstation opened the table meanwhile: carry on with its account.
        openedHere = opened->created;
        hold = opened->hold;
        if (!opened->created) open = opening.findOpen(number, AccountKind::Table);
    }
    unpaint.button = nullptr;
    if (open) {
        // Lines entered on a table resumed without the waiter dialog are its own waiter's.
        if (!free) useWaiter(open->waiterCode, Waiters(m_db).nickname(open->waiterCode));
        m_panel.setAccount({AccountKind::Table, number, opening.orderNumber(open->ref.order).value_or(0)});
        m_panel.showOpening(open->date, open->time);
        m_panel.setWaiterName(Waiters(m_db).nickname(open->waiterCode));
        m_panel.setTotal(opening.tableTotal(number, open->ref.order));
    }

    button->setChecked(true);
    m_panel.enableActions(true);
    m_panel.setPrintEnabled(false);
    m_panel.reloadAndRecompute();
    const bool hasProducts = !m_panel.products().isZero();
    if (hasProducts) m_panel.setPrintEnabled(true);
    if (!hasProducts)
        enterConsumption(openedHere);
    else if (typed != 0)
        addConsumption();
}

void ServiceDesk::openTablePrompt()
{
    // The typed table's own button is the one pressed and coloured, not the first of the map.
    askTable(m_host.window, [this](int number) {
        guarded([this, number] {
            TableButton* button = m_map.button(number);
            tableClicked(button ? button : m_map.button(1), number);
        });
    });
}

void ServiceDesk::openComandaPrompt()
{
    m_host.showComandas();
    resetSelection();
    askComanda(m_host.window, [this](qint64 number) { guarded([this, number] { openComanda(number); }); });
}

void ServiceDesk::openComanda(qint64 number)
{
    if (number <= 0) return;
    const AccountRef comanda{AccountKind::Comanda, number, 0};
    m_panel.showNumber(comanda.label());
    AccountOpening opening(m_db);
    auto open = opening.findOpen(number, AccountKind::Comanda);
    const bool free = !open || open->left;
    bool openedHere = false;
    std::shared_ptr<ServerLock> hold;
    if (free) {
        open.reset();
        const auto opened = openForWaiter(opening, comanda);
        if (!opened) return;
        openedHere = opened->created;
        hold = opened->hold;
        if (!opened->created) open = opening.findOpen(number, AccountKind::Comanda);
    }
    if (open) {
        if (!free) useWaiter(open->waiterCode, Waiters(m_db).nickname(open->waiterCode));
        m_panel.setAccount(open->ref);
        m_panel.showOpening(open->date, open->time);
        m_panel.setWaiterName(Waiters(m_db).nickname(open->waiterCode));
        m_panel.setTotal(opening.comandaTotal(number));
    }
    m_panel.reloadAndRecompute();
    enterConsumption(openedHere);
}

void ServiceDesk::selectComandaCell(int row, int column)
{
    if (const auto number = m_comandas.comandaAt(row, column)) {
        if (const auto order = AccountOpening(m_db).comandaOrder(*number)) {
            showJoined({AccountKind::Comanda, *number, *order});
            return;
        }
    }
    // An empty cell, or a comanda with every line cancelled: nothing to select.
    m_panel.forget();
}

void ServiceDesk::showJoined(const AccountRef& account)
{
    m_panel.setAccount(account);
    m_panel.reloadAndRecompute();
    m_panel.enableActions(true);
}

void ServiceDesk::clearForCounterOrder()
{
    resetSelection();
    m_panel.clearLabels();
}

void ServiceDesk::newCounterOrder()
{
    useWaiter(QStringLiteral("0"), QString());
    clearForCounterOrder();
    m_counter.newOrderButton()->setChecked(true);

    CounterOrders orders(m_db);
    const qint64 numped = orders.create();
    m_panel.setAccount(CounterOrders::account(numped));
    if (const auto open = orders.findOpen(numped)) m_panel.showOpening(open->date, open->time);
    m_panel.setWaiterName(Waiters(m_db).nickname(QStringLiteral("0")));
    m_panel.setTotal(orders.total(numped));
    m_panel.enableActions(true);
    m_panel.reloadAndRecompute();
    enterConsumption();
    rebuildCounterOrders();
}

void ServiceDesk::selectCounterOrder(QPushButton* clicked)
{
    const QPointer<QPushButton> button(clicked);
    const qint64 number = CounterOrdersPage::orderOf(clicked);
    clearForCounterOrder();
    button->setChecked(true);

    CounterOrders orders(m_db);
    AccountOpening opening(m_db);
    if (const auto open = orders.findOpen(number)) {
        m_panel.setAccount({AccountKind::Counter, number, opening.orderNumber(open->ref.order).value_or(0)});
        m_panel.showOpening(open->date, open->time);
        const QString waiter = Waiters(m_db).nickname(open->waiterCode);
        useWaiter(open->waiterCode, waiter);
        m_panel.setWaiterName(waiter);
        m_panel.setTotal(orders.total(number));
    } else if (!openForWaiter(opening, CounterOrders::account(number))) {
        // An order of the list whose account is no longer open is reopened for a waiter, or left.
        resetSelection();
        if (button) {
            button->setChecked(false);
            button->setProperty("picture", pictureName(TablePicture::ImgVerde));
            button->setStyleSheet(QStringLiteral("background: %1; border: 1px dashed %2;")
                                      .arg(theme::FreeAgain.name(), theme::FreeAgainEdge.name()));
        }
        return;
    }
    m_panel.enableActions(true);
    m_panel.reloadAndRecompute();
    if (m_panel.products().isZero()) enterConsumption();
}

void ServiceDesk::rebuildCounterOrders()
{
    if (!m_host.counterOrdersShown()) return;
    // Not under a dialog: the order being selected may be waiting on its button there.
    if (QApplication::activeModalWidget()) return;
    std::vector<CounterOrder> open;
    if (!guarded([this, &open] { open = CounterOrders(m_db).open(); })) return;
    const auto& shown = m_panel.account();
    m_counter.rebuild(open, shown && shown->kind == AccountKind::Counter ? std::optional(shown->order)
                                                                         : std::nullopt);
}

void ServiceDesk::joinComandas()
{
    m_host.showComandas();
    MainTimersPause pause;
    const QString waiter = m_panel.currentWaiter();
    openJoinComandas(m_host.window, m_db,
                     {[this](const AccountRef& joined) { showJoined(joined); }, waiter,
                      [this, waiter](const AccountRef& comanda) {
                          openQuickSettlement(m_host.window, m_db, {comanda, waiter});
                      }});
}

void ServiceDesk::addConsumption()
{
    const auto& account = m_panel.account();
    if (!account) return;
    if (account->kind == AccountKind::Table) {
        const auto waiter = chooseWaiter(m_host.window, m_db, account->label());
        if (!waiter) return;
        useWaiter(waiter->code, waiter->name);
    }
    enterConsumption();
}

namespace {
// An account left without a line goes; one that cannot go now is taken over by the next opening.
bool removeLeftEmpty(Database& db, const AccountRef& account)
{
    try {
        return AccountOpening(db).removeIfEmpty(account);
    } catch (const DbError&) {
        return false;
    }
}
} // namespace

void ServiceDesk::useWaiter(const QString& code, const QString& name)
{
    m_panel.setCurrentWaiter(code);
    m_waiterName = name;
}

void ServiceDesk::enterConsumption(bool openedHere)
{
    const auto account = m_panel.account();
    if (!account) return;
    {
        MainTimersPause pause;
        // The entry names the waiter of this order, who is not always the one who opened the
        // account the panel shows.
        openConsumptionEntry(m_host.window, m_db,
                             {*account, m_panel.currentWaiter(),
                              m_waiterName.isEmpty() ? m_panel.waiterName() : m_waiterName,
                              m_panel.products(), m_panel.service(), m_panel.cover(), m_panel.total(),
                              [this](const QTime& time) { m_panel.setLastOrderTime(time); }});
    }
    if (openedHere && removeLeftEmpty(m_db, *account)) resetSelection();
    // The map and the panel show what was just entered, without waiting for the next tick.
    refreshTableMap();
    m_panel.reloadAndRecompute();
}

void ServiceDesk::printBill()
{
    const auto& account = m_panel.account();
    if (!account) return;
    Bill(m_db).prepare(account->order);
    m_panel.printBill();
    m_panel.reloadAndRecompute();
    refreshTableMap();
}

void ServiceDesk::markDestination(const AccountRef& account)
{
    if (account.kind == AccountKind::Table) {
        if (TableButton* b = m_map.button(int(account.number))) b->setChecked(true);
        return;
    }
    refreshTableMap();
}

void ServiceDesk::showConsumption()
{
    if (waiterRefused()) return;
    const auto account = m_panel.account();
    if (!account) return;
    Session& session = Session::current();
    SchemaUpgrade(m_db).ensureSearchField(session.searchFieldName);
    withMapPaused(m_host.mapTimer, [&] {
        std::vector<ConsumptionLine> lines = AccountActions(m_db).lines(*account, session.searchFieldName);
        const QString waiter = lines.empty() ? QString() : lines.front().accountWaiterCode;
        openAccountView(m_host.window, m_db,
                        {*account, std::move(lines), m_panel.openingDate(), m_panel.openingTime(),
                         m_panel.total(), waiter, m_panel.waiterName(), m_panel.cover(), m_panel.people(),
                         [this](const AccountRef& destination) { m_destination = destination; }});
    });
    // The view may have cancelled or moved lines, or closed the account when it moved them all: the
    // panel shows what the database holds now, and the map the destination occupied.
    const auto open = AccountOpening(m_db).findOpen(account->number, account->kind);
    if (!open || open->ref.order != account->order) {
        resetSelection();
        m_panel.clear();
    } else {
        m_panel.reloadAndRecompute();
    }
    refreshTableMap();
    if (m_destination) markDestination(*m_destination);
    m_destination.reset();
}

void ServiceDesk::cancelAccount()
{
    if (waiterRefused()) return;
    const auto account = m_panel.account();
    if (!account) return;
    if (Dialogs::instance().message(QStringLiteral("Confirma o cancelamento desta mesa/comanda?"),
                                    QStringLiteral("Atenção"), Dialogs::Icon::Warning,
                                    Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    const QString waiter = m_panel.waiterName();
    // The log is written first, with what the account held: when it fails, nothing is deleted.
    const AccountActions::Cancellation done =
        AccountActions(m_db).cancel(*account, [this, &account, &waiter](Money total) {
            SystemLog(m_db).writeCancellation(account->orderText(), Session::current().user.loginName, waiter,
                                              fmt::money(total));
        });
    using Result = AccountActions::Cancellation::Result;
    switch (done.result) {
    case Result::Busy:
        Dialogs::warn(OrderLock::busyMessage());
        return;
    case Result::HasAdvances:
        Dialogs::warn(QStringLiteral("Esta conta tem adiantamento de R$ %1 e não pode ser cancelada.")
                          .arg(fmt::money(done.advances)));
        return;
    case Result::NotOpen:
        // Nothing is deleted; the panel lets go of the account that is no longer there.
        Dialogs::warn(OrderLock::closedMessage());
        break;
    case Result::Cancelled:
        break;
    }
    resetSelection();
    m_host.afterCancel();
    m_panel.reloadAndRecompute();
}

void ServiceDesk::sendToClosing()
{
    if (waiterRefused()) return;
    const auto account = m_panel.account();
    const auto controle = account ? AccountActions(m_db).sendToClosing(*account) : std::nullopt;
    if (!controle) {
        Dialogs::inform(QStringLiteral("Não há consumo para ser encerrado"));
        return;
    }
    // What is handed over is the account as it is now, not as the panel showed it minutes ago.
    m_panel.reloadAndRecompute();
    m_panel.appendClosingHeading();
    const QString customer = AccountOpening(m_db).orderCustomer(account->order);
    bool released = false;
    {
        MainTimersPause pause;
        released = openAccountSettlement(m_host.window, m_db,
                                         {*account, m_panel.products(), m_panel.service(), m_panel.cover(),
                                          m_panel.total(), m_panel.waiterName(), customer, *controle,
                                          [this] { m_panel.printBill(); }});
    }
    if (!released) return;
    // Nothing of the paid account stays on the panel, nor its actions.
    resetSelection();
    m_panel.clear();
    // The freed table turns green here now; the other workstations see it at their next tick.
    refreshTableMap();
}

} // namespace vb
