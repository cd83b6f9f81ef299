// The products a consumption entry offers: what the code field finds and the comanda's defaults.
#include "service/core/ConsumptionEntry.h"

namespace vb {

// The three searches run in turn, and the first that returns rows wins, reporting how it found
// them. When none matches, the result is an empty list with FoundBy::Code.
ConsumptionEntry::Found ConsumptionEntry::find(const QString& typed, const QString& searchField)
{
    const std::pair<QString, FoundBy> searches[] = {
        {QStringLiteral("select * from cadprod where cadprod.") + searchColumn(searchField) +
             QStringLiteral(" = ? and excluido='N' order by descricao"),
         FoundBy::Code},
        {QStringLiteral("select * from cadprod where ean13 = ? and excluido='N' order by descricao"),
         FoundBy::Barcode},
        {QStringLiteral(
             "select * from cadprod where upper(descricao) like ? and excluido='N' order by descricao"),
         FoundBy::Name},
    };
    for (const auto& [sql, by] : searches) {
        // Only the name search upper-cases the typed text, passes it through Database::escapeLike
        // and wraps it in %, so "coca" becomes "%COCA%" and matches any name containing it.
        const QString value =
            by == FoundBy::Name ? QLatin1Char('%') + Database::escapeLike(typed.toUpper()) + QLatin1Char('%')
                                : typed;
        const Rows rows = m_db.select(sql, {value});
        if (rows.empty()) continue;
        Found found;
        found.by = by;
        for (const Row& r : rows)
            found.products.push_back(SaleProduct::fromRow(r, searchField));
        return found;
    }
    return {};
}

// Unlike find, this does not filter on excluido, so a withdrawn product still loads; when the code
// repeats in that column, only the first row the server returns is used.
std::optional<SaleProduct> ConsumptionEntry::loadByCode(const QString& code, const QString& searchField)
{
    const auto row = m_db.first(QStringLiteral("select * from cadprod where cadprod.") +
                                    searchColumn(searchField) + QStringLiteral(" = ?"),
                                {code});
    if (!row) return std::nullopt;
    return SaleProduct::fromRow(*row, searchField);
}

// Loads by internal key without the excluido filter; the search field only shapes how
// SaleProduct::fromRow reads the row.
std::optional<SaleProduct> ConsumptionEntry::loadByCodprod(qint64 codprod, const QString& searchField)
{
    const auto row = m_db.first(QStringLiteral("select * from cadprod where codprod = ?"), {codprod});
    if (!row) return std::nullopt;
    return SaleProduct::fromRow(*row, searchField);
}

std::vector<std::pair<SaleProduct, double>>
ConsumptionEntry::missingDefaultProducts(qint64 comanda, const QString& searchField)
{
    std::vector<std::pair<SaleProduct, double>> out;
    // A default applies when its ComandaInicial to ComandaFinal range includes the comanda and the
    // product's price is above zero; comanda 15 picks a range of 10 to 20. Defaults come back in
    // cadprodpadrao order.
    const Rows defaults = m_db.select(QStringLiteral("select cadprod.*, cadprodpadrao.QtVenda qtvenda"
                                                     " from cadprodpadrao, cadprod"
                                                     " where cadprod.codprod = cadprodpadrao.CodProd"
                                                     " and cadprodpadrao.ComandaInicial <= ?"
                                                     " and cadprodpadrao.ComandaFinal >= ?"
                                                     " and cadprod.punit > 0"
                                                     " order by cadprodpadrao.CodProdPadrao"),
                                      {comanda, comanda});
    for (const Row& r : defaults) {
        // Each default costs one query. It counts as held when the comanda has any uncancelled,
        // unbilled 'C' line of that product, whatever its quantity.
        const bool held =
            m_db.first(QStringLiteral("select codigo from r000002 where cod_mesa = ? and tipo='C' and "
                                      "cod_produto = ? and cancelado = 0 and faturado<1 limit 1"),
                       {comanda, r.integer(QStringLiteral("codprod"))})
                .has_value();
        if (!held)
            out.emplace_back(SaleProduct::fromRow(r, searchField), r.number(QStringLiteral("qtvenda")));
    }
    return out;
}

} // namespace vb
