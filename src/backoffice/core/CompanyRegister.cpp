/*
 * Reads and writes the single company row of the cadempresa table for the company screen.
 * company() maps the first row the query returns onto a Company, refusal() vets a typed CNPJ
 * before writing, and save() either updates the row by its code or inserts the first one. The
 * insert runs under a server lock and rechecks the table first, so two workstations that both read
 * the table empty do not each add a company.
 */
#include "backoffice/core/CompanyRegister.h"

#include "foundation/core/RegisterTable.h"
#include "foundation/core/ServerLock.h"
#include "platform/documents/TaxIds.h"

namespace vb {

namespace {
// Maps a Company onto the table's columns. Text fields are upper-cased, while the postal code and
// phones are written as typed. The key codempresa is not listed, because update and insert take it
// separately.
RegisterTable::Values columns(const Company& c)
{
    return {{QStringLiteral("cnpj"), c.cnpj.toUpper()},
            {QStringLiteral("ie"), c.ie.toUpper()},
            {QStringLiteral("razaosocial"), c.legalName.toUpper()},
            {QStringLiteral("fantasia"), c.tradeName.toUpper()},
            {QStringLiteral("endereco"), c.address.toUpper()},
            {QStringLiteral("bairro"), c.district.toUpper()},
            {QStringLiteral("cidade"), c.city.toUpper()},
            {QStringLiteral("uf"), c.state.toUpper()},
            {QStringLiteral("cep"), c.postalCode},
            {QStringLiteral("telefone"), c.phone1},
            {QStringLiteral("telefone2"), c.phone2},
            {QStringLiteral("fax"), c.phone3},
            {QStringLiteral("numero"), c.number.toUpper()}};
}
} // namespace

Company CompanyRegister::company()
{
    Company c;
    // The query has no order, so with several rows whichever the server returns first is taken. An
    // empty table leaves code at 0, which save() treats as "insert".
    const auto r = m_db.first(QStringLiteral("SELECT * FROM CADEMPRESA"));
    if (!r) return c;
    c.code = r->integer(QStringLiteral("codempresa"));
    c.cnpj = r->text(QStringLiteral("cnpj"));
    c.ie = r->text(QStringLiteral("ie"));
    c.legalName = r->text(QStringLiteral("razaosocial"));
    c.tradeName = r->text(QStringLiteral("fantasia"));
    c.address = r->text(QStringLiteral("endereco"));
    c.number = r->text(QStringLiteral("numero"));
    c.district = r->text(QStringLiteral("bairro"));
    c.city = r->text(QStringLiteral("cidade"));
    c.state = r->text(QStringLiteral("uf"));
    c.postalCode = r->text(QStringLiteral("cep"));
    c.phone1 = r->text(QStringLiteral("telefone"));
    c.phone2 = r->text(QStringLiteral("telefone2"));
    c.phone3 = r->text(QStringLiteral("fax"));
    return c;
}

std::optional<QString> CompanyRegister::refusal(const Company& c)
{
    // A CNPJ that taxid::plain reduces to nothing is accepted as blank. Only a non-blank one must
    // pass isValidCnpj.
    if (!taxid::plain(c.cnpj).isEmpty() && !taxid::isValidCnpj(c.cnpj))
        return QStringLiteral("CNPJ inválido.");
    return std::nullopt;
}

bool CompanyRegister::save(Company& c)
{
    RegisterTable table(m_db, QStringLiteral("cadempresa"), QStringLiteral("codempresa"));
    // A known code means the row exists, so it is rewritten without the lock and the call returns
    // true.
    if (c.code > 0) {
        table.update(c.code, columns(c));
        return true;
    }
    // The first row is the company every login takes; a second one would split the installation.
    ServerLock lock(m_db, QStringLiteral("/cadempresa"), 10);
    // When the lock cannot be taken, the insert is refused by throwing rather than risking a
    // second company row.
    if (!lock.held())
        throw DbError(QStringLiteral("Outra estação está gravando a empresa. Tente de novo."),
                      QStringLiteral("0"));
    // This recheck runs under the lock, because another workstation may have inserted since
    // company() read the table. Returning false leaves c untouched, so the caller can show
    // filledElsewhere().
    if (m_db.first(QStringLiteral("select 1 from cadempresa"))) return false;
    // insert returns the new key, which is stored in c so the next save updates instead of
    // inserting again.
    c.code = table.insert(columns(c));
    return true;
}

} // namespace vb
