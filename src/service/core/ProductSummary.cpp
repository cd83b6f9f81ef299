/*
 * Reads the products of one order summed over its lines. productSummaryText builds the query,
 * productSummaryFrom turns its rows into ProductSummary values, and readProductSummary runs the
 * one through the other on a Database. The split lets a caller send the query together with other
 * statements and then parse its own result set.
 */
#include "service/core/ProductSummary.h"

#include "catalogue/core/SaleProduct.h"

namespace vb {

SqlText productSummaryText(qint64 order, const QString& searchField)
{
    // The code column comes from searchColumn(searchField) and is aliased codprod, so
    // productSummaryFrom reads it under one name whatever column was chosen. The order number is
    // written into the text, so the bound-value list stays empty.
    return {QStringLiteral("select cadprod.") + searchColumn(searchField) +
                QStringLiteral(" codprod,"
                               " sum(pedidoitens.vlliq) total,  sum(pedidoitens.qt) qtde,"
                               " pedidoitens.punit unitario,"
                               " cadprod.descricao produto"
                               " from  cadprod,pedidoitens,pedido"
                               " where pedidoitens.codprod = cadprod.codprod"
                               " and pedido.numped = pedidoitens.numped"
                               " and pedido.numped=") +
                QString::number(order) +
                QStringLiteral(" group by  cadprod.codprod"
                               " order by produto"),
            {}};
}

std::vector<ProductSummary> productSummaryFrom(const Rows& rows)
{
    std::vector<ProductSummary> out;
    // Column names match the query's aliases; unit price and total go from double to Money.
    for (const Row& r : rows)
        out.push_back({r.text(QStringLiteral("codprod")), r.text(QStringLiteral("produto")),
                       r.number(QStringLiteral("qtde")),
                       Money::fromDouble(r.number(QStringLiteral("unitario"))),
                       Money::fromDouble(r.number(QStringLiteral("total")))});
    return out;
}

std::vector<ProductSummary> readProductSummary(Database& db, qint64 order, const QString& searchField)
{
    // execAll answers with result sets, and this read sends one statement, so its rows are those
    // of the first set.
    return productSummaryFrom(db.execAll(productSummaryText(order, searchField)).rows.front());
}

} // namespace vb
