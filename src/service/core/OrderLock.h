#pragma once

#include "foundation/core/Database.h"

namespace vb {

// A server lock named after one order, held for as long as this object lives: what keeps two
// workstations from settling, or settling and cancelling, the same account at once. The server
// lets it go by itself when the connection that holds it dies. Taking it again on a connection
// that already holds it succeeds, so a step inside a window that holds the lock can take it too.
class OrderLock {
public:
    OrderLock(Database& db, qint64 order, int waitSeconds = 0);
    ~OrderLock();
    OrderLock(const OrderLock&) = delete;
    OrderLock& operator=(const OrderLock&) = delete;

    // False when another connection holds it (or the server could not be asked).
    bool held() const { return m_held; }

    // What a workstation is told when another one holds the order, or has already closed it.
    static QString busyMessage()
    {
        return QStringLiteral("Esta conta está sendo encerrada em outra estação.");
    }
    static QString closedMessage()
    {
        return QStringLiteral("Esta conta já foi encerrada ou cancelada em outra estação.");
    }

private:
    Database& m_db;
    qint64 m_order;
    bool m_held = false;
};

} // namespace vb
