/*
 * Takes the account's server lock under the name from name(), optionally sending first reads in
 * the same trip. Throws DbError with busyMessage and code "0" when the lock is not obtained within
 * waitSeconds.
 */
#include "service/core/AccountLock.h"

namespace vb {

AccountLock::AccountLock(Database& db, qint64 number, const QString& type, int waitSeconds,
                         const QString& busyMessage)
    : ServerLock(db, name(number, type), waitSeconds)
{
    if (!held()) throw DbError(busyMessage, QStringLiteral("0"));
}

AccountLock::AccountLock(Database& db, qint64 number, const QString& type, int waitSeconds,
                         const QString& busyMessage, const SqlText& reads, Database::Results& answers)
    : ServerLock(db, name(number, type), waitSeconds, reads, answers)
{
    if (!held()) throw DbError(busyMessage, QStringLiteral("0"));
}

} // namespace vb
