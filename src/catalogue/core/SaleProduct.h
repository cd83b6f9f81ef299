#pragma once

#include "foundation/core/Money.h"
#include "foundation/core/Row.h"

#include <QString>

namespace vb {

// The cadprod column that product codes are searched and shown by: one of three known columns,
// never typed text, so it may stand in an SQL text. Anything else is the internal code.
QString searchColumn(const QString& searchField);

// A product as the sale screens offer it. Every screen that sells reads it from a cadprod row
// through fromRow, so a product looks the same in the lookup, the entry and what comes after.
struct SaleProduct {
    QString code; // by the search field
    qint64 codprod = 0;
    QString name;
    QString unit;
    QString barcode;
    Money price;
    double minimumQuantity = 0;
    bool pizza = false;
    bool scale = false; // sold by weight
    qint64 section = 0;

    // row: a "select * from cadprod" row (or one with the same columns).
    static SaleProduct fromRow(const Row& row, const QString& searchField);
};

} // namespace vb
