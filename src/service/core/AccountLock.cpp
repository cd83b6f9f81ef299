#include "service/core/AccountLock.h"

namespace vb {

AccountLock::AccountLock(Database& db, qint64 number, const QString& type, int waitSeconds,
                         const QString& busyMessage)
    : ServerLock(db, QStringLiteral("/conta/") + QString::number(number) + QLatin1Char('/') + type,
                 waitSeconds)
{
    if (!held()) throw DbError(busyMessage, QStringLiteral("0"));
}

AccountLock::AccountLock(Database& db, qint64 number, const QString& type, int waitSeconds,
                         const QString& busyMessage, const SqlText& reads, Database::Results& answers)
    : ServerLock(db, QStringLiteral("/conta/") + QString::number(number) + QLatin1Char('/') + type,
                 waitSeconds, reads, answers)
{
    if (!held()) throw DbError(busyMessage, QStringLiteral("0"));
}

} // namespace vb
