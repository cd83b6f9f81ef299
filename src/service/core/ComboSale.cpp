/*
 * Builds and sells combos: the list of combos, a combo's fixed items and steps, the products
 * offered at a step, the price for a count of combos, and the sale itself. Fixed items and steps
 * are read separately and merged by description; a step is an Item with step set and no product.
 * sell draws one number per pizza plus one for the combo from r00002aux in one trip and hands the
 * lines to ConsumptionEntry::saveCombo with the last number as the combo's control.
 */
#include "service/core/ComboSale.h"

#include "catalogue/core/ComboDefinitions.h"

#include <algorithm>

namespace vb {

namespace {
// step marks a product offered at a step, whose id is zeroed; the size is kept only for pizzas.
ComboSale::Item itemFrom(const Row& r, bool step)
{
    ComboSale::Item item;
    item.id = step ? 0 : r.integer(QStringLiteral("id"));
    item.codprod = r.integer(QStringLiteral("codprod"));
    item.quantity = r.number(QStringLiteral("qt"));
    item.unitPrice = Money::fromDouble(r.number(QStringLiteral("preco")));
    item.description = r.text(QStringLiteral("descricao")).trimmed();
    item.pizza = r.text(QStringLiteral("pizza")) == QLatin1String("S");
    item.size = item.pizza ? r.text(QStringLiteral("tamanho")).trimmed() : QString();
    return item;
}

Money lineTotal(const ComboSale::Item& item, int count)
{
    // Quantity times count is rounded to three decimals before pricing: 0.5 × 3 = 1.5 at 12.90
    // gives 19.35.
    const Money quantity = Money::fromDouble(item.quantity * count).rounded(3);
    return item.unitPrice.times(quantity.toDouble()).rounded(2);
}
} // namespace

std::vector<ComboSale::Combo> ComboSale::combos()
{
    std::vector<Combo> out;
    for (const vb::Combo& c : ComboDefinitions(m_db).combos(true))
        out.push_back({c.code, c.description});
    return out;
}

std::vector<ComboSale::Item> ComboSale::items(qint64 combo)
{
    const QString c = QString::number(combo);
    std::vector<Item> out;
    // Fixed items as the definitions read them; the steps apart, because the columns of the two
    // tables do not share a collation on every installation and the server cannot unite them.
    for (const ComboItem& fixed : ComboDefinitions(m_db).items(combo)) {
        Item item;
        item.id = fixed.id;
        item.codprod = fixed.codprod;
        item.quantity = fixed.quantity;
        item.unitPrice = fixed.price;
        item.description = fixed.description.trimmed();
        item.pizza = fixed.pizza;
        item.size = fixed.pizza ? fixed.size : QString();
        out.push_back(item);
    }
    // The inner joins list a step only when at least one product is linked to it; grouping by
    // cadpassos.id gives one row per step, with qtmin as its quantity.
    for (const Row& r :
         m_db.select(QStringLiteral("select cadpassos.id, 0 codprod, cadpassos.qtmin qt, cadpassos.preco"
                                    " ,cadpassos.descricao descricao"
                                    " from cadpassositens, cadprod,cadpassos"
                                    " where cadpassositens.codprod = cadprod.codprod"
                                    " and cadpassositens.idPassos=cadpassos.id and cadpassos.codcombo=") +
                     c + QStringLiteral(" group by cadpassos.id"))) {
        Item item = itemFrom(r, false);
        item.pizza = false;
        item.step = true;
        out.push_back(item);
    }
    // Stable, so fixed items stay ahead of steps with the same description.
    std::stable_sort(out.begin(), out.end(),
                     [](const Item& a, const Item& b) { return a.description < b.description; });
    return out;
}

std::vector<ComboSale::Item> ComboSale::offered(qint64 combo, qint64 step)
{
    std::vector<Item> out;
    // Quantity and price come from the step, not the product; ordering by columns 5 and 4 sorts by
    // the pizza flag, then by description.
    for (const Row& r : m_db.select(
             QStringLiteral("select cadprod.codprod, cadpassos.qtmin qt, cadpassos.preco"
                            " ,concat(cadprod.descricao,' ',ifnull(cadpassositens.tamanho,' ')) descricao"
                            " ,cadprod.pizza,cadpassositens.tamanho"
                            " from cadpassositens, cadprod,cadpassos"
                            " where cadpassositens.codprod = cadprod.codprod"
                            " and cadpassositens.idPassos=cadpassos.id and cadpassos.codcombo=") +
             QString::number(combo) + QStringLiteral(" and cadpassos.id=") + QString::number(step) +
             QStringLiteral(" group by cadprod.codprod order by 5, 4")))
        out.push_back(itemFrom(r, true));
    return out;
}

Money ComboSale::price(const std::vector<Item>& items, int count)
{
    Money sum;
    // Zero or negative counts cost nothing; each item is rounded on its own before summing.
    if (count <= 0) return sum;
    for (const Item& item : items)
        sum += lineTotal(item, count);
    return sum;
}

qint64 ComboSale::newNumber()
{
    return newNumbers(1).front();
}

std::vector<qint64> ComboSale::newNumbers(size_t count)
{
    // The rows name no account, so no pizza being composed ever takes one over. Each is taken away
    // again in the same trip; one left behind by a failed delete is harmless.
    SqlText text;
    // Each pair yields an insert id followed by a delete result, so the numbers sit at even
    // positions of insertIds.
    for (size_t i = 0; i < count; ++i)
        text.then(
            {QStringLiteral("INSERT INTO r00002aux (cod_mesa, cod_produto, tipo, dono, cancelado) values "
                            "(0, 0, 'K', 'COMBO', 1); delete from r00002aux where codigo = LAST_INSERT_ID()"),
             {}});
    Database::Results out;
    try {
        m_db.execAll(text, out);
    } catch (const DbError&) {
        // Every number was drawn when only the last delete failed.
        if (out.insertIds.size() < 2 * count - 1) throw;
    }
    std::vector<qint64> numbers;
    for (size_t i = 0; i < count; ++i)
        numbers.push_back(out.insertIds.at(2 * i));
    return numbers;
}

ComboSale::Sold ComboSale::sell(const EntryAccount& account, qint64 combo, const std::vector<Item>& chosen,
                                int count, const QString& obs, const QString& printState)
{
    // The combo's number and one for each of its pizzas, drawn together.
    const std::vector<qint64> numbers = newNumbers(
        1 + size_t(std::count_if(chosen.begin(), chosen.end(), [](const Item& i) { return i.pizza; })));
    size_t next = 0;
    std::vector<ConsumptionEntry::ComboLine> lines;
    for (const Item& item : chosen)
        lines.push_back({item.codprod, Money::fromDouble(item.quantity * count), item.unitPrice, item.pizza,
                         item.size, item.pizza ? numbers.at(next++) : 0});
    Sold sold;
    sold.control = numbers.at(next);
    sold.saved = ConsumptionEntry(m_db).saveCombo(account, lines, combo, sold.control, obs, printState);
    return sold;
}

} // namespace vb
