#include "service/core/ProductSummary.h"

#include "catalogue/core/SaleProduct.h"

namespace vb {

std::vector<ProductSummary> readProductSummary(Database& db, qint64 order, const QString& searchField)
{
    std::vector<ProductSummary> out;
    for (const Row& r : db.select(QStringLiteral("select cadprod.") + searchColumn(searchField) +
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
                                                 " order by produto")))
        out.push_back({r.text(QStringLiteral("codprod")), r.text(QStringLiteral("produto")),
                       r.number(QStringLiteral("qtde")),
                       Money::fromDouble(r.number(QStringLiteral("unitario"))),
                       Money::fromDouble(r.number(QStringLiteral("total")))});
    return out;
}

} // namespace vb
