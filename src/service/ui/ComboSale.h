#pragma once

class QWidget;

namespace vb {

class Database;

// Opens the combo sale for the account the consumption entry shows, modally.
void openComboSale(QWidget* parent, Database& db);

} // namespace vb
