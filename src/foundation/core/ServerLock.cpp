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

ServerLock::ServerLock(Database& db, const QString& name, int waitSeconds, const SqlText& reads,
                       Database::Results& answers)
    : m_db(db)
    , m_name(name)
{
    SqlText text{QStringLiteral("SELECT GET_LOCK(") + kLockName + QStringLiteral(", ?) AS ok"),
                 {name, waitSeconds}};
    const auto had = [&answers] {
        return !answers.rows.empty() && !answers.rows.front().empty() &&
               answers.rows.front().front().integer(QStringLiteral("ok")) == 1;
    };
    try {
        m_db.execAll(text.then(reads), answers);
    } catch (...) {
        // No object is left to let go of a lock taken before a read failed.
        if (had())
            m_db.execIgnoringError(QStringLiteral("SELECT RELEASE_LOCK(") + kLockName + QStringLiteral(")"),
                                   {m_name});
        throw;
    }
    m_held = had();
    answers.rows.erase(answers.rows.begin());
    answers.affected.erase(answers.affected.begin());
    answers.insertIds.erase(answers.insertIds.begin());
}

Database::Results ServerLock::releaseAfter(const SqlText& writes)
{
    Database::Results out;
    releaseAfter(writes, out);
    return out;
}

void ServerLock::releaseAfter(const SqlText& writes, Database::Results& out)
{
    if (!m_held) {
        m_db.execAll(writes, out);
        return;
    }
    SqlText text = writes;
    m_db.execAll(
        text.then({QStringLiteral("SELECT RELEASE_LOCK(") + kLockName + QStringLiteral(")"), {m_name}}), out);
    m_held = false;
    out.rows.pop_back();
    out.affected.pop_back();
    out.insertIds.pop_back();
}

ServerLock::~ServerLock()
{
    if (m_held)
        m_db.execIgnoringError(QStringLiteral("SELECT RELEASE_LOCK(") + kLockName + QStringLiteral(")"),
                               {m_name});
}

} // namespace vb
