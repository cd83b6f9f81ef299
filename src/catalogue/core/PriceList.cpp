/*
 * Reads products for the pricing screen and writes back the prices typed there. products and
 * pizzas share read, which maps each row's codes, names and five price columns into PricedProduct.
 * save consumes a PendingPrices one entry at a time and writes only the price columns by product
 * code.
 */
#include "catalogue/core/PriceList.h"

namespace vb {

std::vector<PricedProduct> PriceList::read(const QString& sql)
{
    std::vector<PricedProduct> out;
    for (const Row& r : m_db.select(sql)) {
        PricedProduct p;
        p.code = r.integer(QStringLiteral("codprod"));
        p.description = r.text(QStringLiteral("descricao"));
        p.unit = r.text(QStringLiteral("und"));
        // sizePrices keeps the order punitp, punitm, punitg, punitgg, and save writes s[0]..s[3]
        // back to the columns in that same order.
        p.price = Money::fromDouble(r.number(QStringLiteral("punit")));
        p.sizePrices = {Money::fromDouble(r.number(QStringLiteral("punitp"))),
                        Money::fromDouble(r.number(QStringLiteral("punitm"))),
                        Money::fromDouble(r.number(QStringLiteral("punitg"))),
                        Money::fromDouble(r.number(QStringLiteral("punitgg")))};
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<PricedProduct> PriceList::products()
{
    return read(QStringLiteral("select * from cadprod where pizza='N' order by descricao"));
}

std::vector<PricedProduct> PriceList::pizzas()
{
    return read(QStringLiteral("select * from cadprod where pizza='S' order by descricao"));
}

void PriceList::save(PendingPrices& pending)
{
    // The entry is erased only after its update has run. If exec throws, the failed entry and
    // every later one stay in pending. std::map visits entries in ascending product code.
    for (auto it = pending.single.begin(); it != pending.single.end();) {
        m_db.exec(QStringLiteral(" update cadprod set punit=? where codprod=?"),
                  {it->second.toDouble(), it->first});
        it = pending.single.erase(it);
    }
    // Size prices are written only after every single price has gone through.
    for (auto it = pending.sizes.begin(); it != pending.sizes.end();) {
        const auto& s = it->second;
        m_db.exec(QStringLiteral(" update cadprod set  punitp=?,punitm=?,punitg=?,punitgg=? where codprod=?"),
                  {s[0].toDouble(), s[1].toDouble(), s[2].toDouble(), s[3].toDouble(), it->first});
        it = pending.sizes.erase(it);
    }
}

} // namespace vb
