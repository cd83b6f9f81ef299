/*
 * Takes named locks on the server with GET_LOCK and lets them go with RELEASE_LOCK. The lock
 * request travels in the same trip as the first reads, and the release in the same trip as the
 * last writes. ServerLock handles one name; ServerLocks asks for several in order and stops at the
 * first one it cannot have. Both remove their own statements' answers from the results, so callers
 * see answers only for their own reads and writes.
 */
#include "foundation/core/ServerLock.h"

namespace vb {

namespace {
// The hash keeps the name within the server's 64 characters.
const QString kLockName = QStringLiteral("CONCAT('vb', MD5(CONCAT(DATABASE(), ?)))");
// The server's name of a lock whose name comes from `expr`.
QString lockName(const QString& expr)
{
    // Builds the same expression as kLockName with `expr` where the placeholder stands, so the
    // binds of `expr` are consumed at that point.
    return QStringLiteral("CONCAT('vb', MD5(CONCAT(DATABASE(), ") + expr + QStringLiteral(")))");
}
} // namespace

ServerLock::ServerLock(Database& db, const QString& name, int waitSeconds)
    : m_db(db)
    , m_name(name)
{
    // GET_LOCK gives 1 when the lock is had, 0 when the wait runs out and NULL on error, so only 1
    // counts as held; a missing row counts as not held.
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
        // One trip: the lock request's answer comes first in `answers`, then one entry per read.
        m_db.execAll(text.then(reads), answers);
    } catch (...) {
        // No object is left to let go of a lock taken before a read failed.
        if (had())
            m_db.execIgnoringError(QStringLiteral("SELECT RELEASE_LOCK(") + kLockName + QStringLiteral(")"),
                                   {m_name});
        throw;
    }
    m_held = had();
    // Drops the lock request's entry from each list, so the reads start at index 0.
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
    // The release goes last, so its answer is the final entry and is popped off below. If a write
    // fails, the server stops before the release and m_held stays true for the destructor.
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

ServerLocks::ServerLocks(Database& db, const std::vector<Request>& requests, const SqlText& reads,
                         Database::Results& answers)
    : m_db(db)
{
    // @vb_held stays 1 while every lock so far was had: a request after one that was not is not
    // asked for at all.
    SqlText text{QStringLiteral("SET @vb_held = 1"), {}};
    for (const Request& r : requests) {
        // nameSql appears three times in the statement below (the name column, the NULL test and
        // the lock name), so its binds repeat three times before the wait; binds {12} become {12,
        // 12, 12, wait}.
        QVariantList binds = r.binds;
        binds += r.binds;
        binds += r.binds;
        binds << r.waitSeconds;
        text.then({QStringLiteral("SELECT ") + r.nameSql + QStringLiteral(" AS name, IF(@vb_held = 1, IF(") +
                       r.nameSql + QStringLiteral(" IS NULL, 1, @vb_held := GET_LOCK(") +
                       lockName(r.nameSql) + QStringLiteral(", ?)), 0) AS ok"),
                   binds});
    }
    const size_t count = requests.size();
    m_names.assign(count, QString());
    m_had.assign(count, false);
    const auto readAnswers = [&] {
        // Entry 0 is the SET, and request i answers at i + 1. The bound stops at the answers that
        // came back when the trip failed part-way.
        for (size_t i = 0; i + 1 < answers.rows.size() && i < count; ++i) {
            const Rows& rows = answers.rows[i + 1];
            if (rows.empty()) continue;
            const QVariant name = rows.front().value(QStringLiteral("name"));
            m_names[i] = name.isNull() ? QString() : name.toString();
            // A NULL name gives ok 1 but is not recorded as had, so it is never released.
            // m_missing keeps the first request whose ok is not 1; the requests skipped after it
            // also give 0 but do not move it.
            m_had[i] = !name.isNull() && rows.front().integer(QStringLiteral("ok")) == 1;
            if (rows.front().integer(QStringLiteral("ok")) != 1 && m_missing < 0) m_missing = int(i);
        }
    };
    try {
        m_db.execAll(text.then(reads), answers);
    } catch (...) {
        readAnswers();
        // No object is left to let go of the locks taken before a read failed.
        const SqlText release = releaseText();
        if (!release.sql.isEmpty()) m_db.execIgnoringError(release.sql, release.binds);
        throw;
    }
    readAnswers();
    // Removes the SET and one entry per request, leaving only the reads; min guards against
    // getting fewer answers than that.
    const auto firstRead = std::ptrdiff_t(std::min(answers.rows.size(), count + 1));
    answers.rows.erase(answers.rows.begin(), answers.rows.begin() + firstRead);
    answers.affected.erase(answers.affected.begin(), answers.affected.begin() + firstRead);
    answers.insertIds.erase(answers.insertIds.begin(), answers.insertIds.begin() + firstRead);
}

SqlText ServerLocks::releaseText() const
{
    // Last taken, first let go: a workstation waiting for the first finds every one after it free
    // by the time it has it.
    SqlText text;
    QStringList calls;
    for (size_t i = m_names.size(); i-- > 0;)
        if (m_had[i]) {
            // Each release binds the name as it came out of the first trip, so a subquery name is
            // not evaluated again.
            calls << QStringLiteral("RELEASE_LOCK(") + kLockName + QLatin1Char(')');
            text.binds << m_names[i];
        }
    if (!calls.isEmpty()) text.sql = QStringLiteral("SELECT ") + calls.join(QStringLiteral(", "));
    return text;
}

void ServerLocks::releaseAfter(const SqlText& writes, Database::Results& out)
{
    SqlText text = writes;
    const SqlText release = releaseText();
    if (release.sql.isEmpty()) {
        m_db.execAll(text, out);
        return;
    }
    m_db.execAll(text.then(release), out);
    // Cleared so the destructor does not release the locks a second time.
    std::fill(m_had.begin(), m_had.end(), false);
    out.rows.pop_back();
    out.affected.pop_back();
    out.insertIds.pop_back();
}

ServerLocks::~ServerLocks()
{
    const SqlText release = releaseText();
    if (!release.sql.isEmpty()) m_db.execIgnoringError(release.sql, release.binds);
}

} // namespace vb
