#pragma once

#include "foundation/core/AppConfig.h"
#include "foundation/core/Database.h"

#include <optional>
#include <QStringList>

namespace vb::agent {

// Finds the database the way the program does: sys.txt (server) and banco.txt (database name)
// beside the executable, else in the fall-back folder, and the login of conexao.ini, trying the
// first password and then the second. The program's after-connect schema work is not repeated
// here: the agent only reads and marks the queue.
class AgentDatabase {
public:
    explicit AgentDatabase(vb::Database& db)
        : m_db(db)
    {}

    enum class Result { Connected, NoConfigFile, ConnectFailed };
    Result configure(const vb::ConfigLocations& where, const vb::Credentials& credentials);
    // Connects with the passwords in order; throws the last DbError when none works.
    void connect();

    QString describe() const;
    // Why the last configure could not connect.
    std::optional<vb::DbError> failure() const { return m_failure; }

private:
    vb::Database& m_db;
    QStringList m_passwords;
    std::optional<vb::DbError> m_failure;
};

} // namespace vb::agent
