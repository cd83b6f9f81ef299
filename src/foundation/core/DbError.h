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
    // The server is out of reach: lost, not answering, shutting down or not there at all. The
    // statement was not refused; it got no answer.
    bool isServerAway() const
    {
        switch (code()) {
        case 1053: // shutting down
        case 1927: // connection killed
        case 2002: // no server on the socket
        case 2003: // no server at the address
        case 2005: // unknown host
        case 2055: // lost, with a system error
            return true;
        default:
            return isConnectionLost();
        }
    }

private:
    QString m_message;
    QString m_code;
    QString m_statement;
};

} // namespace vb
