#pragma once

#include <optional>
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

} // namespace vb
