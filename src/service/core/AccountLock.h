#pragma once

#include "foundation/core/Account.h"
#include "foundation/core/Database.h"

namespace vb {

// A server lock named after one account (its number and kind), held while a workstation changes
// that account, so two workstations never interleave their writes to it. The server lets it go by
// itself when the connection dies, so a workstation that drops out never leaves an account locked.
// Every writer that must not interleave with another takes this lock under this one name.
class AccountLock {
public:
    // Waits up to waitSeconds for another workstation to finish; throws a DbError carrying
    // busyMessage when it does not.
    AccountLock(Database& db, qint64 number, const QString& type, int waitSeconds,
                const QString& busyMessage);
    AccountLock(Database& db, const AccountRef& account, int waitSeconds, const QString& busyMessage)
        : AccountLock(db, account.number, account.letter(), waitSeconds, busyMessage)
    {}
    ~AccountLock();
    AccountLock(const AccountLock&) = delete;
    AccountLock& operator=(const AccountLock&) = delete;

private:
    Database& m_db;
    qint64 m_number;
    QString m_type;
};

} // namespace vb
