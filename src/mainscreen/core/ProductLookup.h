#pragma once

#include "foundation/core/Database.h"

#include <vector>

namespace vb {

// Finds products for the entry screens by name, code or bar code. Withdrawn products, and those
// whose withdrawn flag was never set, are not offered.
class ProductLookup {
public:
    enum class By { Name = 0, Code = 1, Barcode = 2 };
    struct Item {
        QString code; // the internal code, or the reference when searches go by reference
        QString barcode;
        QString product;
        QString unit;
        double price = 0;
    };

    explicit ProductLookup(Database& db)
        : m_db(db)
    {}
    std::vector<Item> search(By by, const QString& text, const QString& searchFieldName);

private:
    Database& m_db;
};

} // namespace vb
