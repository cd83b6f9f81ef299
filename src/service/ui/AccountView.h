#pragma once

#include "foundation/core/Row.h"

#include <QString>

class QWidget;

namespace vb {

class Database;

// What the account panel hands to the account view ("CONSUMO DA MESA").
struct AccountViewHandOver {
    QString order;
    Rows lines;
    QString number;
    QString date;
    QString time;
    QString total;
    QString waiterCode; // "000"
    QString waiter;
};

// Opens the account view with the account's lines, modally.
void openAccountView(QWidget* parent, Database& db, const AccountViewHandOver& handOver);

} // namespace vb
