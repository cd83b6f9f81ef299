#pragma once

#include "foundation/core/Account.h"
#include "platform/postalcode/PostalCodeClient.h"

#include <functional>
#include <optional>
#include <QString>
#include <QtGlobal>

class QWidget;

namespace vb {

class Database;

// The delivery windows other subsystems open. Each is modal; the caller applies the waiter check
// and pauses the main window's timers where it needs to.

// The customer search: the code (cadcliente.codcli) of the customer chosen, or nothing when it was
// closed without a choice.
std::optional<qint64> chooseCustomer(QWidget* parent, Database& db);
// The fee of each delivery area; what it wrote is in the database when it returns, so the caller
// re-reads its own list of fees then.
void openDeliveryFees(QWidget* parent, Database& db);

// What the board hands to the delivery order window.
struct DeliveryOrderHandOver {
    AccountKind kind = AccountKind::Delivery;
    qint64 order = 0;   // the order to open (pedido.numped); 0 starts an empty window
    QString waiterCode; // the current waiter, written on the order's account
    // Prints the delivery ticket of the order, saved as it stands; nothing is printed without it.
    std::function<void(const AccountRef&)> print;
    // The board's list, after the window closed or cancelled an order.
    std::function<void()> refreshBoard;
    // The address of a postal code; without it, the service of the program's settings is asked.
    std::function<PostalLookup(const QString&)> lookupPostalCode;
};
// "PEDIDO DELIVERY".
void openDeliveryOrder(QWidget* parent, Database& db, const DeliveryOrderHandOver& handOver);
// The hand-over of the delivery tabs: the courier's ticket on the receipt printer, the board
// refreshed by `refreshBoard`.
DeliveryOrderHandOver deliveryOrderHandOver(Database& db, AccountKind kind, qint64 order,
                                            std::function<void()> refreshBoard);

// "Montagem de Entrega": a courier's run of delivery or app orders (`kind`) put together.
void openDispatch(QWidget* parent, Database& db, AccountKind kind);
// What the board hands to the settlement of a courier's run.
struct CourierSettlementHandOver {
    qint64 batch = 0; // cadlote.codlote
    // The board's order list, once an order was paid and finished.
    std::function<void()> refreshOrders;
    // The main screen's account panel, cleared once an order was paid.
    std::function<void()> clearAccountPanel;
};
// "PRESTAÇÃO DE CONTAS DA ENTREGA".
void openCourierSettlement(QWidget* parent, Database& db, const CourierSettlementHandOver& handOver);

} // namespace vb
