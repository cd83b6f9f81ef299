#include "PrintAgent.h"

#include <atomic>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <thread>
#include <tuple>

namespace vb::agent {

struct PrintAgent::Job {
    QString port;
    QString openAs;
    QString serialParams;
    int connectTimeoutMs = 0;
    int timeoutMs = 0;
    std::vector<Ticket> tickets;
    std::vector<QByteArray> bytes;
    // Per ticket, read by the job's thread.
    std::vector<qint64> printerCodes;
    std::vector<std::vector<JournalEntry>> journalEntries;
    PrintJournal* journal = nullptr;
    bool askStatus = false;
    int statusTimeoutMs = 0;
    std::thread thread;
    std::atomic<bool> done{false};
    // Written by the job's thread, read after it ended.
    size_t accepted = 0;
    QString error;
};

namespace {
QString lockName(const vb::Database& db)
{
    // The server takes lock names of up to 64 characters; a long database name goes by its hash.
    const QString prefix = QStringLiteral("veltro-print-agent/");
    const QString name = db.databaseName();
    if (prefix.size() + name.size() <= 64) return prefix + name;
    return prefix +
           QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex());
}

int clampColumns(int columns, int fallback)
{
    if (columns <= 0) return fallback;
    return std::clamp(columns, 16, 999);
}

QString itemsText(const Ticket& t)
{
    return t.entries.size() == 1 ? QStringLiteral("1 item")
                                 : QStringLiteral("%1 itens").arg(t.entries.size());
}

std::vector<TicketQueue::Printed> printedOf(const std::vector<QueueEntry>& entries)
{
    std::vector<TicketQueue::Printed> out;
    out.reserve(entries.size());
    for (const QueueEntry& e : entries)
        out.push_back({e.id, e.cancelled, e.line});
    return out;
}

std::vector<qint64> idsOf(const std::vector<TicketQueue::Printed>& entries)
{
    std::vector<qint64> out;
    out.reserve(entries.size());
    for (const TicketQueue::Printed& e : entries)
        out.push_back(e.id);
    return out;
}

QString databaseIdentity(const vb::Database& db)
{
    return QStringLiteral("%1:%2/%3").arg(db.server()).arg(db.port()).arg(db.databaseName());
}

// Star's line mode and plain text have no such request; every other model speaks Epson's.
bool speaksEscPosStatus(vb::pos::Model model)
{
    return model != vb::pos::Model::Texto && model != vb::pos::Model::EscPosStar;
}

// A status byte has bits 1 and 4 set and bits 0 and 7 clear; anything else is no answer.
bool isStatusByte(char b)
{
    return (static_cast<unsigned char>(b) & 0x93) == 0x12;
}

// The printer's answer to the status request: nothing when it did not answer in time (many
// printers never do, and print fine), else the refusal it means, empty when it may print.
std::optional<QString> askStatus(vb::pos::Port& port, int statusTimeoutMs, int writeTimeoutMs)
{
    port.read(0); // whatever it said before is not the answer
    port.write(vb::pos::statusRequest(), writeTimeoutMs);
    QByteArray answers;
    const QDeadlineTimer deadline(std::max(statusTimeoutMs, 1));
    while (answers.size() < 3 && !deadline.hasExpired())
        answers += port.read(int(std::max<qint64>(deadline.remainingTime(), 1)));
    if (std::none_of(answers.begin(), answers.end(), isStatusByte)) return std::nullopt;
    return vb::pos::statusRefusal(answers);
}
} // namespace

PrintAgent::PrintAgent(vb::Database& db, AgentSettings settings, AgentLog& log, QObject* parent)
    : QObject(parent)
    , m_db(db)
    , m_queue(db)
    , m_settings(std::move(settings))
    , m_ports(m_settings.fileFolder)
    , m_log(log)
    , m_journal(m_settings.pendingFile, databaseIdentity(db))
    , m_portFactory([](const QString& port, const QString& params, int timeoutMs) {
        // Only an accepted file in the folder gets here as a full path outside /dev.
        if (port.startsWith(QLatin1Char('/')) && !port.startsWith(QLatin1String("/dev/")))
            return openFolderFile(port);
        return vb::pos::openPort(port, params, timeoutMs);
    })
{
    m_elapsed.start();
    // A new connection no longer holds the queue: it is taken again before anything is read.
    m_db.setAfterConnect([this](vb::Database&) {
        ++m_connects;
        m_locked = false;
    });
    // Closed, so that the next round connects afresh instead of failing on a dead handle.
    m_db.setConnectionLost([](vb::Database& lost) { lost.disconnect(); });
    m_timer.setInterval(m_settings.pollIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &PrintAgent::pollOnce);
}

// What the last run printed and could not mark waits to be marked before the queue is read, so
// it is not printed again; what it was sending is sent again with its resend header. Done once
// the queue is ours: a second agent started beside this one, waiting for the queue, must leave
// the file alone.
void PrintAgent::recover()
{
    const PrintJournal::Recovered r = m_journal.open();
    if (!r.setAside.isEmpty())
        m_log.write(QStringLiteral("as pendências em %1 eram de outro banco de dados; guardadas em %2")
                        .arg(m_journal.path(), r.setAside));
    size_t printed = 0;
    for (const auto& [printerCode, entries] : r.printed) {
        PendingMark mark;
        mark.printerCode = printerCode;
        for (const JournalEntry& e : entries) {
            mark.entries.push_back({e.id, e.cancelled, e.line});
            m_busyIds.insert(e.id);
        }
        printed += entries.size();
        m_pendingMarks.push_back(std::move(mark));
    }
    if (printed > 0 || r.interrupted > 0)
        m_log.write(QStringLiteral("retomado de %1: %2 item(ns) impresso(s) a marcar, %3 interrompido(s) a "
                                   "reenviar")
                        .arg(m_journal.path())
                        .arg(printed)
                        .arg(r.interrupted));
    reportJournal();
}

void PrintAgent::reportJournal()
{
    const QString error = m_journal.error();
    if (error.isEmpty()) {
        m_log.cleared(QStringLiteral("journal"), QStringLiteral("arquivo de pendências gravado de novo"));
        return;
    }
    // Printing goes on: stopping the kitchen would be worse than the risk of a repeated ticket.
    m_log.once(QStringLiteral("journal"),
               QStringLiteral("não foi possível gravar as pendências em %1: %2; uma impressão interrompida "
                              "pode sair repetida")
                   .arg(m_journal.path(), error));
}

PrintAgent::~PrintAgent()
{
    stop();
    m_db.setAfterConnect({});
    m_db.setConnectionLost({});
}

void PrintAgent::start()
{
    m_stopping = false;
    m_timer.start();
    QTimer::singleShot(0, this, &PrintAgent::pollOnce);
}

void PrintAgent::stop()
{
    m_stopping = true;
    m_timer.stop();
    waitForWrites();
}

bool PrintAgent::writing(const QString& port) const
{
    for (const auto& job : m_jobs)
        if (job->port == port) return true;
    return false;
}

qint64 PrintAgent::retryDelayMs(const QString& port) const
{
    const auto it = m_lanes.find(port);
    return it == m_lanes.end() || it->second.failures == 0 ? 0 : it->second.delayMs;
}

void PrintAgent::databaseFailed(const vb::DbError& error)
{
    if (error.isConnectionLost() || !m_db.isConnected()) {
        m_locked = false;
        m_log.once(QStringLiteral("db"),
                   QStringLiteral("sem conexão com o banco de dados: %1").arg(error.message()));
    } else {
        m_log.once(QStringLiteral("sql"), QStringLiteral("erro no banco de dados: %1").arg(error.message()));
    }
}

bool PrintAgent::ensureDatabase()
{
    try {
        if (!m_db.isConnected()) {
            if (m_connect)
                m_connect();
            else
                m_db.connect();
        }
        if (!m_locked && !takeQueue()) return false;
        m_log.cleared(QStringLiteral("db"), QStringLiteral("conexão com o banco de dados restabelecida"));
        return true;
    } catch (const vb::DbError& e) {
        databaseFailed(e);
        return false;
    }
}

// Two agents on one queue would print every ticket twice: the queue belongs to whichever holds
// a server lock named after the database, and the lock goes with the connection that took it.
bool PrintAgent::takeQueue()
{
    const QString name = lockName(m_db);
    auto take = [&] {
        return m_db.first(QStringLiteral("select get_lock(?, 0) as ok"), {name})->integer("ok") == 1;
    };
    bool got = take();
    if (!got && m_lockConnection != 0) {
        // After a network drop the server may not have noticed yet that our old connection is
        // gone, and it still holds the lock for us.
        const qint64 holder =
            m_db.first(QStringLiteral("select is_used_lock(?) as id"), {name})->integer("id");
        if (holder == m_lockConnection) {
            m_db.execIgnoringError(QStringLiteral("kill ?"), {holder});
            got = take();
        }
    }
    if (!got) {
        m_log.once(QStringLiteral("lock"),
                   QStringLiteral("outro agente de impressão já atende o banco %1; aguardando")
                       .arg(m_db.databaseName()));
        return false;
    }
    m_locked = true;
    m_lockConnection = m_db.connectionId();
    m_queue.addIndex();
    m_log.cleared(QStringLiteral("lock"));
    m_log.write(QStringLiteral("atendendo a fila de impressão do banco %1").arg(m_db.databaseName()));
    if (!m_recovered) {
        m_recovered = true;
        recover();
    }
    return true;
}

bool PrintAgent::flushPendingMarks()
{
    while (!m_pendingMarks.empty()) {
        const PendingMark& p = m_pendingMarks.front();
        try {
            m_queue.markPrinted(p.entries, p.printerCode);
        } catch (const vb::DbError& e) {
            databaseFailed(e);
            return false;
        }
        for (const auto& e : p.entries)
            m_busyIds.erase(e.id);
        m_journal.resolved(idsOf(p.entries));
        m_pendingMarks.erase(m_pendingMarks.begin());
    }
    return true;
}

PrintAgent::Route PrintAgent::route(const QueueEntry& e,
                                    const std::map<qint64, ProductionPrinter>& printers) const
{
    auto registered = [&printers](qint64 code) -> const ProductionPrinter* {
        const auto it = printers.find(code);
        return it != printers.end() && !it->second.port.isEmpty() ? &it->second : nullptr;
    };
    auto to = [this](const ProductionPrinter& p) {
        return Route{Route::Kind::Printer, p.port, p.code,
                     clampColumns(p.columns, m_settings.defaultColumns)};
    };
    const Route toDefault{Route::Kind::Printer, m_settings.defaultPrinterPort, kDefaultPrinterCode,
                          m_settings.defaultColumns};

    // A cancellation goes where its order went, whatever the product says today.
    if (e.printedOn > 0)
        if (const ProductionPrinter* p = registered(e.printedOn)) return to(*p);
    if (e.printedOn == kDefaultPrinterCode && !m_settings.defaultPrinterPort.isEmpty()) return toDefault;

    const qint64 code = e.productPrinter > 0 ? e.productPrinter : e.sectionPrinter;
    if (code > 0) {
        if (const ProductionPrinter* p = registered(code)) return to(*p);
        // Named but not registered (the printer list was rebuilt, a code typed wrong): the
        // ticket waits for the register to be put right rather than going nowhere.
        return Route{Route::Kind::Unregistered, {}, code, 0};
    }
    if (!m_settings.defaultPrinterPort.isEmpty()) return toDefault;
    return Route{};
}

void PrintAgent::pollOnce()
{
    reap();
    reportJournal();
    if (m_stopping || !ensureDatabase() || !flushPendingMarks()) return;

    const quint64 connects = m_connects;
    TicketQueue::Ready ready;
    std::map<qint64, ProductionPrinter> printers;
    try {
        ready = m_queue.ready();
        if (!ready.entries.empty()) printers = m_queue.printers();
    } catch (const vb::DbError& e) {
        databaseFailed(e);
        return;
    }
    // Connected again half-way: another agent may have taken the queue in between.
    if (connects != m_connects) return;
    m_log.cleared(QStringLiteral("sql"));

    // A ticket cut off once is flagged while its entries still wait; one marked since, or
    // deleted, needs no flag any more.
    std::set<qint64> stillWaiting;
    for (const QueueEntry& e : ready.entries)
        if (m_journal.interrupted(e.id, false) || m_journal.interrupted(e.id, true))
            stillWaiting.insert(e.id);
    std::vector<qint64> settled;
    for (qint64 id : m_journal.interruptedIds())
        if (!stillWaiting.count(id) && !m_busyIds.count(id)) settled.push_back(id);
    m_journal.resolved(settled);

    using Key = std::tuple<QString, qint64, QString, qint64, bool>;
    std::map<Key, size_t> ticketIndex;
    std::map<QString, std::vector<Ticket>> lanes;
    std::vector<TicketQueue::Printed> nowhere;
    for (QueueEntry& e : ready.entries) {
        if (m_busyIds.count(e.id)) continue;
        if (e.cancelled && e.printedOn == 0 && !m_journal.interrupted(e.id, false)) {
            // The kitchen never saw the item (cancelled before it went out, or never meant to
            // print): a cancellation would only confuse it. One whose order was cut off half-way
            // may have been seen, and is printed.
            m_log.write(QStringLiteral("cancelamento de %1 (%2) não impresso: o item não tinha sido impresso")
                            .arg(accountLabel(e.type, e.account))
                            .arg(e.productName.trimmed()));
            nowhere.push_back({e.id, e.cancelled, e.line});
            continue;
        }
        const Route r = route(e, printers);
        if (r.kind == Route::Kind::Nowhere) {
            m_log.once(QStringLiteral("nowhere:%1").arg(e.product),
                       QStringLiteral("produto %1 (%2) não tem impressora de produção nem de seção; "
                                      "seus itens não são impressos")
                           .arg(e.product)
                           .arg(e.productName));
            nowhere.push_back({e.id, e.cancelled, e.line});
            continue;
        }
        if (r.kind == Route::Kind::Unregistered) {
            m_log.once(QStringLiteral("unregistered:%1").arg(r.code),
                       QStringLiteral("impressora %1 não está cadastrada (ou não tem porta); os itens dela "
                                      "aguardam na fila")
                           .arg(r.code));
            continue;
        }
        std::vector<Ticket>& lane = lanes[r.port];
        const Key key{r.port, r.code, e.type, e.account, e.cancelled};
        auto it = ticketIndex.find(key);
        if (it == ticketIndex.end()) {
            Ticket t;
            t.port = r.port;
            t.printerCode = r.code;
            t.columns = r.columns;
            t.type = e.type;
            t.account = e.account;
            t.cancellation = e.cancelled;
            t.time = ready.now;
            it = ticketIndex.emplace(key, lane.size()).first;
            lane.push_back(std::move(t));
        }
        Ticket& t = lane[it->second];
        if (m_journal.interrupted(e.id, e.cancelled)) t.resend = true;
        t.entries.push_back(std::move(e));
    }

    if (!nowhere.empty()) {
        try {
            m_queue.markNoPrinter(nowhere);
        } catch (const vb::DbError& e) {
            databaseFailed(e);
        }
    }

    const qint64 t = now();
    for (auto& [port, tickets] : lanes) {
        // Refused before anything is opened: a refused port is never created, and its tickets
        // wait for the register (or the folder setting) to be put right.
        const PrinterPorts::Check use = m_ports.check(port);
        const QString portKey = QStringLiteral("port:%1").arg(port);
        if (!use.accepted()) {
            m_log.once(portKey,
                       QStringLiteral("porta de impressora recusada: %1 (%2); os itens dela aguardam na fila")
                           .arg(port, use.refusal));
            continue;
        }
        m_log.cleared(portKey, QStringLiteral("porta de impressora aceita: %1").arg(port));
        if (writing(port)) continue;
        const Lane& lane = m_lanes[port];
        if (lane.failures > 0 && t < lane.retryAt) continue;
        startJob(port, use.open, std::move(tickets));
    }
}

void PrintAgent::startJob(const QString& port, const QString& openAs, std::vector<Ticket> tickets)
{
    auto job = std::make_unique<Job>();
    job->port = port;
    job->openAs = openAs;
    job->serialParams = m_settings.serialParams;
    job->connectTimeoutMs = m_settings.connectTimeoutMs;
    job->timeoutMs = m_settings.writeTimeoutMs;
    job->journal = &m_journal;
    job->askStatus = m_settings.askStatus && speaksEscPosStatus(m_settings.model);
    job->statusTimeoutMs = m_settings.statusTimeoutMs;
    for (const Ticket& t : tickets) {
        vb::pos::PrinterConfig config;
        config.model = m_settings.model;
        config.port = port;
        config.columns = t.columns;
        config.codePage = m_settings.codePage;
        config.cutPaper = m_settings.cutPaper;
        config.linesToFeed = m_settings.linesToFeed;
        // Production printers are fire-and-forget: a file, a queue or a printer that does not
        // answer status requests must still get its tickets.
        config.checkPrinter = false;
        job->bytes.push_back(vb::pos::render(composeTicket(t), config));
        job->printerCodes.push_back(t.printerCode);
        std::vector<JournalEntry>& journal = job->journalEntries.emplace_back();
        for (const QueueEntry& e : t.entries) {
            m_busyIds.insert(e.id);
            journal.push_back({e.id, e.line, e.cancelled});
        }
    }
    job->tickets = std::move(tickets);

    Job* raw = job.get();
    raw->thread = std::thread([this, raw, factory = m_portFactory] {
        try {
            std::unique_ptr<vb::pos::Port> port =
                factory(raw->openAs, raw->serialParams, raw->connectTimeoutMs);
            if (!port) throw vb::pos::PrinterError(QStringLiteral("porta desconhecida"));
            if (!port->isOpen()) port->open();
            // A printer that does not answer is not asked again after each ticket.
            bool talks = raw->askStatus && port->canReadStatus();
            if (talks) {
                const auto before = askStatus(*port, raw->statusTimeoutMs, raw->timeoutMs);
                if (!before)
                    talks = false;
                else if (!before->isEmpty())
                    throw vb::pos::PrinterError(*before);
            }
            for (size_t i = 0; i < raw->bytes.size(); ++i) {
                raw->journal->sending(raw->printerCodes[i], raw->journalEntries[i]);
                port->write(raw->bytes[i], raw->timeoutMs);
                // The printer took the bytes; whether the paper came out it says only if asked.
                if (talks) {
                    const auto after = askStatus(*port, raw->statusTimeoutMs, raw->timeoutMs);
                    if (after && !after->isEmpty()) throw vb::pos::PrinterError(*after);
                }
                raw->journal->printed(raw->printerCodes[i], raw->journalEntries[i]);
                ++raw->accepted;
            }
            port->close();
        } catch (const vb::pos::PrinterError& e) {
            raw->error = e.message();
        } catch (const std::exception& e) {
            raw->error = QString::fromLocal8Bit(e.what());
        } catch (...) {
            raw->error = QStringLiteral("erro desconhecido da porta");
        }
        raw->done.store(true);
        QMetaObject::invokeMethod(this, &PrintAgent::reap, Qt::QueuedConnection);
    });
    m_jobs.push_back(std::move(job));
}

void PrintAgent::reap()
{
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        Job& job = **it;
        if (!job.done.load()) {
            ++it;
            continue;
        }
        if (job.thread.joinable()) job.thread.join();
        finishJob(job);
        it = m_jobs.erase(it);
    }
}

void PrintAgent::waitForWrites()
{
    for (auto& job : m_jobs)
        if (job->thread.joinable()) job->thread.join();
    reap();
}

QString PrintAgent::printerName(const Ticket& t) const
{
    if (t.printerCode == kDefaultPrinterCode) return QStringLiteral("impressora padrão (%1)").arg(t.port);
    return QStringLiteral("impressora %1 (%2)").arg(t.printerCode).arg(t.port);
}

void PrintAgent::markPrinted(const Ticket& t)
{
    const std::vector<TicketQueue::Printed> entries = printedOf(t.entries);
    // With marks already waiting the database is known to be away: no point trying each ticket.
    if (m_pendingMarks.empty()) {
        try {
            m_queue.markPrinted(entries, t.printerCode);
            for (const QueueEntry& e : t.entries)
                m_busyIds.erase(e.id);
            m_journal.resolved(idsOf(entries));
            return;
        } catch (const vb::DbError& e) {
            databaseFailed(e);
        }
    }
    // Printed but not marked: held here (and in the journal, for a restart) and marked before
    // the queue is read again, so the ticket is not printed a second time.
    m_pendingMarks.push_back({entries, t.printerCode});
}

void PrintAgent::finishJob(Job& job)
{
    for (size_t i = 0; i < job.accepted; ++i) {
        const Ticket& t = job.tickets[i];
        markPrinted(t);
        m_log.write(QStringLiteral("%1%2 (%3) impresso na %4")
                        .arg(t.cancellation ? QStringLiteral("cancelamento ") : QString())
                        .arg(accountLabel(t.type, t.account))
                        .arg(itemsText(t))
                        .arg(printerName(t)));
    }
    Lane& lane = m_lanes[job.port];
    if (job.accepted == job.tickets.size()) {
        if (lane.failures > 0) m_log.write(QStringLiteral("impressora %1 voltou a imprimir").arg(job.port));
        lane = Lane{};
        return;
    }

    ++lane.failures;
    lane.delayMs = lane.failures == 1 ? m_settings.retryFirstMs
                                      : std::min<qint64>(lane.delayMs * 2, m_settings.retryMaxMs);
    lane.retryAt = now() + lane.delayMs;
    // The ticket being written when the printer failed may have come out in part: the journal
    // says it was being sent, and it goes again with its resend header.
    for (size_t i = job.accepted; i < job.tickets.size(); ++i) {
        const Ticket& t = job.tickets[i];
        for (const QueueEntry& e : t.entries)
            m_busyIds.erase(e.id);
        m_log.write(QStringLiteral("falha: %1%2 (%3) na %4: %5; nova tentativa em %6 s")
                        .arg(t.cancellation ? QStringLiteral("cancelamento ") : QString())
                        .arg(accountLabel(t.type, t.account))
                        .arg(itemsText(t))
                        .arg(printerName(t))
                        .arg(job.error.isEmpty() ? QStringLiteral("sem resposta") : job.error)
                        .arg(QString::number(double(lane.delayMs) / 1000.0, 'g', 3)));
    }
}

} // namespace vb::agent
