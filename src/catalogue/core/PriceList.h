#pragma once

#include "foundation/core/Database.h"
#include "foundation/core/Money.h"

#include <array>
#include <map>
#include <QString>
#include <vector>

namespace vb {

// One line of the pricing screen: what identifies the product and the prices that may be retyped.
struct PricedProduct {
    qint64 code = 0;
    QString description;
    QString unit;
    Money price;                       // punit
    std::array<Money, 4> sizePrices{}; // punitp, punitm, punitg, punitgg
};

// Prices typed on the pricing screen and not yet written, by product code.
struct PendingPrices {
    std::map<qint64, Money> single;
    std::map<qint64, std::array<Money, 4>> sizes;
    bool empty() const { return single.empty() && sizes.empty(); }
};

// The pricing screen's reading and writing. Its statements name the price columns only, so nothing
// else typed in a grid can reach the product table.
class PriceList {
public:
    explicit PriceList(Database& db)
        : m_db(db)
    {}

    std::vector<PricedProduct> products(); // pizza='N'
    std::vector<PricedProduct> pizzas();   // pizza='S'
    // Writes the single prices, then the pizza prices. Each entry leaves pending once written, so
    // after an error the ones still there are exactly those not written.
    void save(PendingPrices& pending);

private:
    std::vector<PricedProduct> read(const QString& sql);
    Database& m_db;
};

} // namespace vb
