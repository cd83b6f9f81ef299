#pragma once

#include "foundation/core/Database.h"

#include <functional>
#include <QString>

class QWidget;

namespace vb {

// What the main window hands over when consumption is entered on the selected account: the
// panel's labels and values as shown.
struct ConsumptionHandOver {
    QString number;
    QString waiter;
    QString products;
    QString service;
    QString cover;
    QString total;
    QString order;
    // The main window's "Hora último pedido:" follows each saved line.
    std::function<void(const QString&)> lastOrderTime;
};

// Opens the consumption entry for the selected account, modally.
void openConsumptionEntry(QWidget* parent, Database& db, const ConsumptionHandOver& handOver);

} // namespace vb
