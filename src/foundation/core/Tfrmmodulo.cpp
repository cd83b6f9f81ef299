#include "foundation/core/Tfrmmodulo.h"

#include "foundation/core/SchemaUpgrade.h"
#include "foundation/core/Session.h"
#include "foundation/core/TechnicalLog.h"

#include <optional>
#include <QThread>

namespace vb {

Tfrmmodulo::Tfrmmodulo(const QString& connectionName)
    : pause([](int ms) { QThread::msleep(ms); })
    , m_conexao(connectionName)
{
    m_conexao.setDatabaseName(defaultDatabaseName);
    m_conexao.setAfterConnect([this](Database& db) { ConexaoAfterConnect(db); });
    m_conexao.setConnectionLost([this](Database& db) { ConexaoConnectionLost(db); });
    // Always start disconnected, whatever state the connection was left in.
    m_conexao.disconnect();
}

std::optional<QString> Tfrmmodulo::certificateRefusal() const
{
    if (!m_failure || !m_conexao.tls().isSet()) return std::nullopt;
    // The client library's refusal of the handshake, or the program's own of the files.
    if (m_failure->isTlsRefused() || m_failure->isOwnMessage()) return m_failure->plainMessage();
    return std::nullopt;
}

void Tfrmmodulo::ConexaoAfterConnect(Database& db)
{
    SchemaUpgrade(db).afterConnect(Session::current().searchFieldName);
}

void Tfrmmodulo::ConexaoConnectionLost(Database& db)
{
    // Two tries, 30 ms apart; the statement that hit the broken connection still fails.
    try {
        db.connect();
    } catch (...) {
        pause(30);
        try {
            db.connect();
        } catch (...) {
        }
    }
}

Tfrmmodulo::StartResult Tfrmmodulo::configureAndConnect(const ConfigLocations& where,
                                                        const Credentials& credentials)
{
    m_conexao.disconnect();
    const auto sys = where.find(QStringLiteral("sys.txt"));
    if (!sys) return StartResult::NoConfigFile;
    m_conexao.setServer(readFirstLine(*sys));
    if (const auto banco = where.find(QStringLiteral("banco.txt")))
        m_conexao.setDatabaseName(readFirstLine(*banco));
    m_conexao.setPort(credentials.port);
    m_conexao.setUserName(credentials.user);
    m_conexao.setTls(credentials.tls);

    m_failure.reset();
    for (const QString& password : {credentials.firstPassword, credentials.secondPassword}) {
        m_conexao.setPassword(password);
        try {
            m_conexao.connect();
            return StartResult::Connected;
        } catch (const DbError& e) {
            m_failure = e;
            // Another password does not change who the server is.
            if (e.isTlsRefused()) break;
        }
    }
    // The message says only that it could not connect; why (no server, a password refused, an
    // upgrade step) is for whoever sets the workstation up. A server the certificates refused is
    // the exception (certificateRefusal()): that may be someone in its place.
    if (m_failure) logTechnical(*m_failure);
    return StartResult::ConnectFailed;
}

} // namespace vb
