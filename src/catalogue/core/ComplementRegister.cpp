/*
 * Keeps the register of complements (cadcomplemento) and their links to sections
 * (cadcomplementosecao). Complements are read as a list and written whole through RegisterTable on
 * their code. Links are written and removed one pair at a time, each with its own statement. Each
 * method runs against the Database it was given and keeps no state between calls.
 */
#include "catalogue/core/ComplementRegister.h"

#include "foundation/core/RegisterTable.h"

namespace vb {

namespace {
// Both insert and update write through this helper, so a name is always stored in capitals and a
// price always has two decimals, whichever path saved it.
RegisterTable::Values columns(const QString& name, Money value)
{
    // The price column keeps two decimals; rounding here keeps the list and the table in step.
    return {{QStringLiteral("Complemento"), name.toUpper()},
            {QStringLiteral("valor"), value.rounded(2).toDouble()}};
}
} // namespace

// Every complement, ordered by name, with its price read back as Money.
std::vector<Complement> ComplementRegister::complements()
{
    std::vector<Complement> out;
    for (const Row& r : m_db.select(QStringLiteral("select * from  cadcomplemento order by Complemento"))) {
        out.push_back({r.integer(QStringLiteral("CodCompl")), r.text(QStringLiteral("Complemento")),
                       Money::fromDouble(r.number(QStringLiteral("valor")))});
    }
    return out;
}

// Every section in the system list. The link id stays 0 because these rows are not links, which is
// how SectionLink tells them apart from linkedSections' rows.
std::vector<SectionLink> ComplementRegister::sections()
{
    std::vector<SectionLink> out;
    for (const Row& r : m_db.select(QStringLiteral("select * from cadsecao order by secao")))
        out.push_back({0, r.integer(QStringLiteral("codsecao")), r.text(QStringLiteral("secao"))});
    return out;
}

// Joins links to sections on codsecao, so each row carries the link's own id (what unlink needs)
// together with the section's code and name.
std::vector<SectionLink> ComplementRegister::linkedSections(qint64 complement)
{
    std::vector<SectionLink> out;
    for (const Row& r :
         m_db.select(QStringLiteral(
                         "SELECT  cadcomplementosecao.id, cadsecao.codsecao, cadsecao.secao FROM cadsecao, "
                         "cadcomplementosecao where cadsecao.codsecao= cadcomplementosecao.codsecao and  "
                         "cadcomplementosecao.codcompl=? order by cadsecao.secao"),
                     {complement}))
        out.push_back({r.integer(QStringLiteral("id")), r.integer(QStringLiteral("codsecao")),
                       r.text(QStringLiteral("secao"))});
    return out;
}

// RegisterTable keyed on CodCompl does the writing; the code it returns is the new complement's
// key.
qint64 ComplementRegister::insert(const QString& name, Money value)
{
    return RegisterTable(m_db, QStringLiteral("cadcomplemento"), QStringLiteral("CodCompl"))
        .insert(columns(name, value));
}

void ComplementRegister::update(qint64 code, const QString& name, Money value)
{
    RegisterTable(m_db, QStringLiteral("cadcomplemento"), QStringLiteral("CodCompl"))
        .update(code, columns(name, value));
}

bool ComplementRegister::link(qint64 complement, qint64 section)
{
    // One statement looks and writes, so a link another workstation made meanwhile is seen.
    return m_db.execCount(QStringLiteral("insert into cadcomplementosecao (codsecao, codcompl) select ?, ? "
                                         "from dual where not exists (select 1 from cadcomplementosecao "
                                         "where codsecao=? and codcompl=?)"),
                          {section, complement, section, complement}) > 0;
}

// The delete matches the link id and the complement together, so an id that belongs to another
// complement removes nothing and gives false.
bool ComplementRegister::unlink(qint64 complement, qint64 linkId)
{
    return m_db.execCount(QStringLiteral("delete from cadcomplementosecao where   id=? and codcompl=?"),
                          {linkId, complement}) > 0;
}

} // namespace vb
