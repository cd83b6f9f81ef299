#pragma once

#include "catalogue/core/SaleProduct.h"
#include "foundation/core/Database.h"

#include <vector>

namespace vb {

// Finds products for the entry screens by name, code or bar code. Withdrawn products, and those
// whose withdrawn flag was never set, are not offered.
class ProductLookup {
public:
    enum class By { Name = 0, Code = 1, Barcode = 2 };

    explicit ProductLookup(Database& db)
        : m_db(db)
    {}
    // Each product's code is the internal one, or its reference when searches go by reference.
    std::vector<SaleProduct> search(By by, const QString& text, const QString& searchFieldName);

private:
    Database& m_db;
};

} // namespace vb
