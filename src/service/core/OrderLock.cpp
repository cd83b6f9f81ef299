#include "service/core/OrderLock.h"

namespace vb {

namespace {
// Lock names are server-wide: the database name keeps two installations on one server apart, and
// the hash keeps the name within the server's 64 characters.
const QString kLockName = QStringLiteral("CONCAT('vb', MD5(CONCAT(DATABASE(), '/pedido/', ?)))");
} // namespace

OrderLock::OrderLock(Database& db, qint64 order, int waitSeconds)
    : m_db(db)
    , m_order(order)
{
    const auto got = m_db.first(QStringLiteral("SELECT GET_LOCK(") + kLockName + QStringLiteral(", ?) AS ok"),
                                {order, waitSeconds});
    m_held = got && got->integer(QStringLiteral("ok")) == 1;
}

OrderLock::~OrderLock()
{
    if (m_held)
        m_db.execIgnoringError(QStringLiteral("SELECT RELEASE_LOCK(") + kLockName + QStringLiteral(")"),
                               {m_order});
}

} // namespace vb
