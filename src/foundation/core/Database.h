#pragma once

#include "foundation/core/DbError.h"
#include "foundation/core/Row.h"
#include "foundation/core/Tls.h"

#include <functional>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace vb {

// The one way the program talks to MySQL. Every statement is sent as text; values from outside
// (a screen, a file, the database itself) are written as '?' and bound here through the driver's
// own quoting, so a quote or a backslash in a name can never change what the statement does.
class Database {
public:
    static constexpr int kConnectTimeoutSeconds = 5;
    // How long a statement waits for the server's answer, or to send, before it fails. Longer than
    // any wait the program asks of the server itself (a named lock waits 10 s at most).
    static constexpr int kAnswerTimeoutSeconds = 20;

    explicit Database(const QString& connectionName = QStringLiteral("Conexao"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void setServer(const QString& server) { m_server = server; }
    QString server() const { return m_server; }
    void setPort(int port) { m_port = port; }
    int port() const { return m_port; }
    void setDatabaseName(const QString& name) { m_database = name; }
    QString databaseName() const { return m_database; }
    void setUserName(const QString& user) { m_user = user; }
    void setPassword(const QString& password) { m_password = password; }
    // From the next connect: encrypted, and only to a server that proves itself, when a CA is named.
    void setTls(const TlsFiles& files) { m_tls = files; }
    const TlsFiles& tls() const { return m_tls; }
    // The same server, database, login and certificates as `other`; not its hooks.
    void useSettingsOf(const Database& other);
    // From the next connect; 0 waits for as long as the server takes, for work known to be long.
    void setAnswerTimeoutSeconds(int seconds) { m_answerTimeout = seconds; }

    // Runs after every successful connect, before the connect counts as done; an exception from
    // it makes the connect fail and leaves the connection closed.
    void setAfterConnect(std::function<void(Database&)> hook) { m_afterConnect = std::move(hook); }
    // Runs when a statement finds the connection broken; the statement still reports its error.
    void setConnectionLost(std::function<void(Database&)> hook) { m_connectionLost = std::move(hook); }

    void connect();
    void disconnect();
    bool isConnected() const;

    void exec(const QString& sql, const QVariantList& binds = {});
    // For schema statements that may already have run: the error is swallowed.
    bool execIgnoringError(const QString& sql, const QVariantList& binds = {}) noexcept;
    Rows select(const QString& sql, const QVariantList& binds = {});
    std::optional<Row> first(const QString& sql, const QVariantList& binds = {});
    // Runs an INSERT and returns the auto-increment key of the row it wrote.
    qint64 insert(const QString& sql, const QVariantList& binds = {});
    // Runs a statement and returns the number of rows it changed.
    int execCount(const QString& sql, const QVariantList& binds = {});

    // The escaping function: a text as a quoted SQL literal.
    QString quote(const QString& text) const;
    // Replaces each '?' outside quotes and comments with the literal of the matching value.
    QString bind(const QString& sql, const QVariantList& binds) const;
    // Escapes the LIKE wildcards of a typed text so it matches literally inside '%...%'.
    static QString escapeLike(const QString& text);

    qint64 connectionId();
    QSqlDatabase handle() const;

private:
    struct Result {
        Rows rows;
        QVariant lastInsertId;
        int affected = 0;
    };
    Result run(const QString& sql, const QVariantList& binds, bool wantRows);
    [[noreturn]] void fail(const QSqlError& error, const QString& statement);
    void open();
    QString literal(const QVariant& value) const;

    QString m_name;
    QString m_server = QStringLiteral("localhost");
    int m_port = 3306;
    QString m_database;
    QString m_user = QStringLiteral("root");
    QString m_password;
    TlsFiles m_tls;
    int m_answerTimeout = kAnswerTimeoutSeconds;
    std::function<void(Database&)> m_afterConnect;
    std::function<void(Database&)> m_connectionLost;
    bool m_inLostHandler = false;
};

} // namespace vb
