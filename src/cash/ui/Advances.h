#pragma once

#include <QString>

class QWidget;

namespace vb {

class Database;

// Opens the advances of an order ("Adiantamentos"), modally.
void openAdvances(QWidget* parent, Database& db, const QString& order);

} // namespace vb
