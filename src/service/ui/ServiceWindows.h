#pragma once

#include "catalogue/core/SaleProduct.h"
#include "foundation/core/Account.h"
#include "foundation/core/Money.h"
#include "service/core/ConsumptionLine.h"
#include "service/core/Waiters.h"

#include <functional>
#include <optional>
#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

class QWidget;

namespace vb {

class Database;

// The table-service windows other subsystems open, each modal. What a window needs comes in a
// hand-over of typed values (the account, amounts, callbacks into the opener), never as text to
// be read back; what a choosing window decides comes back as its answer.

// "ABERTURA DE MESA/COMANDA": who serves the account shown as `accountLabel`. The waiter
// confirmed, or nothing when the dialog was given up.
std::optional<Waiters::Waiter> chooseWaiter(QWidget* parent, Database& db, const QString& accountLabel);

// "MESA": the table number typed; `openTable` runs with it while the prompt waits, hidden, so the
// windows the opening shows come over the main window.
void askTable(QWidget* parent, std::function<void(int)> openTable);
// "COMANDA": the comanda number typed, handed to `openComanda` in the same way.
void askComanda(QWidget* parent, std::function<void(qint64)> openComanda);

// What the main window hands over when consumption is entered on the selected account.
struct ConsumptionHandOver {
    AccountRef account;
    QString waiterCode; // the waiter of the lines about to be entered
    QString waiterName; // as the panel shows it
    Money products;
    Money service;
    Money cover;
    Money total;
    // The main window's "Hora último pedido:" follows each saved line.
    std::function<void(const QTime&)> lastOrderTime;
};
// "LANÇAMENTOS DE CONSUMO".
void openConsumptionEntry(QWidget* parent, Database& db, const ConsumptionHandOver& handOver);

// What "F6 - Consumo" hands to the account view ("CONSUMO DA MESA").
struct AccountViewHandOver {
    AccountRef account;
    std::vector<ConsumptionLine> lines;
    QDate date;
    QTime time;
    Money total;
    QString waiterCode; // the account's cod_funcionario
    QString waiterName;
    // What the main screen shows, for a destination a transfer opens.
    Money cover;
    int people = 0;
    // The destination of a transfer shows as occupied on the main screen.
    std::function<void(const AccountRef&)> markDestination;
};
void openAccountView(QWidget* parent, Database& db, const AccountViewHandOver& handOver);

// "UNIR COMANDAS": `showJoined` puts the comanda that received the others on the main panel.
struct JoinHandOver {
    std::function<void(const AccountRef&)> showJoined;
    QString waiterCode; // of a comanda the list opens
    // The quick settlement of a comanda typed in with nothing on it yet.
    std::function<void(const AccountRef&)> quickSettlement;
};
void openJoinComandas(QWidget* parent, Database& db, const JoinHandOver& handOver);

// What an entry screen (the consumption entry, later the delivery order) hands to the windows
// that add items to its account.
struct ItemSaleHandOver {
    AccountRef account;
    QString waiterCode;
    QString waiterName;
    QString printState = QStringLiteral("O"); // of the lines to be written
    // The opening screen shows what was written.
    std::function<void()> refresh;
    std::function<void(const QTime&)> lastOrderTime;
    // Each line the window writes (its r000002.codigo): the entry screen confirms it on closing.
    std::function<void(qint64)> lineWritten;
    // The rules the order's charges are recomputed with after the window writes: the cover only on
    // a cover day, for this many people; service only where the opening screen charges it.
    int people = 0;
    bool coverDay = false;
    bool service = true;
};

// "VENDA DE PIZZAS" for a pizza product chosen on an entry screen.
struct PizzaSaleHandOver {
    ItemSaleHandOver sale;
    SaleProduct product;
};
void openPizzaSale(QWidget* parent, Database& db, const PizzaSaleHandOver& handOver);

// "VENDA DE COMBOS": the whole account of the entry screen that opened it.
void openComboSale(QWidget* parent, Database& db, const ItemSaleHandOver& handOver);

// "COMPLEMENTOS" for one line, or for a whole pizza (pizzaGroup above 0).
struct ComplementHandOver {
    AccountRef account;
    qint64 lineKey = 0;
    QString code;
    QString product;
    qint64 pizzaGroup = 0;
    QString pizzaSize; // shown in the title of a pizza's complements
};
void openComplements(QWidget* parent, Database& db, const ComplementHandOver& handOver);

} // namespace vb
