#pragma once

#include <QString>

class QWidget;

namespace vb {

class Database;

// The line whose complements are chosen.
struct ComplementHandOver {
    QString number;
    QString code;
    QString product;
    qint64 account = 0;
    qint64 line = 0; // r000002.codigo
    qint64 pizza = 0;
};

// Opens the complement choice for one consumption line, modally.
void openComplements(QWidget* parent, Database& db, const ComplementHandOver& handOver);

} // namespace vb
