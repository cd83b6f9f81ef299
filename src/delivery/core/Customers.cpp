/*
 * Searches customers by a typed fragment. The text is escaped for LIKE, wrapped in '%' and bound
 * to six columns. Each matching row becomes a CustomerRow, ordered by name.
 */
#include "delivery/core/Customers.h"

namespace vb {

std::vector<CustomerRow> Customers::search(const QString& typed)
{
    // Escaping first makes a typed '%' or '_' match only itself inside the surrounding wildcards.
    const QString pattern = QLatin1Char('%') + Database::escapeLike(typed) + QLatin1Char('%');
    std::vector<CustomerRow> out;
    for (const Row& r :
         m_db.select(QStringLiteral("select * from cadcliente where  (cliente like ? or endereco "
                                    "like ? or bairro like ? or tel1 like ? or tel2 like ? or "
                                    "tel3 like ? ) order by cliente"),
                     {pattern, pattern, pattern, pattern, pattern, pattern}))
        out.push_back({r.integer(QStringLiteral("codcli")), r.text(QStringLiteral("cliente")),
                       r.text(QStringLiteral("endereco")), r.text(QStringLiteral("numero")),
                       r.text(QStringLiteral("tel1")), r.text(QStringLiteral("tel2")),
                       r.text(QStringLiteral("tel3"))});
    return out;
}

} // namespace vb
