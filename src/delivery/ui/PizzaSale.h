#pragma once

#include <QString>

class QWidget;

namespace vb {

class Database;

// What the consumption entry hands to the pizza sale when a pizza product is chosen.
struct PizzaSaleHandOver {
    QString number;
    QString date;
    QString time;
    QString total;
    QString waiterCode; // "000"
    QString waiterLabel;
};

// Opens the pizza sale for the account, modally.
void openPizzaSale(QWidget* parent, Database& db, const PizzaSaleHandOver& handOver);

} // namespace vb
