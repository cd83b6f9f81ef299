#pragma once

#include "foundation/core/Database.h"
#include "foundation/core/Money.h"
#include "service/core/ConsumptionEntry.h"

#include <QString>
#include <vector>

namespace vb {

// Selling combos on an open account: the active combos, what each one is made of, the products
// its steps offer, and the sale written as one group of lines.
class ComboSale {
public:
    explicit ComboSale(Database& db)
        : m_db(db)
    {}

    struct Combo {
        qint64 code = 0;
        QString description;
    };
    // A fixed item of a combo, a step still to be answered, or the product chosen for a step.
    struct Item {
        qint64 id = 0; // the fixed item's or the step's
        qint64 codprod = 0;
        double quantity = 0; // per combo
        Money unitPrice;
        QString description;
        bool pizza = false;
        QString size;
        bool step = false;
    };

    // The active combos, by description.
    std::vector<Combo> combos();
    // The combo's fixed items and the steps that offer at least one product, by description.
    std::vector<Item> items(qint64 combo);
    // What a step offers, one row per product, the non-pizzas first.
    std::vector<Item> offered(qint64 combo, qint64 step);

    // What `count` combos of these items charge: the sum of the totals their lines are written
    // with. A step is charged at its own price, whichever product answers it.
    static Money price(const std::vector<Item>& items, int count);

    struct Sold {
        qint64 control = 0;
        ConsumptionEntry::ComboSaved saved;
    };
    // Writes `count` combos whose steps are all answered (no item left with `step`).
    Sold sell(const EntryAccount& account, qint64 combo, const std::vector<Item>& chosen, int count,
              const QString& obs, const QString& printState);

    // A number no other sale on any workstation has had: the key of a working row taken and let go
    // at once. Pizza numbers come from the same keys, so a combo's pizza never shares its number
    // with another pizza.
    qint64 newNumber();
    // `count` numbers in one trip.
    std::vector<qint64> newNumbers(size_t count);

private:
    Database& m_db;
};

} // namespace vb
