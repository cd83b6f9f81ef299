#pragma once

#include "catalogue/core/SaleProduct.h"
#include "foundation/core/Account.h"
#include "foundation/core/Database.h"
#include "foundation/core/Money.h"
#include "foundation/core/ServerLock.h"
#include "service/core/ConsumptionEntry.h"

#include <array>
#include <memory>
#include <optional>
#include <QStringList>
#include <vector>

namespace vb {

// How a pizza of several flavours is charged (cadparametros.PrecoPizza).
enum class PizzaPriceRule {
    Shares,  // "MEDIA": each flavour by its share of the pizza, so the pizza costs their average
    Highest, // "MAIOR": the whole pizza at the price of its dearest flavour
};

// A pizza product with its price at each size, app prices already chosen for app orders.
struct PizzaProduct {
    SaleProduct product;
    QString details; // cadprod.DescrComplementar
    std::array<Money, 4> prices;
};

// What one recorded flavour is charged once the price rule has been applied.
struct PricedFlavour {
    Money unitPrice; // the price of a whole pizza the flavour's share is taken from
    Money total;
};

namespace pizza {
constexpr int MaxFlavours = 4;
// "PEQUENA", "MÉDIA", "GRANDE", "FAMÍLIA", in the order of the size list.
const QStringList& sizeLabels();
// The share written for each flavour of a pizza of this many: 1, 0.5, 0.33, 0.25.
double share(int flavours);
// How many flavours a written share stands for (0.33 is a third).
int flavoursOf(double share);
PizzaPriceRule ruleFrom(const QString& parameter);
// The flavours recorded so far, at the chosen size, priced by the rule: each flavour its share of
// the price (a third is a third, not 0.33 of it, so a pizza of three flavours costs what its rule
// says and not 0.99 of it).
std::vector<PricedFlavour> price(const std::vector<Money>& sizePrices, int flavours, PizzaPriceRule rule);
} // namespace pizza

// A pizza being composed on an open account, one flavour at a time, and written to the account
// when it is complete. The flavours live in working rows (r00002aux) that belong to the account
// (number and kind) and to this composition alone: a comanda with the table's number, or another
// workstation composing for the same table, never sees or touches them. Rows a composition left
// behind (its window closed without writing, its program stopped) are taken over by the next one
// on the same account.
class PizzaSale {
public:
    // A recorded flavour.
    struct Flavour {
        qint64 key = 0; // r00002aux.codigo
        qint64 codprod = 0;
        QString code;    // by the search field
        QString product; // description, a blank and the size
        QString size;
        double share = 1;
        Money sizePrice; // the flavour's own price at the size
        PricedFlavour priced;
    };
    struct Composition {
        std::vector<Flavour> flavours;
        Money total; // "Valor Atual": what the pizza costs so far
    };

    PizzaSale(Database& db, const AccountRef& account, const QString& searchField);
    ~PizzaSale();
    PizzaSale(const PizzaSale&) = delete;
    PizzaSale& operator=(const PizzaSale&) = delete;

    const QString& owner() const { return m_owner; }
    PizzaPriceRule rule() const { return m_rule; }

    // The pizza products, by description.
    std::vector<PizzaProduct> pizzas();
    // The pizza with this code (by the search field); nothing when there is none, or it is no pizza.
    std::optional<PizzaProduct> pizza(const QString& code);

    // Takes over what a composition no longer running left on this account. How many rows it took.
    int adoptLeftovers();
    // The flavours recorded and not withdrawn, priced for a pizza of `flavours`.
    Composition composition(int flavours);
    // Records a flavour at the size (index into sizeLabels()). False, with nothing written, when
    // the pizza already has its `flavours`.
    bool record(const PizzaProduct& pizza, int size, int flavours);
    // Withdraws recorded flavours of this composition.
    void withdraw(const std::vector<qint64>& keys);
    // The withdrawn flavours of a composition given up: nobody will ever show them again.
    void forgetWithdrawn();

    struct Saved {
        qint64 pizzaGroup = 0;
        std::vector<qint64> lineKeys;
        Flavour first;
        EntryValues values;
    };
    // Writes the complete pizza to the account (see ConsumptionEntry::savePizza) and clears the
    // working rows. The pizza number is the key of its first working row: unique on the server,
    // and the same when a failed save is tried again.
    Saved save(const EntryAccount& account, int flavours, const QString& printState);

private:
    QString ofThis() const; // the conditions that name this composition's rows
    PizzaProduct fromRow(const Row& row) const;

    Database& m_db;
    AccountRef m_account;
    QString m_searchField;
    QString m_owner;
    PizzaPriceRule m_rule = PizzaPriceRule::Shares;
    std::unique_ptr<ServerLock> m_alive;
};

} // namespace vb
