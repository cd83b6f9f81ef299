#pragma once

#include "catalogue/core/SaleProduct.h"
#include "foundation/core/Money.h"

#include <functional>
#include <optional>
#include <QString>

class QWidget;

namespace vb {

class ConsumptionEntry;
class Database;

// What the product code of an entry window names: nothing typed opens the product lookup; a text
// that names one product is that product; several open the lookup with them, each offered at
// `offeredPrice` when given. A product chosen in the lookup is read again by its own code, whatever
// column the search used. Nothing when the lookup was given up, or after "Produto não encontrado!"
// when the text names no product.
std::optional<SaleProduct> productOfCode(QWidget* parent, Database& db, ConsumptionEntry& entry,
                                         const QString& typed, const QString& searchField,
                                         const std::function<Money(const SaleProduct&)>& offeredPrice = {});

} // namespace vb
