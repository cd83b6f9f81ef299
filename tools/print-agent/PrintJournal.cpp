/*
 * Keeps, in one append-only text file per database, which queue entries are being sent to a
 * printer ('E') and which a printer has taken ('I'), so that an agent that starts again can tell
 * the two apart. open() replays the file into m_states, where a later record for an id replaces an
 * earlier one and 'X' records drop ids, then rewrites the file compactly. sending(), printed() and
 * resolved() update m_states and append one synced line each, all under m_mutex. The first line is
 * a header naming the database, and a file with another header is renamed aside rather than
 * replayed. When nothing is pending the file is cut back to its header, and after many appends it
 * is rewritten with only the live states.
 */
#include "PrintJournal.h"

#include <QDateTime>
#include <QSaveFile>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vb::agent {

namespace {
// The header is this prefix followed by the database name; open() compares whole first lines
// against it and reads a foreign name back by skipping this prefix's size.
const QByteArray kMagic = QByteArrayLiteral("# veltro-print-agent pendentes ");
// A record is whole only with its last word: the agent may die half-way through writing it.
const QByteArray kEnd = QByteArrayLiteral(".");
// An entry left interrupted for long keeps the file from being emptied; past this many records
// it is rewritten with only what is still pending.
constexpr int kRecordsBeforeRewrite = 2000;

// One line per record: kind, printer code, then id:line:flag for each entry, closed by kEnd. For
// kind 'I', printer 7 and entry {42, 9, true} it gives "I 7 42:9:1 .".
QByteArray recordText(char kind, qint64 printerCode, const std::vector<JournalEntry>& entries)
{
    QByteArray text(1, kind);
    text += ' ' + QByteArray::number(printerCode);
    for (const JournalEntry& e : entries)
        text += ' ' + QByteArray::number(e.id) + ':' + QByteArray::number(e.line) + ':' +
                (e.cancelled ? '1' : '0');
    return text + ' ' + kEnd + '\n';
}

bool toNumber(const QByteArray& text, qint64& out)
{
    bool ok = false;
    out = text.toLongLong(&ok);
    return ok;
}

// Flushes Qt's buffer and then asks the system to put the file on disk, so a record counts as
// written only once it would survive a crash.
void syncToDisk(QFile& file)
{
    file.flush();
#ifdef Q_OS_WIN
    _commit(file.handle());
#else
    ::fsync(file.handle());
#endif
}
} // namespace

PrintJournal::PrintJournal(QString path, QString database)
    : m_path(std::move(path))
    , m_database(std::move(database))
    , m_memoryOnly(m_path.isEmpty())
{}

QByteArray PrintJournal::header() const
{
    return kMagic + m_database.toUtf8() + '\n';
}

PrintJournal::Recovered PrintJournal::open()
{
    std::lock_guard lock(m_mutex);
    Recovered r;
    if (m_memoryOnly) return r;
    QFile in(m_path);
    if (in.exists()) {
        QList<QByteArray> lines;
        if (in.open(QIODevice::ReadOnly)) lines = in.readAll().split('\n');
        in.close();
        // An empty file, or one whose first line is empty, is replayed as it is; only a first line
        // that has text and differs from the header counts as another database's.
        if (!lines.isEmpty() && !lines.first().isEmpty() && lines.first() + '\n' != header()) {
            // Another database's pending marks (the agent was pointed elsewhere, or the file is
            // not ours): applied here they would mark other entries. Kept for a person to see.
            const QString aside = m_path + QStringLiteral(".") +
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
            // If the rename fails, the journal stops using the file for this run rather than
            // append to a foreign one, and reports the other database's name taken from the
            // header.
            if (!QFile::rename(m_path, aside)) {
                m_memoryOnly = true;
                m_error = QStringLiteral("o arquivo é de outro banco (%1) e não pôde ser renomeado")
                              .arg(QString::fromUtf8(lines.first().mid(kMagic.size())));
                return r;
            }
            r.setAside = aside;
            lines.clear();
        }
        for (const QByteArray& raw : lines) {
            // A torn last line lacks the closing kEnd and is skipped; the header passes the word
            // checks but is skipped because '#' is neither X, E nor I.
            const QList<QByteArray> words = raw.simplified().split(' ');
            if (words.size() < 3 || words.last() != kEnd || words.first().size() != 1) continue;
            const char kind = words.first().at(0);
            if (kind == 'X') {
                // An 'X' record lists bare ids from index 1 up to the word before kEnd; each one
                // forgets that id whatever its state.
                for (qsizetype i = 1; i + 1 < words.size(); ++i) {
                    qint64 id = 0;
                    if (toNumber(words.at(i), id)) m_states.erase(id);
                }
                continue;
            }
            qint64 printer = 0;
            if ((kind != 'E' && kind != 'I') || !toNumber(words.at(1), printer)) continue;
            // Entries are words 2 up to the one before kEnd; a malformed id:line:flag word is
            // dropped on its own, and a later record for the same id replaces the earlier state.
            for (qsizetype i = 2; i + 1 < words.size(); ++i) {
                const QList<QByteArray> parts = words.at(i).split(':');
                qint64 id = 0, line = 0;
                if (parts.size() != 3 || !toNumber(parts.at(0), id) || !toNumber(parts.at(1), line)) continue;
                m_states[id] = State{kind, printer, line, parts.at(2) == "1"};
            }
        }
    }
    // Compacting on every start drops the replayed history, resets m_appended and leaves m_file
    // open for appending.
    rewrite();
    // Printed entries are grouped by printer so the caller can mark them; sending ones are only
    // counted and stay in m_states for interrupted().
    for (const auto& [id, s] : m_states) {
        if (s.kind == 'I')
            r.printed[s.printer].push_back({id, s.line, s.cancelled});
        else
            ++r.interrupted;
    }
    return r;
}

void PrintJournal::sending(qint64 printerCode, const std::vector<JournalEntry>& entries)
{
    record('E', printerCode, entries);
}

void PrintJournal::printed(qint64 printerCode, const std::vector<JournalEntry>& entries)
{
    record('I', printerCode, entries);
}

// Memory is updated before the append, so even when the write fails interrupted() and resolved()
// still see the entry; the failure shows only in error().
void PrintJournal::record(char kind, qint64 printerCode, const std::vector<JournalEntry>& entries)
{
    std::lock_guard lock(m_mutex);
    for (const JournalEntry& e : entries)
        m_states[e.id] = State{kind, printerCode, e.line, e.cancelled};
    append(recordText(kind, printerCode, entries));
}

void PrintJournal::resolved(const std::vector<qint64>& ids)
{
    std::lock_guard lock(m_mutex);
    QByteArray text("X");
    bool any = false;
    for (qint64 id : ids) {
        // Ids that are not pending are left out, so resolving unknown or already resolved ids
        // writes nothing.
        if (!m_states.erase(id)) continue;
        text += ' ' + QByteArray::number(id);
        any = true;
    }
    if (!any || m_memoryOnly) return;
    // Truncating needs the file open; if it is not, or the truncate or the header write fails, an
    // X record is appended as usual.
    if (m_states.empty() && m_file.isOpen()) {
        // Nothing pending: the file goes back to its header, so it stays a few bytes long.
        if (m_file.resize(0) && m_file.write(header()) == header().size()) {
            syncToDisk(m_file);
            m_appended = 0;
            m_error.clear();
            return;
        }
    }
    append(text + ' ' + kEnd + '\n');
    // With kRecordsBeforeRewrite at 2000, the 2001st append since the last rewrite or truncate
    // starts the compacting rewrite.
    if (m_appended > kRecordsBeforeRewrite) rewrite();
}

bool PrintJournal::interrupted(qint64 id, bool cancelled) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_states.find(id);
    // True only for a sending entry whose recorded cancel flag matches, so an entry queued again
    // in the other state is not taken as interrupted.
    return it != m_states.end() && it->second.kind == 'E' && it->second.cancelled == cancelled;
}

std::vector<qint64> PrintJournal::interruptedIds() const
{
    std::lock_guard lock(m_mutex);
    std::vector<qint64> out;
    for (const auto& [id, s] : m_states)
        if (s.kind == 'E') out.push_back(id);
    return out;
}

QString PrintJournal::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

void PrintJournal::append(const QByteArray& text)
{
    if (m_memoryOnly) return;
    if (!m_file.isOpen()) {
        m_file.setFileName(m_path);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            m_error = m_file.errorString();
            return;
        }
        // A newly created or empty file gets the header first, so open() on the next run accepts
        // it.
        if (m_file.size() == 0) m_file.write(header());
    }
    if (m_file.write(text) != text.size()) {
        m_error = m_file.errorString();
        // Closing after a short write makes the next append reopen the file.
        m_file.close();
        return;
    }
    syncToDisk(m_file);
    ++m_appended;
    m_error.clear();
}

void PrintJournal::rewrite()
{
    if (m_memoryOnly) return;
    if (m_file.isOpen()) m_file.close();
    // QSaveFile writes to a temporary file and replaces the journal only on commit, so a crash
    // during the rewrite leaves the old file whole.
    QSaveFile out(m_path);
    bool written = out.open(QIODevice::WriteOnly);
    if (written) {
        out.write(header());
        for (const auto& [id, s] : m_states)
            out.write(recordText(s.kind, s.printer, {JournalEntry{id, s.line, s.cancelled}}));
        written = out.commit();
    }
    // On failure m_file stays closed, so the next append() reopens the old file, and m_appended is
    // not reset, so the next resolved() past the limit tries the rewrite again.
    if (!written) {
        m_error = out.errorString();
        return;
    }
    m_appended = 0;
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        m_error = m_file.errorString();
        return;
    }
    m_error.clear();
}

} // namespace vb::agent
