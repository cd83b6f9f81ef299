#pragma once

#include "catalogue/core/ProductCatalog.h"
#include "foundation/core/Database.h"

#include <optional>
#include <QString>
#include <vector>

namespace vb {

// The product a recipe belongs to, as the product register hands it over.
struct RecipeProduct {
    qint64 code = 0;
    QString description;
};

// One product's recipe: the ingredients it uses per unit sold. Each line is written at once; the
// stock itself moves only when the product is sold (the consumption entry books it).
class Recipe {
public:
    Recipe(Database& db, qint64 product)
        : m_db(db)
        , m_product(product)
    {}

    // Quantities are kept to this many decimals: a pinch of a kilo.
    static constexpr int Decimals = 6;

    // Every other product with a description, by description.
    std::vector<NamedCode> ingredients();
    std::vector<RecipeLine> lines();

    enum class Outcome { Added, AlreadyThere, IngredientGone };
    struct Added {
        Outcome outcome = Outcome::Added;
        qint64 entry = 0; // the recipe line (codcompo) added or already there
    };
    // Adds the ingredient once. A negative quantity would put the ingredient back in stock at
    // every sale: it is refused (DbError with the program's own message). 0 is allowed.
    Added add(qint64 ingredient, double quantity);
    // Takes the ingredient out of this product's recipe only; returns the lines removed.
    int remove(qint64 ingredient);

    static QString negativeQuantity();
    // A quantity as the recipe shows it: at least two decimals, more only where they count.
    static QString quantityText(double quantity);

private:
    Database& m_db;
    qint64 m_product;
};

} // namespace vb
