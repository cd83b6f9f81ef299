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
    // The server or another workstation kept the statement waiting until it gave up: nothing
    // was refused, and the same action a moment later is likely to work.
    bool isBusy() const
    {
        switch (code()) {
        case 1205: // lock wait timeout
        case 1213: // deadlock
        case 1317: // query interrupted
        case 1969: // statement time exceeded
        case 3024: // statement time exceeded (MySQL)
            return true;
        default:
            return false;
        }
    }
    // 2026: the encrypted handshake failed, the server did not prove itself with the named CA, or
    // it does not speak TLS.
    bool isTlsRefused() const { return code() == 2026; }
    // 1062 duplicate entry, 1022 duplicate key, 1586 duplicate entry for a named key.
    bool isDuplicate() const { return code() == 1062 || code() == 1022 || code() == 1586; }
    // Thrown by the program itself with its own words, not by the server or the client library.
    bool isOwnMessage() const { return m_code == QLatin1String("0"); }
    // What a person at the counter is told: what happened and what to do, in the program's own
    // words. The server's text is for the log (technicalText()).
    QString plainMessage() const;
    QString technicalText() const;

private:
    QString m_message;
    QString m_code;
    QString m_statement;
};

} // namespace vb
