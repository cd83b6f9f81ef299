#pragma once

#include "foundation/core/AppConfig.h"
#include "foundation/core/Database.h"

#include <functional>
#include <optional>

namespace vb {

// The data module: owns the one connection every query of the program uses and the start-up
// steps that find and open it.
class Tfrmmodulo {
public:
    explicit Tfrmmodulo(const QString& connectionName = QStringLiteral("Conexao"));
    Tfrmmodulo(const Tfrmmodulo&) = delete;
    Tfrmmodulo& operator=(const Tfrmmodulo&) = delete;

    Database& Conexao() { return m_conexao; }

    enum class StartResult { Connected, NoConfigFile, ConnectFailed };
    // Reads sys.txt and banco.txt, then connects with the first password and, if that fails,
    // the second. Each connect runs the after-connect upgrade. No message is shown here.
    StartResult configureAndConnect(const ConfigLocations& where, const Credentials& credentials);
    // After a failed configureAndConnect with certificates named: why they could not make the
    // connection, in words for the person at the counter. Nothing for other failures.
    std::optional<QString> certificateRefusal() const;

    // Waits between the two reconnect attempts; replaceable so tests do not sleep.
    std::function<void(int ms)> pause;

    static inline const QString defaultDatabaseName = QStringLiteral("veltrobrasa");

private:
    void ConexaoAfterConnect(Database& db);
    void ConexaoConnectionLost(Database& db);

    Database m_conexao;
    std::optional<DbError> m_failure;
};

} // namespace vb
