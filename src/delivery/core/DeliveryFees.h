#pragma once

#include "foundation/core/Database.h"
#include "foundation/core/Money.h"

#include <QString>
#include <vector>

namespace vb {

// What a delivery to one area costs the customer, and the courier's share of it.
struct DeliveryFee {
    qint64 code = 0;    // codtaxa
    QString area;       // Descricao
    Money value;        // valor
    Money courierShare; // VlEntregador
};

class DeliveryFees {
public:
    explicit DeliveryFees(Database& db)
        : m_db(db)
    {}

    std::vector<DeliveryFee> fees();
    // A new fee gets the code the database gives it.
    qint64 insert(const QString& area, Money value, Money courierShare);
    void update(qint64 code, const QString& area, Money value, Money courierShare);

private:
    Database& m_db;
};

} // namespace vb
