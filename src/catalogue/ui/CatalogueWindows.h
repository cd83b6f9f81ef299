#pragma once

#include "catalogue/core/ProductLookup.h"
#include "catalogue/core/Recipe.h"

#include <optional>
#include <QString>
#include <vector>

class QWidget;

namespace vb {

class Database;

// The catalogue windows other subsystems open. Each is modal; the caller applies the waiter check
// and pauses the main window's timers where it needs to.
void openProductRegister(QWidget* parent, Database& db);
void openPricing(QWidget* parent, Database& db);
void openComplementRegister(QWidget* parent, Database& db);
// The combo list, and from it the combos' headers, items, steps and the products each step offers.
void openComboList(QWidget* parent, Database& db);
void openDefaultProducts(QWidget* parent, Database& db);
// The recipe of one product; what it wrote is in the database when it returns.
void openRecipe(QWidget* parent, Database& db, const RecipeProduct& product);

// The product lookup. The answer is the product chosen, its internal code (codprod) being what
// identifies it whatever code the lookup showed; nothing when it was closed without a choice.
std::optional<SaleProduct> chooseProduct(QWidget* parent, Database& db);
// The same, showing products another screen already found, under the search that found them.
std::optional<SaleProduct> chooseProduct(QWidget* parent, Database& db, const std::vector<SaleProduct>& found,
                                         ProductLookup::By by);

} // namespace vb
