/*
 * Builds one cadprod query from the chosen search and turns each row into a SaleProduct. A name is
 * matched anywhere in the upper-cased description, a code exactly after padding to six characters,
 * and a bar code exactly. Only rows whose excluido is 'N' are returned, ordered by description.
 */
#include "catalogue/core/ProductLookup.h"

#include "foundation/core/TextRules.h"

namespace vb {

std::vector<SaleProduct> ProductLookup::search(By by, const QString& text, const QString& searchFieldName)
{
    QString condition;
    QVariant value;
    switch (by) {
    case By::Name:
        // What is typed is looked for as it stands: % _ \ are letters of a name here.
        condition = QStringLiteral("where upper(descricao) like ?");
        value = QLatin1Char('%') + Database::escapeLike(text) + QLatin1Char('%');
        break;
    case By::Code:
        condition = QStringLiteral("where codprod = ?");
        // codprod is compared as text six characters wide, so "42" is looked for padded on the
        // left to six.
        value = text::leftPad(text, 6);
        break;
    case By::Barcode:
        condition = QStringLiteral("where ean13 = ?");
        value = text;
        break;
    }
    const Rows rows = m_db.select(QStringLiteral("select * from cadprod ") + condition +
                                      QStringLiteral(" and excluido='N' order by descricao"),
                                  {value});
    // Only REFERENCIA changes the shown code; any other field, EAN13 included, shows codprod here.
    const QString codeColumn =
        searchFieldName == QLatin1String("REFERENCIA") ? searchFieldName : QStringLiteral("CODPROD");
    std::vector<SaleProduct> items;
    items.reserve(rows.size());
    for (const Row& r : rows)
        items.push_back(SaleProduct::fromRow(r, codeColumn));
    return items;
}

} // namespace vb
