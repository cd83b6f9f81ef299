#pragma once

#include "foundation/core/ServerLock.h"

namespace vb {

// The lock of one order: what keeps two workstations from settling, or settling and cancelling,
// the same account at once. A step inside a window that holds it may take it again.
class OrderLock : public ServerLock {
public:
    OrderLock(Database& db, qint64 order, int waitSeconds = 0)
        : ServerLock(db, QStringLiteral("/pedido/") + QString::number(order), waitSeconds)
    {}
    // With the first reads made under the lock sent in the same trip (see ServerLock).
    OrderLock(Database& db, qint64 order, int waitSeconds, const SqlText& reads, Database::Results& answers)
        : ServerLock(db, QStringLiteral("/pedido/") + QString::number(order), waitSeconds, reads, answers)
    {}

    // What a workstation is told when another one holds the order, or has already closed it.
    static QString busyMessage()
    {
        return QStringLiteral("Esta conta está sendo encerrada em outra estação.");
    }
    static QString closedMessage()
    {
        return QStringLiteral("Esta conta já foi encerrada ou cancelada em outra estação.");
    }
};

} // namespace vb
