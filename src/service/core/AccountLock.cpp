#include "service/core/AccountLock.h"

namespace vb {

namespace {
// Lock names are server-wide: the database name keeps two installations on one server apart,
// and the hash keeps the name within the server's 64 characters.
const QString kLockName = QStringLiteral("CONCAT('vb', MD5(CONCAT(DATABASE(), '/conta/', ?, '/', ?)))");
} // namespace

AccountLock::AccountLock(Database& db, qint64 number, const QString& type, int waitSeconds,
                         const QString& busyMessage)
    : m_db(db)
    , m_number(number)
    , m_type(type)
{
    const auto got = m_db.first(QStringLiteral("SELECT GET_LOCK(") + kLockName + QStringLiteral(", ?) AS ok"),
                                {number, type, waitSeconds});
    if (!got || got->integer(QStringLiteral("ok")) != 1) throw DbError(busyMessage, QStringLiteral("0"));
}

AccountLock::~AccountLock()
{
    m_db.execIgnoringError(QStringLiteral("SELECT RELEASE_LOCK(") + kLockName + QStringLiteral(")"),
                           {m_number, m_type});
}

} // namespace vb
