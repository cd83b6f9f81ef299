#include "foundation/core/LoginService.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/TextRules.h"

#include <sodium.h>

namespace vb {

namespace {
const QString kHashPrefix = QStringLiteral("$argon2");
const int kMaxPasswordLength = 7; // what the login field lets a person type
} // namespace

LoginService::LoginService(Database& db, Credentials credentials)
    : m_db(db)
    , m_credentials(std::move(credentials))
{
    if (sodium_init() < 0) qFatal("libsodium could not start");
}

QString LoginService::lookupSql(const QString& passwordCondition)
{
    return QStringLiteral("SELECT * FROM  cadperfil,cadusuario "
                          " left join cadfunc on cadfunc.codfunc=cadusuario.codfunc"
                          "  WHERE cadusuario.perfil=cadperfil.codperfil "
                          "AND login = ?") +
           passwordCondition;
}

bool LoginService::tabsVisibleFor(const QString& userCode, const QString& recebecomissao)
{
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
    f.blocked = row.text(QStringLiteral("status")) == QLatin1String("N");
    f.seesAllTabs = tabsVisibleFor(u.userCode, recebe);
    return f;
}

std::optional<LoginService::Found> LoginService::authenticate(const QString& loginName,
                                                              const QString& password)
{
    if (auto row = m_db.first(lookupSql(QStringLiteral("AND senha =  AES_ENCRYPT(?,?) ")),
                              {loginName, password, m_credentials.passwordKey}))
        return describe(*row, loginName);

    if (auto row = m_db.first(lookupSql(QStringLiteral("AND senha =  ?")), {loginName, password})) {
        // A password kept in clear text is replaced by its hash the first time it is used.
        const QString stored = row->text(QStringLiteral("senha"));
        if (!isHash(stored))
            m_db.exec(QStringLiteral("UPDATE cadusuario SET senha=? WHERE codusur=?"),
                      {hashPassword(password), row->integer(QStringLiteral("codusur"))});
        return describe(*row, loginName);
    }

    const Rows hashed = m_db.select(lookupSql(QStringLiteral("AND senha like ?")),
                                    {loginName, kHashPrefix + QLatin1Char('%')});
    for (const Row& row : hashed)
        if (verifyHash(row.text(QStringLiteral("senha")), password)) return describe(row, loginName);
    return std::nullopt;
}

LoginService::Change LoginService::changePassword(const QString& userCode,
                                                  const std::optional<QString>& first,
                                                  const std::optional<QString>& second)
{
    if (!first || first->trimmed().isEmpty()) return Change::Unchanged;
    if (!second || second->trimmed().isEmpty()) return Change::Unchanged;
    // A password the login field cannot reproduce would lock the user out.
    if (first->trimmed() != second->trimmed() || first->size() > kMaxPasswordLength) return Change::Mismatch;
    // The login field turns what is typed to lower case, so that is the form kept.
    m_db.exec(QStringLiteral(" UPDATE cadusuario SET senha=? WHERE codusur=") + text::digitsOnly(userCode),
              {hashPassword(first->toLower())});
    return Change::Changed;
}

void LoginService::loadCompanyContext(Session& session)
{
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
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        qFatal("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool LoginService::isHash(const QString& stored)
{
    return stored.startsWith(kHashPrefix);
}

bool LoginService::verifyHash(const QString& stored, const QString& password)
{
    if (!isHash(stored)) return false;
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

bool waiterRefused()
{
    if (!Session::current().user.waiter) return false;
    Dialogs::warn(QStringLiteral("Usuário cadastrado como GARÇON, não tem direito sobre essa rotina"));
    return true;
}

} // namespace vb
