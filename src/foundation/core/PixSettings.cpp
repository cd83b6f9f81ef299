/*
 * Reads the PIX holder from the parameters and company in one batch, and builds the payment code
 * for an amount through the pix functions. read sends readText and hands its two answers to from,
 * so their order must match. from fills a blank name or city from the company's fantasia (else
 * razaosocial) and city.
 */
#include "foundation/core/PixSettings.h"

#include "foundation/core/Database.h"
#include "platform/pix/PixPayload.h"

#include <stdexcept>

namespace vb {

SqlText PixSettings::readText()
{
    // The company is read whether or not the parameters name the PIX holder: one trip either way.
    return {QStringLiteral("select PixChave, PixNome, PixCidade from cadparametros limit 1; "
                           "select fantasia, razaosocial, cidade from cadempresa limit 1"),
            {}};
}

PixSettings PixSettings::from(const Rows& parameters, const Rows& company)
{
    PixSettings s;
    // No parameters row leaves the key blank, so payload always answers nullopt.
    if (!parameters.empty()) {
        const Row& p = parameters.front();
        s.key = p.text(QStringLiteral("PixChave")).trimmed();
        s.name = p.text(QStringLiteral("PixNome")).trimmed();
        s.city = p.text(QStringLiteral("PixCidade")).trimmed();
    }
    // Only blank fields are filled: a typed name stays even when the city comes from the company.
    if ((s.name.isEmpty() || s.city.isEmpty()) && !company.empty()) {
        const Row& c = company.front();
        QString holder = c.text(QStringLiteral("fantasia")).trimmed();
        if (holder.isEmpty()) holder = c.text(QStringLiteral("razaosocial")).trimmed();
        if (s.name.isEmpty()) s.name = holder;
        if (s.city.isEmpty()) s.city = c.text(QStringLiteral("cidade")).trimmed();
    }
    return s;
}

PixSettings PixSettings::read(Database& db)
{
    const Database::Results r = db.execAll(readText());
    // Answer 0 is the parameters select and 1 the company one, in readText's order; at throws if
    // fewer answers come back.
    return from(r.rows.at(0), r.rows.at(1));
}

std::optional<QString> PixSettings::payload(Money amount, qint64 order) const
{
    const QString normalised = pix::normalisedKey(key);
    // Rounded to the cent before dropping the last two units: 12345 units becomes 12300, so 123
    // cents.
    const int64_t cents = amount.rounded(2).units() / 100;
    if (normalised.isEmpty() || cents <= 0) return std::nullopt;
    pix::Charge charge;
    charge.key = normalised;
    charge.merchantName = name.isEmpty() ? QStringLiteral("ESTABELECIMENTO") : name;
    charge.merchantCity = city.isEmpty() ? QStringLiteral("BRASIL") : city;
    charge.cents = cents;
    charge.txid = pix::txidOfOrder(order);
    // Only std::invalid_argument from pix::payload becomes nullopt; any other exception reaches
    // the caller.
    try {
        return pix::payload(charge);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

} // namespace vb
