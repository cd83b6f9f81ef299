#pragma once

class QWidget;

namespace vb {

class Database;

// Opens the joining of comandas ("Unir Comandas"), modally.
void openJoinComandas(QWidget* parent, Database& db);

} // namespace vb
