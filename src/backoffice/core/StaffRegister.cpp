/*
 * Maps employees to cadfunc rows and back, and removes one only while nothing else refers to it.
 * Text goes in capitals and the three flags as "S" or "N"; reading back is lenient, so anything
 * but "F" is male and only "N" makes an employee inactive. Removal is one conditional delete,
 * followed, when nothing was deleted, by a lookup that tells a referenced employee from a missing
 * one.
 */
#include "backoffice/core/StaffRegister.h"

#include "foundation/core/Money.h"
#include "foundation/core/RegisterTable.h"

namespace vb {

namespace {
QString flag(bool on)
{
    return on ? QStringLiteral("S") : QStringLiteral("N");
}

RegisterTable::Values columns(const Employee& e)
{
    // The commission goes through Money and is rounded to two places before it is stored as a
    // double, e.g. 12.3456 becomes 12.35. Postal code, CPF, phones and sex are stored as typed;
    // the other text in capitals.
    return {{QStringLiteral("nome"), e.name.toUpper()},
            {QStringLiteral("Apelido"), e.nickname.toUpper()},
            {QStringLiteral("percomiss"), Money::fromDouble(e.commission).rounded(2).toDouble()},
            {QStringLiteral("endereco"), e.address.toUpper()},
            {QStringLiteral("bairro"), e.district.toUpper()},
            {QStringLiteral("cidade"), e.city.toUpper()},
            {QStringLiteral("Uf"), e.state.toUpper()},
            {QStringLiteral("cep"), e.postalCode},
            {QStringLiteral("cpf"), e.cpf},
            {QStringLiteral("identidade"), e.rg.toUpper()},
            {QStringLiteral("tel1"), e.phone1},
            {QStringLiteral("tel2"), e.phone2},
            {QStringLiteral("tel3"), e.phone3},
            {QStringLiteral("sexo"), e.sex},
            {QStringLiteral("recebecomissao"), flag(e.waiter)},
            {QStringLiteral("Motorista"), flag(e.courier)},
            {QStringLiteral("ativo"), flag(e.active)}};
}

// Four placeholders, all bound to the same code: orders naming it as employee or courier, accounts
// in r000001 with faturado below 1, and users linked to it.
const QString kReferences =
    QStringLiteral("exists (select 1 from pedido where pedido.codfunc=? or pedido.codmotorista=?)"
                   " or exists (select 1 from r000001 where r000001.cod_funcionario=? and r000001.faturado<1)"
                   " or exists (select 1 from cadusuario where cadusuario.codfunc=?)");
} // namespace

std::vector<Employee> StaffRegister::employees()
{
    std::vector<Employee> out;
    for (const Row& r : m_db.select(QStringLiteral("select * from cadfunc order by nome"))) {
        Employee e;
        e.code = r.integer(QStringLiteral("codfunc"));
        e.name = r.text(QStringLiteral("nome"));
        e.nickname = r.text(QStringLiteral("Apelido"));
        e.commission = r.number(QStringLiteral("percomiss"));
        e.address = r.text(QStringLiteral("endereco"));
        e.district = r.text(QStringLiteral("bairro"));
        e.city = r.text(QStringLiteral("cidade"));
        e.state = r.text(QStringLiteral("Uf"));
        e.postalCode = r.text(QStringLiteral("cep"));
        e.cpf = r.text(QStringLiteral("cpf"));
        e.rg = r.text(QStringLiteral("identidade"));
        e.phone1 = r.text(QStringLiteral("tel1"));
        e.phone2 = r.text(QStringLiteral("tel2"));
        e.phone3 = r.text(QStringLiteral("tel3"));
        // Any stored sex other than exactly "F", including an empty value, reads as "M".
        e.sex =
            r.text(QStringLiteral("sexo")) == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("M");
        e.waiter = r.text(QStringLiteral("recebecomissao")) == QLatin1String("S");
        e.courier = r.text(QStringLiteral("Motorista")) == QLatin1String("S");
        // Only an explicit "N" makes the employee inactive; an empty column reads as active.
        e.active = r.text(QStringLiteral("ativo")) != QLatin1String("N");
        out.push_back(std::move(e));
    }
    return out;
}

qint64 StaffRegister::insert(const Employee& e)
{
    return RegisterTable(m_db, QStringLiteral("cadfunc"), QStringLiteral("codfunc")).insert(columns(e));
}

void StaffRegister::update(const Employee& e)
{
    RegisterTable(m_db, QStringLiteral("cadfunc"), QStringLiteral("codfunc")).update(e.code, columns(e));
}

StaffRegister::Removal StaffRegister::remove(qint64 code)
{
    // The code is bound five times: once for the delete's own key and four times for the
    // placeholders of kReferences.
    if (m_db.execCount(QStringLiteral("delete from cadfunc where codfunc=? and not (") + kReferences +
                           QLatin1Char(')'),
                       {code, code, code, code, code}) > 0)
        return Removal::Removed;
    // Nothing was deleted: a row still there means something refers to it, otherwise it was
    // already gone.
    return m_db.first(QStringLiteral("select 1 from cadfunc where codfunc=?"), {code}) ? Removal::Referenced
                                                                                       : Removal::Gone;
}

void StaffRegister::deactivate(qint64 code)
{
    // Sets the flag without any check; an unknown code changes no row.
    m_db.exec(QStringLiteral("update cadfunc set ativo='N' where codfunc=?"), {code});
}

} // namespace vb
