/*
 * Keeps the default products: a product and quantity that each comanda from a first to a last
 * number receives. entries lists them joined to the product register, and products offers the
 * product choices for a new one. insert and update check the values with refusal before they write
 * through RegisterTable on CodProdPadrao; remove deletes by key and reports how many rows went.
 */
#include "catalogue/core/DefaultProducts.h"

#include "foundation/core/RegisterTable.h"

namespace vb {

namespace {
// Each call builds a fresh RegisterTable on the same table and key, so insert, update and remove
// all address the same rows.
RegisterTable table(Database& db)
{
    return RegisterTable(db, QStringLiteral("cadprodpadrao"), QStringLiteral("CodProdPadrao"));
}

// Turns a refusal into a DbError carrying the refusal text, so a caller gets bad values through
// the same path as a database error, and nothing is written.
void check(double quantity, qint64 first, qint64 last)
{
    if (const auto why = DefaultProducts::refusal(quantity, first, last))
        throw DbError(*why, QStringLiteral("0"));
}
} // namespace

std::vector<DefaultProduct> DefaultProducts::entries()
{
    std::vector<DefaultProduct> out;
    // The inner join to cadprod supplies the description and unit, and ordering is by that
    // description rather than by key.
    for (const Row& r : m_db.select(QStringLiteral(
             "select cadprodpadrao.codprodpadrao ,cadprod.descricao ,cadprod.und ,cadprodpadrao.QtVenda "
             ",cadprodpadrao.CodProd ,cadprodpadrao.ComandaInicial ,cadprodpadrao.ComandaFinal from "
             "cadprod,cadprodpadrao where  cadprod.codprod=cadprodpadrao.codprod order by "
             "cadprod.descricao")))
        out.push_back({r.integer(QStringLiteral("codprodpadrao")), r.integer(QStringLiteral("CodProd")),
                       r.text(QStringLiteral("descricao")), r.text(QStringLiteral("und")),
                       r.number(QStringLiteral("QtVenda")), r.integer(QStringLiteral("ComandaInicial")),
                       r.integer(QStringLiteral("ComandaFinal"))});
    return out;
}

std::vector<ProductChoice> DefaultProducts::products(const QString& typed)
{
    std::vector<ProductChoice> out;
    // The typed text goes through escapeLike and is then wrapped in % on both sides, so it may
    // match anywhere in the description, ordered by description.
    for (const Row& r :
         m_db.select(QStringLiteral("select codprod, descricao, und from cadprod where descricao "
                                    "like ? order by descricao"),
                     {QLatin1Char('%') + Database::escapeLike(typed) + QLatin1Char('%')}))
        out.push_back({r.integer(QStringLiteral("codprod")), r.text(QStringLiteral("descricao")),
                       r.text(QStringLiteral("und"))});
    return out;
}

// Checks run in order and the first failure wins. A NaN quantity also fails the first test,
// because !(q > 0) is true for it. Example: quantity 2, first 10, last 5 passes the first two
// tests and is refused by the third. first equal to last is accepted and covers a single comanda.
std::optional<QString> DefaultProducts::refusal(double quantity, qint64 first, qint64 last)
{
    if (!(quantity > 0)) return QStringLiteral("A quantidade deve ser maior que zero.");
    if (first < 0 || last < 0) return QStringLiteral("Número de comanda inválido.");
    if (first > last) return QStringLiteral("O número inicial não pode ser maior que o final.");
    return std::nullopt;
}

qint64 DefaultProducts::insert(qint64 product, double quantity, qint64 first, qint64 last)
{
    check(quantity, first, last);
    return table(m_db).insert({{QStringLiteral("CodProd"), product},
                               {QStringLiteral("QtVenda"), quantity},
                               {QStringLiteral("ComandaInicial"), first},
                               {QStringLiteral("ComandaFinal"), last}});
}

// The product itself is not among the columns written, so an update changes only the quantity and
// the comanda range.
void DefaultProducts::update(qint64 code, double quantity, qint64 first, qint64 last)
{
    check(quantity, first, last);
    table(m_db).update(code, {{QStringLiteral("QtVenda"), quantity},
                              {QStringLiteral("ComandaInicial"), first},
                              {QStringLiteral("ComandaFinal"), last}});
}

// RegisterTable does the delete by key; the count it returns is passed on unchanged.
int DefaultProducts::remove(qint64 code)
{
    return table(m_db).remove(code);
}

} // namespace vb
