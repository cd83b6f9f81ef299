#pragma once

#include "foundation/core/Database.h"

#include <optional>
#include <QString>
#include <vector>

namespace vb {

// A product every comanda of a range receives when its entry opens.
struct DefaultProduct {
    qint64 code = 0;    // CodProdPadrao
    qint64 product = 0; // CodProd
    QString description;
    QString unit;
    double quantity = 0; // QtVenda
    qint64 first = 0;    // ComandaInicial
    qint64 last = 0;     // ComandaFinal
};

struct ProductChoice {
    qint64 code = 0; // codprod
    QString description;
    QString unit;
};

// The entries the consumption entry reads when a comanda opens (ConsumptionEntry::missingDefaultProducts).
class DefaultProducts {
public:
    explicit DefaultProducts(Database& db)
        : m_db(db)
    {}

    // Entries whose product no longer exists are not listed: the entry would never apply.
    std::vector<DefaultProduct> entries();
    // Products whose description holds the text as typed, wildcards and all.
    std::vector<ProductChoice> products(const QString& typed);

    // Why an entry cannot be saved, or nothing. An entry no comanda could take (a range run
    // backwards, nothing to enter) would make every opening of those comandas fail.
    static std::optional<QString> refusal(double quantity, qint64 first, qint64 last);

    // A new entry gets the key the database gives it. Both refuse what refusal() refuses.
    qint64 insert(qint64 product, double quantity, qint64 first, qint64 last);
    void update(qint64 code, double quantity, qint64 first, qint64 last);
    // How many rows went: 0 when another workstation deleted it first.
    int remove(qint64 code);

private:
    Database& m_db;
};

} // namespace vb
