#include "delivery/core/DeliveryFees.h"

#include "foundation/core/RegisterTable.h"

namespace vb {

namespace {
RegisterTable::Values columns(const QString& area, Money value, Money courierShare)
{
    // The order takes the fee as it is stored: rounding here keeps the list, the order and the
    // courier's settlement to the same centavo.
    return {{QStringLiteral("Descricao"), area.toUpper()},
            {QStringLiteral("valor"), value.rounded(2).toDouble()},
            {QStringLiteral("VlEntregador"), courierShare.rounded(2).toDouble()}};
}

RegisterTable table(Database& db)
{
    return RegisterTable(db, QStringLiteral("cadtaxaentrega"), QStringLiteral("codtaxa"));
}
} // namespace

std::vector<DeliveryFee> DeliveryFees::fees()
{
    std::vector<DeliveryFee> out;
    for (const Row& r : m_db.select(QStringLiteral("select * from cadtaxaentrega order by Descricao;")))
        out.push_back({r.integer(QStringLiteral("codtaxa")), r.text(QStringLiteral("Descricao")),
                       Money::fromDouble(r.number(QStringLiteral("valor"))),
                       Money::fromDouble(r.number(QStringLiteral("VlEntregador")))});
    return out;
}

qint64 DeliveryFees::insert(const QString& area, Money value, Money courierShare)
{
    return table(m_db).insert(columns(area, value, courierShare));
}

void DeliveryFees::update(qint64 code, const QString& area, Money value, Money courierShare)
{
    table(m_db).update(code, columns(area, value, courierShare));
}

} // namespace vb
