/*
 * Keeps one product's recipe lines in cadcomposicao, keyed by ingredient (codproduso) and product
 * sold (codprodvenda), and formats their quantities. Ingredients are offered from cadprod, lines
 * are read through ProductCatalog::recipe, and add and remove each write at once in a single
 * statement.
 */
#include "catalogue/core/Recipe.h"

#include <QLocale>

namespace vb {

QString Recipe::negativeQuantity()
{
    return QStringLiteral("A quantidade não pode ser negativa.");
}

QString Recipe::quantityText(double quantity)
{
    // Formats with the Brazilian comma and six decimals, then drops trailing zeros while more than
    // two decimals remain: 1.5 gives "1,500000" and then "1,50"; 0.125 gives "0,125".
    QString text = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(quantity, 'f', Decimals);
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    // The comma position is taken once; chopping only shortens the tail, so the position stays
    // valid.
    while (comma >= 0 && text.size() > comma + 3 && text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

std::vector<NamedCode> Recipe::ingredients()
{
    std::vector<NamedCode> out;
    for (const Row& r : m_db.select(QStringLiteral("select * from cadprod  where codprod<>? and "
                                                   "trim(ifnull(descricao,''))<>'' order by descricao"),
                                    {m_product}))
        out.push_back({r.integer(QStringLiteral("codprod")), r.text(QStringLiteral("descricao"))});
    return out;
}

std::vector<RecipeLine> Recipe::lines()
{
    // The product code goes over as decimal text, which recipe reduces to its digits.
    return ProductCatalog(m_db).recipe(QString::number(m_product));
}

Recipe::Added Recipe::add(qint64 ingredient, double quantity)
{
    if (quantity < 0) throw DbError(negativeQuantity(), QStringLiteral("0"));
    // Looking and writing in one statement: two workstations adding the same ingredient at once
    // leave one line, and an ingredient deleted meanwhile is not added.
    const int added =
        m_db.execCount(QStringLiteral("insert into cadcomposicao (codproduso, qtde, codprodvenda) "
                                      "select codprod, ?, ? from cadprod where codprod=? and not exists "
                                      "(select 1 from cadcomposicao where cadcomposicao.codproduso=? and "
                                      "cadcomposicao.codprodvenda=?)"),
                       {quantity, m_product, ingredient, ingredient, m_product});
    // Found whether this call inserted the line or it was already there; with duplicates the
    // lowest codcompo wins.
    const auto line = m_db.first(QStringLiteral("select codcompo from  cadcomposicao where  "
                                                "cadcomposicao.codproduso=? and cadcomposicao.codprodvenda=? "
                                                "order by codcompo limit 1"),
                                 {ingredient, m_product});
    // No line at all means the insert-select found no cadprod row for the ingredient.
    if (!line) return {Outcome::IngredientGone, 0};
    // A line found while nothing was inserted means the pair already existed.
    return {added > 0 ? Outcome::Added : Outcome::AlreadyThere, line->integer(QStringLiteral("codcompo"))};
}

int Recipe::remove(qint64 ingredient)
{
    // Every line of the pair is deleted, so the count can exceed 1 if duplicates exist.
    return m_db.execCount(QStringLiteral("DELETE FROM cadcomposicao WHERE codproduso=? and codprodvenda=?"),
                          {ingredient, m_product});
}

} // namespace vb
