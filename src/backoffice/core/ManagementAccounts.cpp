/*
 * Lists, reads, writes and deletes rows of cadcontagerencial, the chart of management accounts.
 * fromRow() and values() translate between a row and ManagementAccount, with 'S'/'N' text for the
 * two flags. table() builds the RegisterTable keyed on codconta that insert and update share.
 * remove() deletes in one guarded statement, then uses find() to tell why nothing was deleted.
 */
#include "backoffice/core/ManagementAccounts.h"

#include "foundation/core/RegisterTable.h"

namespace vb {

namespace {
ManagementAccount fromRow(const Row& r)
{
    ManagementAccount a;
    a.code = r.integer(QStringLiteral("codconta"));
    a.description = r.text(QStringLiteral("descricao"));
    // An account is an expense unless despesa is exactly 'N', so empty or null text reads as
    // expense. Fixa counts only when it is 'S'.
    a.expense = r.text(QStringLiteral("despesa")) != QLatin1String("N");
    a.fixed = r.text(QStringLiteral("Fixa")) == QLatin1String("S");
    return a;
}

RegisterTable::Values values(const ManagementAccount& a)
{
    return {
        {QStringLiteral("descricao"), a.description.trimmed().toUpper()},
        {QStringLiteral("despesa"), a.expense ? QStringLiteral("S") : QStringLiteral("N")},
        {QStringLiteral("Fixa"), a.fixed ? QStringLiteral("S") : QStringLiteral("N")},
    };
}

RegisterTable table(Database& db)
{
    return RegisterTable(db, QStringLiteral("cadcontagerencial"), QStringLiteral("codconta"));
}
} // namespace

std::vector<ManagementAccount> ManagementAccounts::list(const QString& typed)
{
    std::vector<ManagementAccount> out;
    for (const Row& r :
         m_db.select(QStringLiteral("select codconta, descricao, despesa, Fixa from cadcontagerencial "
                                    "where descricao like ? order by descricao, codconta"),
                     {QLatin1Char('%') + Database::escapeLike(typed) + QLatin1Char('%')}))
        out.push_back(fromRow(r));
    return out;
}

std::optional<ManagementAccount> ManagementAccounts::find(qint64 code)
{
    const auto row = m_db.first(
        QStringLiteral("select codconta, descricao, despesa, Fixa from cadcontagerencial where codconta = ?"),
        {code});
    if (!row) return std::nullopt;
    return fromRow(*row);
}

qint64 ManagementAccounts::insert(const ManagementAccount& a)
{
    // Returns the key RegisterTable assigns to the new row. The code held in a is not written.
    return table(m_db).insert(values(a));
}

void ManagementAccounts::update(const ManagementAccount& a)
{
    // The row is chosen by a.code; the code itself is not among the written columns.
    table(m_db).update(a.code, values(a));
}

ManagementAccounts::Removal ManagementAccounts::remove(qint64 code)
{
    const int removed =
        m_db.execCount(QStringLiteral("delete from cadcontagerencial where codconta = ? and not exists "
                                      "(select 1 from contaspagar where codconta = ?)"),
                       {code, code});
    if (removed > 0) return Removal::Removed;
    // Nothing was deleted: a row that still exists is held by a payable, and a missing one was
    // already deleted.
    return find(code) ? Removal::InUse : Removal::Gone;
}

} // namespace vb
