#include "foundation/core/PixSettings.h"

#include "foundation/core/Database.h"
#include "platform/pix/PixPayload.h"

#include <stdexcept>

namespace vb {

PixSettings PixSettings::read(Database& db)
{
    PixSettings s;
    if (const auto p =
            db.first(QStringLiteral("select PixChave, PixNome, PixCidade from cadparametros limit 1"))) {
        s.key = p->text(QStringLiteral("PixChave")).trimmed();
        s.name = p->text(QStringLiteral("PixNome")).trimmed();
        s.city = p->text(QStringLiteral("PixCidade")).trimmed();
    }
    if (s.name.isEmpty() || s.city.isEmpty()) {
        const auto c =
            db.first(QStringLiteral("select fantasia, razaosocial, cidade from cadempresa limit 1"));
        if (c) {
            QString company = c->text(QStringLiteral("fantasia")).trimmed();
            if (company.isEmpty()) company = c->text(QStringLiteral("razaosocial")).trimmed();
            if (s.name.isEmpty()) s.name = company;
            if (s.city.isEmpty()) s.city = c->text(QStringLiteral("cidade")).trimmed();
        }
    }
    return s;
}

std::optional<QString> PixSettings::payload(Money amount, qint64 order) const
{
    const QString normalised = pix::normalisedKey(key);
    const int64_t cents = amount.rounded(2).units() / 100;
    if (normalised.isEmpty() || cents <= 0) return std::nullopt;
    pix::Charge charge;
    charge.key = normalised;
    charge.merchantName = name.isEmpty() ? QStringLiteral("ESTABELECIMENTO") : name;
    charge.merchantCity = city.isEmpty() ? QStringLiteral("BRASIL") : city;
    charge.cents = cents;
    charge.txid = pix::txidOfOrder(order);
    try {
        return pix::payload(charge);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

} // namespace vb
