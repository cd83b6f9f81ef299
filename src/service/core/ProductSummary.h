#pragma once

#include "foundation/core/Database.h"
#include "foundation/core/Money.h"

#include <vector>

namespace vb {

// One product of an order summed over its order lines, as the short view of an account and the
// summary bill list them.
struct ProductSummary {
    QString code; // by the search field
    QString product;
    double quantity = 0;
    Money unitPrice;
    Money total;
};

// The products of an order, by name.
std::vector<ProductSummary> readProductSummary(Database& db, qint64 order, const QString& searchField);
// The same read as text, for a caller that sends it with others, and its answer.
SqlText productSummaryText(qint64 order, const QString& searchField);
std::vector<ProductSummary> productSummaryFrom(const Rows& rows);

} // namespace vb
