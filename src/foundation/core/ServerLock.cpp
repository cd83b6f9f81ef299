#include "foundation/core/ServerLock.h"

namespace vb {

namespace {
// The hash keeps the name within the server's 64 characters.
const QString kLockName = QStringLiteral("CONCAT('vb', MD5(CONCAT(DATABASE(), ?)))");
} // namespace

ServerLock::ServerLock(Database& db, const QString& name, int waitSeconds)
    : m_db(db)
    , m_name(name)
{
    const auto got = m_db.first(QStringLiteral("SELECT GET_LOCK(") + kLockName + QStringLiteral(", ?) AS ok"),
                                {name, waitSeconds});
    m_held = got && got->integer(QStringLiteral("ok")) == 1;
}

ServerLock::~ServerLock()
{
    if (m_held)
        m_db.execIgnoringError(QStringLiteral("SELECT RELEASE_LOCK(") + kLockName + QStringLiteral(")"),
                               {m_name});
}

} // namespace vb
