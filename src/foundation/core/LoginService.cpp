/*
 * Checks a login against cadusuario and its profile and turns the matching row into the logged
 * user's data. authenticate reads every row for the name, with the old AES form decrypted by the
 * server. matches tries a libsodium hash first, then the AES and clear-text forms, and a match in
 * an old form is rewritten as a hash. Password changes are hashed the same way, company rows are
 * loaded into the Session, and LoginThrottle turns a count of failed attempts into a wait before
 * the next one.
 */
#include "foundation/core/LoginService.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/TextRules.h"

#include <algorithm>
#include <sodium.h>

namespace vb {

namespace {
const QString kHashPrefix = QStringLiteral("$argon2");
} // namespace

LoginService::LoginService(Database& db, Credentials credentials)
    : m_db(db)
    , m_credentials(std::move(credentials))
{
    // sodium_init must succeed before any hash is made or checked; the program stops if it fails.
    if (sodium_init() < 0) qFatal("libsodium could not start");
}

bool LoginService::tabsVisibleFor(const QString& userCode, const QString& recebecomissao)
{
    // User code "1" sees every tab, and so does any user whose commission flag is "N".
    return userCode == QLatin1String("1") || recebecomissao == QLatin1String("N");
}

LoginService::Found LoginService::describe(const Row& row, const QString& loginName) const
{
    Found f;
    f.row = row;
    LoggedUser& u = f.user;
    u.loginName = loginName;
    u.userCode = row.text(QStringLiteral("codusur"));
    u.cashRegisterCode = row.text(QStringLiteral("codcaixa"));
    u.mayChangeInterest = row.text(QStringLiteral("AlteraJuros"));
    u.financialMessages = row.text(QStringLiteral("mensagensfinanc"));
    u.mayChangeNotes = row.text(QStringLiteral("alteranotas"));
    // The first codfunc of the row is the user's own; the joined employee's comes after it.
    u.employeeCode = row.text(QStringLiteral("codfunc"));
    if (u.employeeCode.trimmed().isEmpty()) u.employeeCode = QStringLiteral("0");
    const QString recebe = row.text(QStringLiteral("recebecomissao"));
    u.waiter = recebe == QLatin1String("S");
    u.mayCancelSupplies = row.text(QStringLiteral("CancelaAbastecimento"));
    u.mayCancelWithdrawals = row.text(QStringLiteral("CancelaSangria"));
    // Only "N" blocks; any other status, blank included, gives blocked false.
    f.blocked = row.text(QStringLiteral("status")) == QLatin1String("N");
    f.seesAllTabs = tabsVisibleFor(u.userCode, recebe);
    return f;
}

bool LoginService::matches(const Row& row, const QString& password) const
{
    const QString stored = row.text(QStringLiteral("senha"));
    // When the stored value is a hash, only the hash is checked, and the AES and clear-text
    // comparisons below are skipped.
    if (isHash(stored)) return verifyHash(stored, password);
    const QString typed = comparable(password);
    // The old AES form was written by programs whose connections spoke UTF-8 or Latin-1.
    if (!row.isNull(QStringLiteral("senha_aes"))) {
        const QByteArray plain = row.value(QStringLiteral("senha_aes")).toByteArray();
        QString decoded = QString::fromUtf8(plain);
        // Bytes that are not valid UTF-8 decode with replacement characters, which is the sign to
        // read them as Latin-1 instead.
        if (decoded.contains(QChar::ReplacementCharacter)) decoded = QString::fromLatin1(plain);
        if (comparable(decoded) == typed) return true;
    }
    // Compared here and not by the server, whose collation would also let trailing blanks go.
    return !row.isNull(QStringLiteral("senha")) && comparable(stored) == typed;
}

std::optional<LoginService::Found> LoginService::authenticate(const QString& loginName,
                                                              const QString& password)
{
    const Rows candidates =
        m_db.select(QStringLiteral("SELECT *, HEX(cadusuario.senha) AS senha_hex, "
                                   "AES_DECRYPT(cadusuario.senha, ?) AS senha_aes "
                                   "FROM  cadperfil,cadusuario "
                                   " left join cadfunc on cadfunc.codfunc=cadusuario.codfunc"
                                   "  WHERE cadusuario.perfil=cadperfil.codperfil "
                                   "AND login = ?"),
                    {m_credentials.passwordKey, loginName});
    // Several rows may share a login, and the first whose password matches decides; no match gives
    // nullopt. The HEX(senha) condition makes the rewrite change nothing if the stored bytes
    // differ from those read.
    for (const Row& row : candidates) {
        if (!matches(row, password)) continue;
        // A password kept in clear text or in the old AES form is replaced by its hash the first
        // time it is used, unless another workstation has changed it since it was read.
        if (!isHash(row.text(QStringLiteral("senha"))))
            m_db.exec(QStringLiteral("UPDATE cadusuario SET senha=? WHERE codusur=? AND HEX(senha)=?"),
                      {hashPassword(password), row.integer(QStringLiteral("codusur")),
                       row.text(QStringLiteral("senha_hex"))});
        return describe(row, loginName);
    }
    return std::nullopt;
}

bool LoginService::loginFieldAccepts(const QString& password)
{
    // Up to kPasswordLength characters, each with a code from 0x20 through 0xFF, so tabs, line
    // breaks and characters outside Latin-1 are refused.
    if (password.size() > kPasswordLength) return false;
    for (const QChar c : password)
        if (c.unicode() < 0x20 || c.unicode() > 0xFF) return false;
    return true;
}

LoginService::Change LoginService::changePassword(const QString& userCode,
                                                  const std::optional<QString>& first,
                                                  const std::optional<QString>& second)
{
    // A missing or blank answer to either box means giving up, not an error.
    if (!first || first->trimmed().isEmpty()) return Change::Unchanged;
    if (!second || second->trimmed().isEmpty()) return Change::Unchanged;
    if (first->trimmed() != second->trimmed()) return Change::Mismatch;
    // Blanks around an answer are taken as slips of the finger, since the two answers are
    // compared without them; what is kept is what the login field will send for it.
    const QString chosen = comparable(first->trimmed());
    // A password the login field cannot reproduce would lock the user out.
    if (!loginFieldAccepts(chosen)) return Change::Refused;
    // The hash is made from the comparable form of the chosen text, the same form verifyHash makes
    // from what is typed at login.
    m_db.exec(QStringLiteral(" UPDATE cadusuario SET senha=? WHERE codusur=") + text::digitsOnly(userCode),
              {hashPassword(chosen)});
    return Change::Changed;
}

void LoginService::loadCompanyContext(Session& session)
{
    // Without a company code, the first cadempresa row supplies it, read here unless the session
    // already holds company rows. The two reads below then replace both lists with that code's
    // rows.
    if (session.companyCode.isEmpty()) {
        if (session.company.empty())
            session.company = m_db.select(QStringLiteral("select * from cadempresa"));
        if (!session.company.empty())
            session.companyCode = session.company.front().text(QStringLiteral("codempresa"));
    }
    const QString code = text::digitsOnly(session.companyCode);
    session.branchParameters =
        m_db.select(QStringLiteral("SELECT * FROM cadparametos WHERE codfilial=") + code);
    session.company = m_db.select(QStringLiteral("SELECT * FROM cadempresa WHERE codempresa=") + code);
}

void LoginService::readCompanies(Session& session)
{
    session.company = m_db.select(QStringLiteral("select * from cadempresa"));
}

void LoginService::readBranchParameters(Session& session)
{
    session.branchParameters = m_db.select(QStringLiteral("select * from cadparametos"));
}

QString LoginService::hashPassword(const QString& password)
{
    const QByteArray utf8 = comparable(password).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // The interactive limits keep one check to a short wait. The result starts with kHashPrefix,
    // which isHash looks for.
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        qFatal("out of memory while hashing a password");
    // The output is a NUL-terminated ASCII text, so Latin-1 reads all of it.
    return QString::fromLatin1(out);
}

bool LoginService::isHash(const QString& stored)
{
    return stored.startsWith(kHashPrefix);
}

bool LoginService::verifyHash(const QString& stored, const QString& password)
{
    // A value that is not a hash is refused before libsodium sees it.
    if (!isHash(stored)) return false;
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = comparable(password).toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

LoginThrottle::LoginThrottle(Clock clock)
    : m_clock(std::move(clock))
{}

LoginThrottle& LoginThrottle::workstation()
{
    static LoginThrottle throttle;
    return throttle;
}

LoginThrottle::Clock LoginThrottle::steadyClock()
{
    // Steady-clock milliseconds do not jump when the wall clock is changed; only the difference
    // between two readings means anything.
    return [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    };
}

void LoginThrottle::failed()
{
    ++m_failures;
    // The first kFreeFailures failures set no wait.
    if (m_failures <= kFreeFailures) return;
    // 1 s after the third failure, doubling with each one after it.
    const int doublings = std::min(m_failures - kFreeFailures - 1, 16);
    const auto wait = std::min(kFirstWait * (1 << doublings), kLongestWait);
    m_readyAt = m_clock() + wait;
}

void LoginThrottle::succeeded()
{
    m_failures = 0;
    m_readyAt = std::chrono::milliseconds{0};
}

std::chrono::milliseconds LoginThrottle::remaining() const
{
    const auto now = m_clock();
    // This is never negative: once m_readyAt has passed, the wait left is zero.
    return m_readyAt > now ? m_readyAt - now : std::chrono::milliseconds{0};
}

bool waiterRefused()
{
    // Only a user marked as a waiter is refused; the warning is shown, and true tells the caller
    // to stop.
    if (!Session::current().user.waiter) return false;
    Dialogs::warn(QStringLiteral("Usuário cadastrado como GARÇON, não tem direito sobre essa rotina"));
    return true;
}

} // namespace vb
