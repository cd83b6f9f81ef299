/*
 * Reads and writes the users in cadusuario, and lists employees and profiles for the user screen.
 * Rights are stored as "S" or "N" flags and read back as true only on an exact "S". save takes a
 * server lock, runs refusal under it and then inserts or updates, so the checks and the write
 * happen while the lock is held.
 */
#include "backoffice/core/UserRegister.h"

#include "foundation/core/LoginService.h"
#include "foundation/core/RegisterTable.h"
#include "foundation/core/ServerLock.h"

namespace vb {

namespace {
QString flag(bool on)
{
    return on ? QStringLiteral("S") : QStringLiteral("N");
}

bool isOn(const Row& r, const char* column)
{
    // A null, empty or any value other than "S" reads as false.
    return r.text(QString::fromLatin1(column)) == QLatin1String("S");
}

RegisterTable::Values columns(const User& u, const QString& password)
{
    // The login is trimmed and put in capitals, the form refusal compares against for duplicates.
    // With an empty password no senha column is written, so an update keeps the stored hash.
    RegisterTable::Values v = {{QStringLiteral("login"), u.login.trimmed().toUpper()},
                               {QStringLiteral("depto"), u.department.toUpper()},
                               {QStringLiteral("codfunc"), u.employee},
                               {QStringLiteral("perfil"), u.profile},
                               {QStringLiteral("status"), flag(u.active)},
                               {QStringLiteral("LiberaPreco"), flag(u.releasesPrice)},
                               {QStringLiteral("LiberaAtraso"), flag(u.releasesDelay)},
                               {QStringLiteral("FechaCaixa"), flag(u.closesCash)},
                               {QStringLiteral("AlteraCompra"), flag(u.changesPurchase)},
                               {QStringLiteral("CancelaSangria"), flag(u.cancelsWithdrawal)},
                               {QStringLiteral("CancelaAbastecimento"), flag(u.cancelsSupply)},
                               {QStringLiteral("AlteraJuros"), flag(u.changesInterest)},
                               {QStringLiteral("EstornaPedido"), flag(u.reversesOrder)}};
    // The login lower-cases what is typed and compares it with the hash; clear text here would be
    // both readable and, in capitals, never matched.
    if (!password.isEmpty()) v.push_back({QStringLiteral("senha"), LoginService::hashPassword(password)});
    return v;
}
} // namespace

std::vector<User> UserRegister::users(const QString& loggedUserCode)
{
    // The logged code is compared as trimmed text with kAdministrator, so " 1" counts as the
    // administrator; anyone else gets a query that leaves out codusur 1, the same value.
    const bool administrator = loggedUserCode.trimmed() == QString::number(kAdministrator);
    std::vector<User> out;
    for (const Row& r : m_db.select(administrator ? QStringLiteral("select * from cadusuario order by login")
                                                  : QStringLiteral("select * from cadusuario"
                                                                   " where codusur<>1"
                                                                   " order by login"))) {
        User u;
        u.code = r.integer(QStringLiteral("codusur"));
        u.login = r.text(QStringLiteral("login"));
        u.department = r.text(QStringLiteral("depto"));
        u.employee = r.integer(QStringLiteral("codfunc"));
        u.profile = r.text(QStringLiteral("perfil"));
        // Only an explicit "N" makes a user inactive.
        u.active = r.text(QStringLiteral("status")) != QLatin1String("N");
        u.releasesPrice = isOn(r, "LiberaPreco");
        u.releasesDelay = isOn(r, "LiberaAtraso");
        u.closesCash = isOn(r, "FechaCaixa");
        u.changesPurchase = isOn(r, "AlteraCompra");
        u.cancelsWithdrawal = isOn(r, "CancelaSangria");
        u.cancelsSupply = isOn(r, "CancelaAbastecimento");
        u.changesInterest = isOn(r, "AlteraJuros");
        u.reversesOrder = isOn(r, "EstornaPedido");
        out.push_back(std::move(u));
    }
    return out;
}

std::vector<NamedKey> UserRegister::employees()
{
    std::vector<NamedKey> out;
    for (const Row& r : m_db.select(QStringLiteral("select * from cadfunc order by nome")))
        out.push_back({r.integer(QStringLiteral("codfunc")), r.text(QStringLiteral("nome"))});
    return out;
}

std::vector<NamedKey> UserRegister::profiles()
{
    // One statement looks and writes, so two workstations opening the screen make one profile.
    m_db.exec(QStringLiteral("insert into cadperfil (perfil) select 'GERAL' from dual"
                             " where not exists (select 1 from cadperfil)"));
    std::vector<NamedKey> out;
    // Ordered by profile name; on a table that was empty, the insert above leaves the single GERAL
    // row to list.
    for (const Row& r : m_db.select(QStringLiteral("select * from cadperfil order by perfil")))
        out.push_back({r.integer(QStringLiteral("codperfil")), r.text(QStringLiteral("perfil"))});
    return out;
}

std::optional<QString> UserRegister::refusal(const User& u, const QString& password, bool inserting,
                                             const QString& loggedUserCode)
{
    // Only an update of the administrator's record is refused to others; inserting skips this
    // check. Checks run in this order and the first failing one gives the message.
    if (!inserting && u.code == kAdministrator && loggedUserCode.trimmed() != QString::number(kAdministrator))
        return noRightOverAdministrator();
    const QString login = u.login.trimmed();
    if (login.isEmpty()) return QStringLiteral("Digite o login do usuário.");
    // Measured after trimming, so surrounding spaces don't count toward the 15.
    if (login.size() > kLoginLength)
        return QStringLiteral("O login tem no máximo %1 letras.").arg(kLoginLength);
    if (inserting && password.isEmpty()) return QStringLiteral("Digite a senha do novo usuário.");
    // An empty password is not checked here: on update it keeps the stored hash, and on insert the
    // line above already refused it.
    if (!password.isEmpty() && !LoginService::loginFieldAccepts(password))
        return QStringLiteral("A senha tem no máximo %1 caracteres, sem símbolos especiais.")
            .arg(LoginService::kPasswordLength);
    // A blank profile and one no longer in cadperfil are refused alike.
    if (u.profile.trimmed().isEmpty() ||
        !m_db.first(QStringLiteral("select 1 from cadperfil where codperfil=?"), {u.profile}))
        return QStringLiteral("Escolha o perfil do usuário.");
    // Compared in capitals, as columns() stores it; excluding u.code lets an update keep its own
    // login.
    if (m_db.first(QStringLiteral("select 1 from cadusuario where login=? and codusur<>?"),
                   {login.toUpper(), u.code}))
        return QStringLiteral("Já existe um usuário com esse login.");
    return std::nullopt;
}

std::optional<QString> UserRegister::save(User& u, const QString& password, bool inserting,
                                          const QString& loggedUserCode)
{
    ServerLock lock(m_db, QStringLiteral("/cadusuario"), 10);
    // A lock not obtained ends the save with a message, before anything is checked or written.
    if (!lock.held()) return QStringLiteral("Outra estação está gravando usuários. Tente de novo.");
    if (auto why = refusal(u, password, inserting, loggedUserCode)) return why;
    RegisterTable table(m_db, QStringLiteral("cadusuario"), QStringLiteral("codusur"));
    if (inserting)
        u.code = table.insert(columns(u, password));
    else
        table.update(u.code, columns(u, password));
    return std::nullopt;
}

} // namespace vb
