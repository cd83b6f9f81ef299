/*
 * Maps a cadprod row to the SaleProduct the sale screens use, with searchColumn choosing which
 * column supplies the shown code.
 */
#include "catalogue/core/SaleProduct.h"

#include <QtGlobal>

namespace vb {

QString searchColumn(const QString& searchField)
{
    // The comparison is exact and case-sensitive: "ean13" falls back to CODPROD.
    if (searchField == QLatin1String("EAN13") || searchField == QLatin1String("REFERENCIA"))
        return searchField;
    return QStringLiteral("CODPROD");
}

SaleProduct SaleProduct::fromRow(const Row& r, const QString& searchField)
{
    SaleProduct p;
    p.code = r.text(searchColumn(searchField));
    p.codprod = r.integer(QStringLiteral("codprod"));
    p.name = r.text(QStringLiteral("descricao"));
    p.unit = r.text(QStringLiteral("und"));
    p.barcode = r.text(QStringLiteral("ean13"));
    p.price = Money::fromDouble(r.number(QStringLiteral("punit")));
    // A negative minimum is shown as 0.
    p.minimumQuantity = qMax(0.0, r.number(QStringLiteral("QtMinVenda")));
    // Flags count only when exactly "S"; unlike Product::isSet, no trimming is done.
    p.pizza = r.text(QStringLiteral("pizza")) == QLatin1String("S");
    p.scale = r.text(QStringLiteral("EnviaBalanca")) == QLatin1String("S");
    p.section = r.integer(QStringLiteral("codsecao"));
    return p;
}

} // namespace vb
