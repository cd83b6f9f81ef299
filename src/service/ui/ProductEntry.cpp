/*
 * Resolves the text typed in an entry window's product code into one product, opening the lookup
 * when the text is empty or matches several.
 */
#include "service/ui/ProductEntry.h"

#include "catalogue/ui/CatalogueWindows.h"
#include "foundation/core/Dialogs.h"
#include "service/core/ConsumptionEntry.h"

namespace vb {

std::optional<SaleProduct> productOfCode(QWidget* parent, Database& db, ConsumptionEntry& entry,
                                         const QString& typed, const QString& searchField,
                                         const std::function<Money(const SaleProduct&)>& offeredPrice)
{
    // A product picked in the lookup is loaded again by its codprod, so its fields come from the
    // same read as any other entry. An abandoned lookup stays nothing.
    auto reread = [&](const std::optional<SaleProduct>& chosen) {
        return chosen ? entry.loadByCodprod(chosen->codprod, searchField) : std::nullopt;
    };
    if (typed.isEmpty()) return reread(chooseProduct(parent, db));
    const ConsumptionEntry::Found found = entry.find(typed, searchField);
    if (found.products.empty()) {
        Dialogs::error(QStringLiteral("Produto não encontrado!"), QStringLiteral("Erro"));
        return std::nullopt;
    }
    // A single match is used as found, with no reread and no offered price.
    if (found.products.size() == 1) return found.products.front();
    std::vector<SaleProduct> offered = found.products;
    // Prices are replaced only on the copies shown in the lookup; found itself is untouched.
    if (offeredPrice)
        for (SaleProduct& p : offered)
            p.price = offeredPrice(p);
    // The lookup opens on the column the match came from; any other FoundBy value opens it by
    // name.
    return reread(chooseProduct(parent, db, offered,
                                found.by == ConsumptionEntry::FoundBy::Code      ? ProductLookup::By::Code
                                : found.by == ConsumptionEntry::FoundBy::Barcode ? ProductLookup::By::Barcode
                                                                                 : ProductLookup::By::Name));
}

} // namespace vb
