#pragma once

class QWidget;

namespace vb {

class Database;

// The catalogue windows other subsystems open. Each is modal; the caller applies the waiter check
// and pauses the main window's timers.
void openProductRegister(QWidget* parent, Database& db);
void openPricing(QWidget* parent, Database& db);

} // namespace vb
