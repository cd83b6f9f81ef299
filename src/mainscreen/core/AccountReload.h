#pragma once

#include "foundation/core/Account.h"
#include "foundation/core/Database.h"
#include "foundation/core/Money.h"
#include "service/core/ConsumptionLine.h"
#include "service/core/ProductSummary.h"

#include <vector>

namespace vb {

// Everything the account panel shows for the selected account.
struct AccountValues {
    std::vector<ConsumptionLine> lines;
    std::vector<ProductSummary> products;
    QString lastOrderTime; // empty when the account has no line
    QString waiterName;
    Money productsValue;
    Money service;
    Money cover;
    Money complements;
    Money total;
    int people = 0;
};

// What the account panel shows of an account. Reading it also brings its order up to date: the
// order lines follow their consumption lines and the order's charges are written again.
class AccountReload {
public:
    explicit AccountReload(Database& db)
        : m_db(db)
    {}

    // The products are read before the order lines are re-pointed, as the panel always did: a line
    // moved in from another order shows in the summary at the next reading.
    AccountValues readAndRecompute(const AccountRef& account, const QString& searchField);

private:
    Database& m_db;
};

} // namespace vb
