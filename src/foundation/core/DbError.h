#pragma once

#include <QString>
#include <stdexcept>

namespace vb {

// A statement the server refused, or a connection that could not be made. Carries the server's
// error number so callers can tell a lost connection from a refused statement.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QString& nativeCode, const QString& statement = {})
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_code(nativeCode)
        , m_statement(statement)
    {}

    QString message() const { return m_message; }
    QString nativeCode() const { return m_code; }
    int code() const { return m_code.toInt(); }
    QString statement() const { return m_statement; }
    // 2006 "server has gone away", 2013 "lost connection during query".
    bool isConnectionLost() const { return code() == 2006 || code() == 2013; }

private:
    QString m_message;
    QString m_code;
    QString m_statement;
};

} // namespace vb
