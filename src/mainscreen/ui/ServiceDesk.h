#pragma once

#include "foundation/core/Account.h"
#include "service/core/AccountOpening.h"

#include <functional>
#include <optional>
#include <QObject>

class QPushButton;
class QTimer;
class QWidget;

namespace vb {

class AccountPanel;
class ComandaGridPage;
class CounterOrdersPage;
class Database;
class TableButton;
class TableMapPage;

// The service tabs at work: choosing the account the panel shows (a table, a comanda, a counter
// order), opening it when it is free, and the panel's actions that lead into other windows
// (the consumption entry, the account view, the bill, the closing).
class ServiceDesk : public QObject {
    Q_OBJECT
public:
    // What the desk asks of the window that hosts it.
    struct Host {
        QWidget* window = nullptr;
        QTimer* mapTimer = nullptr;
        std::function<void()> showComandas;       // the "COMANDAS" tab to the front
        std::function<bool()> counterOrdersShown; // the "BALCÃO" tab is in front
        std::function<void()> afterCancel;        // the main window's show steps again
    };

    ServiceDesk(Database& db, AccountPanel& panel, TableMapPage& map, ComandaGridPage& comandas,
                CounterOrdersPage& counter, Host host);

    // Opens or resumes a table; `typed` is the number typed in the table prompt, 0 for a click.
    void tableClicked(TableButton* button, int typed = 0);
    void openTablePrompt();
    void openComandaPrompt();
    void openComanda(qint64 number);
    void selectComandaCell(int row, int column);
    void newCounterOrder();
    void selectCounterOrder(QPushButton* button);
    // The counter-order buttons made again, while their tab is in front and no dialog is open.
    void rebuildCounterOrders();
    void joinComandas();

    // The panel's actions.
    void addConsumption();
    void printBill();
    void showConsumption();
    void cancelAccount();
    void sendToClosing();

    // The five-second refresh of the table map and the comanda grid.
    void refreshTableMap();
    // Nothing selected: the panel reset, the pressed table and counter order let go.
    void resetSelection();

private:
    // openedHere: the account was opened for this entry, and goes again when it is left empty.
    void enterConsumption(bool openedHere = false);
    // The waiter of the lines about to be entered.
    void useWaiter(const QString& code, const QString& name);
    void clearForCounterOrder();
    // The account of `ref` is free: the waiter dialog, then its opening with the confirmed waiter,
    // shown on the panel; nothing when no waiter was confirmed.
    std::optional<AccountOpening::Opened> openForWaiter(AccountOpening& opening, const AccountRef& ref);
    void showJoined(const AccountRef& account);
    void markDestination(const AccountRef& account);

    Database& m_db;
    AccountPanel& m_panel;
    TableMapPage& m_map;
    ComandaGridPage& m_comandas;
    CounterOrdersPage& m_counter;
    Host m_host;
    QString m_waiterName; // of the panel's current waiter
    // Where the account view last moved lines to, marked once the view has closed.
    std::optional<AccountRef> m_destination;
};

} // namespace vb
