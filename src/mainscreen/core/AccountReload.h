#pragma once

#include "foundation/core/Database.h"
#include "foundation/core/Money.h"
#include "foundation/core/Session.h"

#include <vector>

namespace vb {

struct ConsumptionLine {
    struct Complement {
        QString name;
        Money value;
    };
    QString code; // by the search field
    QString product;
    double quantity = 0;
    double unitPrice = 0;
    double total = 0;
    qint64 lineKey = 0;
    qint64 account = 0;
    qint64 pizzaGroup = 0;
    QString size;
    std::vector<Complement> complements;
};

struct ProductSummary {
    QString code;
    QString product;
    double quantity = 0;
    double unitPrice = 0;
    double total = 0;
};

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

// Re-reads an account for the panel and, on the way, brings its order up to date: the order lines
// follow their consumption lines and the order's sums are written again.
class AccountReload {
public:
    explicit AccountReload(Database& db)
        : m_db(db)
    {}

    // Reads the product code column the screens show, once per session.
    void ensureSearchField(Session& session);
    // numberLabel and orderLabel as the panel shows them; type is the current account type.
    AccountValues reload(const QString& numberLabel, const QString& orderLabel, const QString& type,
                         Session& session);

private:
    Database& m_db;
};

} // namespace vb
