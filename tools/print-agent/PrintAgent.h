#pragma once

#include "AgentLog.h"
#include "AgentSettings.h"
#include "PrinterPorts.h"
#include "PrintJournal.h"
#include "TicketComposer.h"
#include "TicketQueue.h"

#include "foundation/core/Database.h"
#include "platform/posprinter/PosPrinter.h"

#include <functional>
#include <map>
#include <memory>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <set>
#include <vector>

namespace vb::agent {

// Prints the ready entries of the ticket queue on the production printers and marks them.
//
// The database is used from this object's thread only. Each printer ("lane", one per port) has
// at most one job in flight, written by a thread of its own, so a printer that is off, refuses
// or stalls holds up only its own tickets while the others keep printing. A failed printer is
// left alone for a while that doubles with every failure; its entries stay ready in the queue
// and go out when it answers again. An entry is marked only after its printer took the whole
// ticket, and only in the state that was printed. A printer that can answer is asked for its
// status before a job and after each ticket: one out of paper, open or in error has not printed
// the ticket, which waits as if the printer had refused it.
//
// What was printed and not yet marked, and what was being sent, is kept in the journal (a file
// beside the agent), so that neither a kill nor a stop while the database is away makes a ticket
// come out twice unannounced: printed ones are marked first thing after a restart, and one that
// was cut off is sent again under a header that says so.
class PrintAgent : public QObject {
    Q_OBJECT
public:
    using PortFactory = std::function<std::unique_ptr<vb::pos::Port>(
        const QString& port, const QString& serialParams, int connectTimeoutMs)>;
    using Clock = std::function<qint64()>; // milliseconds, never going back

    PrintAgent(vb::Database& db, AgentSettings settings, AgentLog& log, QObject* parent = nullptr);
    ~PrintAgent() override;

    // Polls the queue every pollIntervalMs.
    void start();
    // No new jobs; waits for the writes in progress (each ends within its time-out) and marks
    // what they printed.
    void stop();

    // One round: the results of finished jobs, then the ready entries sent to every printer that
    // is free and not waiting to be retried.
    void pollOnce();
    // Waits for every job in flight and takes its results.
    void waitForWrites();
    bool writing() const { return !m_jobs.empty(); }
    bool writing(const QString& port) const;
    // The wait before the next try of a failing printer; 0 while it works.
    qint64 retryDelayMs(const QString& port) const;
    // Whether this agent holds the queue of its database (one agent per database).
    bool serving() const { return m_locked; }

    // How the connection is opened again after it was lost (the start-up's password order);
    // by default the connection's own settings are used again.
    void setConnector(std::function<void()> connect) { m_connect = std::move(connect); }
    void setPortFactory(PortFactory factory) { m_portFactory = std::move(factory); }
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    struct Job;
    struct Lane {
        int failures = 0;
        qint64 delayMs = 0;
        qint64 retryAt = 0;
    };
    struct Route {
        enum class Kind { Printer, Nowhere, Unregistered } kind = Kind::Nowhere;
        QString port;
        qint64 code = 0;
        int columns = 48;
    };
    struct PendingMark {
        std::vector<TicketQueue::Printed> entries;
        qint64 printerCode = 0;
    };

    void recover();
    void reportJournal();
    void reap();
    bool ensureDatabase();
    bool takeQueue();
    bool flushPendingMarks();
    void databaseFailed(const vb::DbError& error);
    Route route(const QueueEntry& entry, const std::map<qint64, ProductionPrinter>& printers) const;
    void startJob(const QString& port, const QString& openAs, std::vector<Ticket> tickets);
    void finishJob(Job& job);
    void markPrinted(const Ticket& ticket);
    QString printerName(const Ticket& ticket) const;
    qint64 now() const { return m_clock ? m_clock() : m_elapsed.elapsed(); }

    vb::Database& m_db;
    TicketQueue m_queue;
    AgentSettings m_settings;
    PrinterPorts m_ports;
    AgentLog& m_log;
    PrintJournal m_journal;
    QTimer m_timer;
    QElapsedTimer m_elapsed;
    Clock m_clock;
    PortFactory m_portFactory;
    std::function<void()> m_connect;

    std::vector<std::unique_ptr<Job>> m_jobs;
    std::map<QString, Lane> m_lanes;
    std::vector<PendingMark> m_pendingMarks;
    std::set<qint64> m_busyIds; // on their way to a printer, or printed and not yet marked
    bool m_locked = false;
    bool m_recovered = false; // the journal of the last run was read
    qint64 m_lockConnection = 0;
    quint64 m_connects = 0;
    bool m_stopping = false;
};

} // namespace vb::agent
