/*
 * Points a shared connection at the server and database named by the config files, then connects
 * by trying each password in turn, keeping any failure for later inspection.
 */
#include "AgentDatabase.h"

#include "foundation/core/Tfrmmodulo.h"

namespace vb::agent {

AgentDatabase::Result AgentDatabase::configure(const vb::ConfigLocations& where,
                                               const vb::Credentials& credentials)
{
    // Any earlier connection is closed first, so the new settings apply to the next connect.
    m_db.disconnect();
    const auto sys = where.find(QStringLiteral("sys.txt"));
    if (!sys) return Result::NoConfigFile;
    m_db.setServer(vb::readFirstLine(*sys));
    const auto banco = where.find(QStringLiteral("banco.txt"));
    // With no banco.txt, the module's default database name is used.
    m_db.setDatabaseName(banco ? vb::readFirstLine(*banco) : vb::Tfrmmodulo::defaultDatabaseName);
    m_db.setPort(credentials.port);
    m_db.setUserName(credentials.user);
    m_db.setTls(credentials.tls);
    m_passwords = QStringList{credentials.firstPassword, credentials.secondPassword};
    try {
        connect();
        return Result::Connected;
    } catch (const vb::DbError& e) {
        // configure does not throw; the error is kept for failure().
        m_failure = e;
        return Result::ConnectFailed;
    }
}

void AgentDatabase::connect()
{
    for (qsizetype i = 0; i < m_passwords.size(); ++i) {
        m_db.setPassword(m_passwords.at(i));
        try {
            m_db.connect();
            return;
        } catch (const vb::DbError& e) {
            // Another password does not change who the server is.
            if (i + 1 == m_passwords.size() || e.isTlsRefused()) throw;
        }
    }
    // Reached only when there are no passwords: connects with whatever password the connection
    // already holds.
    m_db.connect();
}

QString AgentDatabase::describe() const
{
    return QStringLiteral("%1:%2/%3").arg(m_db.server()).arg(m_db.port()).arg(m_db.databaseName());
}

} // namespace vb::agent
