#pragma once

#include "foundation/core/DbError.h"
#include "foundation/core/Row.h"
#include "foundation/core/Tls.h"

#include <atomic>
#include <functional>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <vector>

namespace vb {

// One statement or several, with the values bound into them, built where the statement belongs and
// sent in one trip with the others a caller joins to it.
struct SqlText {
    QString sql;
    QVariantList binds;

    SqlText& then(const SqlText& next)
    {
        if (!sql.isEmpty() && !next.sql.isEmpty()) sql += QStringLiteral("; ");
        sql += next.sql;
        binds += next.binds;
        return *this;
    }
};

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

    // What each statement of a text of several returned, in order.
    struct Results {
        std::vector<Rows> rows;        // empty for a statement that returns none
        std::vector<int> affected;     // rows changed, -1 for a select
        std::vector<qint64> insertIds; // the auto-increment key it wrote, 0 when none
    };
    // Runs a text of several statements in one trip to the server and hands back every statement's
    // answer. The server stops at the first statement that fails: `out` then holds what the
    // statements before it returned (an insert's key, so the caller can take back what it wrote)
    // when the error is thrown.
    void execAll(const QString& sql, const QVariantList& binds, Results& out);
    Results execAll(const QString& sql, const QVariantList& binds = {});
    void execAll(const SqlText& text, Results& out) { execAll(text.sql, text.binds, out); }
    Results execAll(const SqlText& text) { return execAll(text.sql, text.binds); }
    // How many statements a text holds: its semicolons outside quotes, plus one.
    static size_t statementCount(const SqlText& text);

    // Texts sent to the server by every connection of this process since it started, connects
    // excluded: each one waits for the server's answer, so over a slow network this is the count
    // that costs.
    static quint64 roundTrips() { return s_roundTrips.load(std::memory_order_relaxed); }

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
    static std::atomic<quint64> s_roundTrips;
};

} // namespace vb
