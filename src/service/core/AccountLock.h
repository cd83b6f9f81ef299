#pragma once

#include "foundation/core/Account.h"
#include "foundation/core/ServerLock.h"

namespace vb {

// The lock of one account (its number and kind), held while a workstation changes that account,
// so two workstations never interleave their writes to it. Every writer that must not interleave
// with another takes it under this one name.
class AccountLock : public ServerLock {
public:
    // Waits up to waitSeconds for another workstation to finish; throws a DbError carrying
    // busyMessage when it does not.
    AccountLock(Database& db, qint64 number, const QString& type, int waitSeconds,
                const QString& busyMessage);
    AccountLock(Database& db, const AccountRef& account, int waitSeconds, const QString& busyMessage)
        : AccountLock(db, account.number, account.letter(), waitSeconds, busyMessage)
    {}
    // With the first reads made under the lock sent in the same trip (see ServerLock).
    AccountLock(Database& db, qint64 number, const QString& type, int waitSeconds, const QString& busyMessage,
                const SqlText& reads, Database::Results& answers);
    AccountLock(Database& db, const AccountRef& account, int waitSeconds, const QString& busyMessage,
                const SqlText& reads, Database::Results& answers)
        : AccountLock(db, account.number, account.letter(), waitSeconds, busyMessage, reads, answers)
    {}

    // The name the lock of an account goes by, for a caller asking for several locks at once.
    static QString name(qint64 number, const QString& type)
    {
        return QStringLiteral("/conta/") + QString::number(number) + QLatin1Char('/') + type;
    }
    static QString name(const AccountRef& account) { return name(account.number, account.letter()); }
};

} // namespace vb
