#pragma once

#include <map>
#include <mutex>
#include <QFile>
#include <QString>
#include <vector>

namespace vb::agent {

// A queue entry as a ticket carried it: its row, the consumption line it was queued for (a row
// found under the same id but for another line is not the one that was printed) and whether the
// ticket showed it as a cancellation.
struct JournalEntry {
    qint64 id = 0;
    qint64 line = 0;
    bool cancelled = false;
};

// What went to the printers and is not yet marked in the queue, kept in a file beside the agent.
//
// A ticket is marked in the database only after its printer took it, so there is always a moment
// when it is on paper and not yet marked: the agent may be killed there, or the database may be
// away and the agent stopped before it came back. The queue alone would then print it again. So
// before a ticket is sent its entries are written here as being sent, and as printed once the
// printer took them, each record on disk before the agent goes on; they are forgotten once the
// queue holds the mark. An agent that starts again marks what was printed before it reads the
// queue, and sends what was being sent when it stopped once more, under a header saying that it
// may have come out already (whether the printer took part of it is not known). The file is
// rewritten small whenever nothing is pending, and belongs to one database: one found for
// another is set aside, not applied.
//
// Sending and printed records come from the printers' threads; everything else from the agent's.
class PrintJournal {
public:
    // An empty path keeps the records in memory only.
    PrintJournal(QString path, QString database);

    struct Recovered {
        // Printed and not marked, by printer code.
        std::map<qint64, std::vector<JournalEntry>> printed;
        size_t interrupted = 0;
        // The new name of a file of another database, set aside.
        QString setAside;
    };
    // Reads the file left by the last run and keeps writing to it.
    Recovered open();

    void sending(qint64 printerCode, const std::vector<JournalEntry>& entries);
    void printed(qint64 printerCode, const std::vector<JournalEntry>& entries);
    // Marked in the queue, or no longer waiting there: nothing left to do for them.
    void resolved(const std::vector<qint64>& ids);

    // Whether the entry, in this state, was on its way to a printer that failed or an agent that
    // stopped: sent again, it may come out twice.
    bool interrupted(qint64 id, bool cancelled) const;
    std::vector<qint64> interruptedIds() const;

    QString path() const { return m_path; }
    // The last write that failed (empty once one works again), for the agent's log.
    QString error() const;

private:
    struct State {
        char kind = 'E'; // E being sent, I printed
        qint64 printer = 0;
        qint64 line = 0;
        bool cancelled = false;
    };
    void record(char kind, qint64 printerCode, const std::vector<JournalEntry>& entries);
    void append(const QByteArray& text);
    void rewrite();
    QByteArray header() const;

    const QString m_path;
    const QString m_database;
    bool m_memoryOnly;
    mutable std::mutex m_mutex;
    QFile m_file;
    std::map<qint64, State> m_states;
    int m_appended = 0;
    QString m_error;
};

} // namespace vb::agent
