/*
 * Tests a print agent that reads queued order lines from a test database, groups them into tickets
 * per account and printer, sends them through file, network or serial ports and marks the rows as
 * printed. `init` gives each test a fresh database and folder: printer 1 writes to cozinha.txt,
 * printer 2 to bar.txt, and printer 3 has no port. `Rig` drives one agent round by round, with its
 * log captured and its clock set by the test. `NetPrinter`, `TalkingPrinter`, `GatedPort` and
 * `DbProxy` stand in for a stalled printer, a printer that answers status requests, a write the
 * test holds open, and a database link the test can cut. Tests that start the built program as a
 * separate process check that stopping and restarting it prints nothing twice.
 */
#include "PtyPair.h"
#include "TestDatabase.h"

#include "AgentDatabase.h"
#include "PrintAgent.h"
#include "PrinterPorts.h"

#include <array>
#include <atomic>
#include <mutex>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vb;
using namespace vb::agent;
using vbt::PtyPair;
using vbt::TestDatabase;
using vbt::TestServer;

namespace {
// What a person reads on the paper: the bytes without the printer's commands, one entry per
// ticket (each ends with the paper cut).
QStringList ticketsIn(const QByteArray& bytes)
{
    // Collects the readable bytes of the ticket being read; it is pushed onto the list each time a
    // GS byte is met.
    QStringList tickets;
    QByteArray text;
    // The loop's own ++i runs after each skip below, so a skip of k bytes here passes over a
    // command of k+1 bytes.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == 0x1B) {
            // With ESC at i=5 and a byte other than '@' after it, i becomes 7 and the loop moves
            // on to 8, past a three-byte command; ESC @ moves i to 6, then to 7.
            i += i + 1 < bytes.size() && bytes.at(i + 1) == '@' ? 1 : 2; // ESC @, or ESC with one argument
        } else if (c == 0x1D) {
            // Any GS byte is taken as the start of a three-byte cut. The text gathered so far
            // becomes one ticket, even if it is only whitespace.
            i += 2; // GS V 0, the cut
            tickets << QString::fromUtf8(text);
            text.clear();
        } else {
            text += c;
        }
    }
    // Bytes after the last cut count as a ticket only when they hold something other than
    // whitespace, so trailing feeds add no ticket.
    if (!text.trimmed().isEmpty()) tickets << QString::fromUtf8(text);
    return tickets;
}

// A file that is missing or can't be opened gives an empty list, so a test can check that a
// printer was never written to.
QStringList ticketsInFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? ticketsIn(f.readAll()) : QStringList();
}

// Gives an empty string when the file can't be opened, which suits substring checks and failure
// messages.
QString textOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// What reached the paper: the bytes without the status requests the agent sent among them.
QByteArray withoutStatusRequests(QByteArray bytes)
{
    // Removes every three-byte DLE EOT request for n = 1, 2 and 4, wherever it occurs, so that
    // only the ticket bytes are left for `ticketsIn`.
    for (const char n : {'\x01', '\x02', '\x04'})
        bytes.replace(QByteArray("\x10\x04") + n, QByteArray());
    return bytes;
}

// Short connect and write timeouts let failing printers fail within half a second. UTF-8 output
// matches `ticketsIn`, which decodes what it reads as UTF-8.
AgentSettings fastSettings()
{
    AgentSettings s;
    s.codePage = pos::CodePage::UTF8;
    s.connectTimeoutMs = 500;
    s.writeTimeoutMs = 500;
    s.linesToFeed = 0;
    return s;
}

// An agent on a connection of its own, its log kept, its clock in the test's hands.
struct Rig {
    // The agent's own connection, separate from the test's connection used for setup and checks.
    std::unique_ptr<Database> db;
    AgentLog log;
    // Each line the agent logs, in order; `logCount` searches it.
    QStringList logged;
    // The agent reads its time only from here. Tests add to it to get past retry delays without
    // waiting.
    qint64 clock = 1000;
    // Declared last, so it is destroyed before the log and the database it holds references to.
    std::unique_ptr<PrintAgent> agent;

    Rig(const TestDatabase& t, const AgentSettings& settings)
    {
        // Gives every Rig in the process its own connection name, so two Rigs in one test open two
        // separate connections.
        static int n = 0;
        db = t.openClient(QStringLiteral("agent-%1").arg(++n));
        log.setEcho(false);
        // Turns echo off and sends each log line into `logged` instead.
        log.setSink([this](const QString& line) { logged << line; });
        agent = std::make_unique<PrintAgent>(*db, settings, log);
        agent->setClock([this] { return clock; });
    }
    // Starts the ticket writes and then waits for them, so checks made after a round see both the
    // tickets and the row marks.
    void round()
    {
        agent->pollOnce();
        agent->waitForWrites();
    }
    // Counts the logged lines that contain `part` anywhere, matching case.
    int logCount(const QString& part) const { return int(logged.filter(part).size()); }
};

// A network printer on this machine. Paused, it takes connections but reads nothing, and its
// receive buffer is kept small so that a sender stalls after a megabyte or two.
class NetPrinter : public QObject {
public:
    NetPrinter()
    {
        // A raw socket, so that the receive buffer can be set before listen; the sockets it
        // accepts take on that small buffer.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Asks for a receive buffer of one byte; the kernel raises this to its own minimum.
        const int smallest = 1, yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &smallest, sizeof smallest);
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The zeroed address has port 0, so the kernel picks a free port; getsockname below reads
        // it back.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0)
            qFatal("cannot listen");
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        // QTcpServer takes over the socket that is already listening, so the buffer size stays in
        // effect.
        server.setSocketDescriptor(fd);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            // Takes every pending connection on each signal, because one signal may stand for
            // several.
            while (QTcpSocket* s = server.nextPendingConnection()) {
                // The index is kept for the read handler. `connections` only grows, so the entry
                // it points at stays the same.
                const qsizetype index = connections.size();
                // Keeps any bytes that arrived before the handler below was connected.
                connections << s->readAll();
                QObject::connect(s, &QTcpSocket::readyRead, this,
                                 [this, s, index] { connections[index] += s->readAll(); });
            }
        });
    }
    QString address() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(port); }
    // While paused, no socket is handed to Qt, so nothing is read. Connections can still complete
    // in the listen backlog, and the sender's writes then fill the small buffer.
    void pause() { server.pauseAccepting(); }
    void resume() { server.resumeAccepting(); }

    QTcpServer server;
    quint16 port = 0;
    // One entry per accepted connection, in order of acceptance; a retry after a failed write
    // appears as a later entry.
    QList<QByteArray> connections; // what each connection brought
};

// A port that stops inside its write until the test lets it go, so the test can act between the
// agent reading the queue and marking it.
struct Gate {
    // Released once by each write that reaches the port, so the test can wait until a given number
    // of writes have started.
    QSemaphore writing;
    // Each write holds here until the test releases a permit. Spare permits only let later writes
    // through without stopping.
    QSemaphore go;
};
// Passes every call to the real port and stops only in `write`, before any byte goes out.
class GatedPort : public pos::Port {
public:
    GatedPort(std::unique_ptr<pos::Port> inner, Gate& gate)
        : m_inner(std::move(inner))
        , m_gate(gate)
    {}
    void open() override { m_inner->open(); }
    void close() override { m_inner->close(); }
    bool isOpen() const override { return m_inner->isOpen(); }
    // Signals first and then blocks, so the test acts while the agent has its ticket but nothing
    // has reached the printer yet.
    void write(const QByteArray& bytes, int timeoutMs) override
    {
        m_gate.writing.release();
        m_gate.go.acquire();
        m_inner->write(bytes, timeoutMs);
    }
    QByteArray read(int timeoutMs) override { return m_inner->read(timeoutMs); }
    bool canReadStatus() const override { return false; }
    bool isSerial() const override { return false; }

private:
    std::unique_ptr<pos::Port> m_inner;
    Gate& m_gate;
};

// A printer that answers the status request (DLE EOT 1, 2 and 4) as Epson-compatible ones do,
// on a network port or at the far end of a serial cable, from a thread of its own. It reports
// `before` until it has cut a ticket and `after` from then on: paper that runs out while the
// ticket prints.
class TalkingPrinter {
public:
    // `Mute` has no entry in `answer`'s table, so a printer in that state sends nothing back.
    enum Status { Ready, PaperOut, CoverOpen, Failed, Mute };

    // On a network port of its own.
    TalkingPrinter(Status before, Status after)
    {
        // Listens on loopback at a port the kernel picks; the test reads it through `address`.
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_listen, 4) != 0)
            qFatal("cannot listen");
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_address = QStringLiteral("tcp://127.0.0.1:%1").arg(ntohs(a.sin_port));
        set(before, after);
        // Passing -1 puts `serve` in network mode: it waits for a connection and goes back to
        // waiting when the client leaves.
        m_thread = std::thread([this] { serve(-1); });
    }
    // At the far end of a serial cable.
    TalkingPrinter(const PtyPair& cable, Status before, Status after)
        : m_address(QStringLiteral("serial:") + cable.port())
    {
        set(before, after);
        // Serves the pty's far end directly; that descriptor belongs to the cable and is not
        // closed here.
        m_thread = std::thread([this, fd = cable.far()] { serve(fd); });
    }
    // `serve` checks `m_stop` at least every 20 ms, so the join ends soon after; the listening
    // socket is closed only after the thread has stopped using it.
    ~TalkingPrinter()
    {
        m_stop = true;
        m_thread.join();
        if (m_listen >= 0) ::close(m_listen);
    }

    QString address() const { return m_address; }
    // Clears the cut flag, so the printer reports `before` again until it sees a cut in bytes that
    // arrive from now on; cuts already scanned are not looked at again.
    void set(Status before, Status after)
    {
        std::lock_guard lock(m_mutex);
        m_before = before;
        m_after = after;
        m_cut = false;
    }
    // Copies under the lock, because the serving thread appends while the test reads.
    QByteArray paper() const
    {
        std::lock_guard lock(m_mutex);
        return withoutStatusRequests(m_received);
    }

private:
    // Returns one byte for a request: n = 1 picks the first column of the table, 2 the second and
    // any other value the third. A status with no row gives an empty reply.
    static QByteArray answer(Status s, char n)
    {
        // Printer status (offline bit), offline cause (cover, paper end, error), paper sensor.
        static const std::map<Status, std::array<char, 3>> bytes = {
            {Ready, {0x12, 0x12, 0x12}},
            {PaperOut, {0x1A, 0x32, 0x72}},
            {CoverOpen, {0x1A, 0x16, 0x12}},
            {Failed, {0x12, 0x52, 0x12}},
        };
        const auto it = bytes.find(s);
        if (it == bytes.end()) return {};
        return QByteArray(1, it->second[n == 1 ? 0 : n == 2 ? 1 : 2]);
    }

    void serve(int fd)
    {
        // Fixed from the starting descriptor, since `fd` later holds the accepted client in
        // network mode.
        const bool network = fd < 0;
        qsizetype scanned = 0;
        while (!m_stop) {
            // Watches the listening socket while no client is connected, and the client or pty
            // after that. The 20 ms timeout lets the loop see `m_stop`.
            pollfd p{network && fd < 0 ? m_listen : fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            if (network && fd < 0) {
                // Accepts one client and polls it from the next pass on; a second client waits in
                // the backlog until this one leaves.
                fd = ::accept(m_listen, nullptr, nullptr);
                continue;
            }
            char buffer[65536];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // On end of file or error, a network client is closed and the printer listens again.
            // The serial end stays open and is polled again.
            if (n <= 0) {
                if (network) {
                    ::close(fd);
                    fd = -1;
                }
                continue;
            }
            std::lock_guard lock(m_mutex);
            m_received.append(buffer, n);
            QByteArray reply;
            // Stops two bytes short of the end, so a three-byte request split across two reads is
            // answered once its last byte arrives. With 10 bytes received, bytes 0 to 7 are
            // scanned and 8 and 9 wait.
            for (; scanned + 2 < m_received.size(); ++scanned) {
                const char c = m_received.at(scanned);
                // Status requests scanned after a cut in the same read already get the `after`
                // answer; requests before it get `before`.
                if (c == 0x1D && m_received.at(scanned + 1) == 'V') m_cut = true;
                if (c == 0x10 && m_received.at(scanned + 1) == 0x04)
                    reply += answer(m_cut ? m_after : m_before, m_received.at(scanned + 2));
            }
            if (!reply.isEmpty() && ::write(fd, reply.constData(), size_t(reply.size())) < 0)
                qWarning("the printer could not answer");
        }
        // Only a network client is closed here; the pty descriptor stays with its owner.
        if (network && fd >= 0) ::close(fd);
    }

    int m_listen = -1;
    QString m_address;
    mutable std::mutex m_mutex;
    Status m_before = Ready;
    Status m_after = Ready;
    bool m_cut = false;
    QByteArray m_received;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The way from a program to the database server, through this process, so that a test can cut
// it like a network and mend it again. Traffic flows while the test's event loop runs.
class DbProxy : public QObject {
public:
    // Each incoming connection gets its own outgoing socket to the real server, and bytes are
    // copied in both directions by the event loop.
    DbProxy()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* in = m_server.nextPendingConnection()) {
                // Reads the real server's address from the environment each time, so the proxy
                // only needs to know it when a client connects.
                const TestServer ts = TestServer::fromEnvironment();
                auto* out = new QTcpSocket(this);
                out->connectToHost(ts.host, quint16(ts.port));
                // Both sockets are kept as `QPointer`s, so `cut` skips any socket that has already
                // been deleted.
                m_sockets << in << out;
                QObject::connect(in, &QTcpSocket::readyRead, out, [in, out] { out->write(in->readAll()); });
                QObject::connect(out, &QTcpSocket::readyRead, in, [in, out] { in->write(out->readAll()); });
                // Closing either end closes the other, so the program sees a dropped server as a
                // dropped connection.
                QObject::connect(in, &QTcpSocket::disconnected, out, &QTcpSocket::disconnectFromHost);
                QObject::connect(out, &QTcpSocket::disconnected, in, &QTcpSocket::disconnectFromHost);
            }
        });
        mend();
    }
    quint16 port() const { return m_port; }
    // Stops listening, so new connections are refused, and aborts each open pair without flushing,
    // which is what a broken network looks like from both sides.
    void cut()
    {
        m_server.close();
        for (QTcpSocket* s : std::as_const(m_sockets))
            if (s) s->abort();
    }
    // The first call listens on any free port. Later calls reuse that port, so the program's
    // configuration still points at the proxy after `cut` and `mend`.
    void mend()
    {
        if (!m_server.listen(QHostAddress::LocalHost, m_port)) qFatal("the proxy cannot listen");
        m_port = m_server.serverPort();
    }

private:
    QTcpServer m_server;
    quint16 m_port = 0;
    // Grows by two per connection and is cleared only when the proxy is destroyed.
    QList<QPointer<QTcpSocket>> m_sockets;
};

// Reads what is waiting at the test's end of a serial cable.
QByteArray drain(int fd)
{
    QByteArray out;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    return out;
}
// FIONREAD gives the number of bytes waiting unread at this end; a failed ioctl counts as zero.
int waitingBytes(int fd)
{
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}
} // namespace

class PrintAgentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void ticketLayout();
    void ticketsPerAccountAndPrinter();
    void printerChoice();
    void cancellationGoesWhereTheOrderWent();
    void cancellationOfAnItemNeverPrinted();
    void changesBetweenPrintingAndMarking();
    void refusingPrinterIsRetriedWithBackOff();
    void printerReportsTroubleAroundTheTicket_data();
    void printerReportsTroubleAroundTheTicket();
    void stalledPrinterDoesNotHoldTheOthers();
    void databaseLostAroundAPrint();
    void oneAgentPerDatabase();
    void onlyWhatAPrinterCanBeIsAPort();
    void refusedPortsCreateNothingAndTheirTicketsWait();
    void configuration();
    void logIsCapped();
    void executableStopsOnSigterm();
    void restartPrintsNothingTwice_data();
    void restartPrintsNothingTwice();
    void pendingFileIsReadWithCare_data();
    void pendingFileIsReadWithCare();

private:
    // A line of an account, queued by the database's own trigger; returns its r000002 key.
    qint64 line(qint64 account, const QString& type, int product, double qty, const QString& state = "N",
                const QString& obs = {}, qint64 pizza = 0, const QString& size = {});
    // The row's impressao and cancelado values joined, such as "S0" or "N1", or "gone" when the
    // queue has no row for this line.
    QString state(qint64 line);
    QString file(const QString& name) const { return dir->filePath(name); }
    // Printing into files only in the test's own folder.
    AgentSettings agentSettings() const
    {
        AgentSettings s = fastSettings();
        s.fileFolder = dir->path();
        return s;
    }

    // Created again in `init` for each test and dropped in `cleanup`.
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<QTemporaryDir> dir;
};

// Printer 1 writes to cozinha.txt with column count 0, printer 2 to bar.txt with 40 columns, and
// printer 3 has an empty port. Sections 1 and 2 use printers 1 and 2, section 3 uses printer 0,
// and every product has printer 0, so its section decides. Products 3 and 4 are pizzas.
void PrintAgentTest::init()
{
    t = std::make_unique<TestDatabase>();
    dir = std::make_unique<QTemporaryDir>();
    Database& db = t->db();
    db.exec("insert into cadimpressoras (CodImpressora, Impressora, QtColunasImpressao) values "
            "(1, ?, 0), (2, ?, 40), (3, '', 0)",
            {file("cozinha.txt"), file("bar.txt")});
    db.exec("insert into cadsecao (codsecao, secao, CodImpressora) values "
            "(1, 'COZINHA', 1), (2, 'BEBIDAS', 2), (3, 'DIVERSOS', 0)");
    db.exec("insert into cadprod (codprod, descricao, codsecao, codimpressora, pizza) values "
            "(1, 'PICANHA NA CHAPA', 1, 0, 'N'), (2, 'CERVEJA LONG NECK', 2, 0, 'N'),"
            "(3, 'PIZZA CALABRESA', 1, 0, 'S'), (4, 'PIZZA MUSSARELA', 1, 0, 'S'),"
            "(5, 'X-BURGUER', 1, 0, 'N'), (6, 'TAXA DE SERVIÇO', 3, 0, 'N')");
    db.exec("insert into cadcomplemento (CodCompl, Complemento, valor) values (1, 'BACON', 3)");
}

// The database goes before the folder its printers pointed into.
void PrintAgentTest::cleanup()
{
    t.reset();
    dir.reset();
}

// Every line has unit price and total 10 and waiter ZECA; the returned key is what `state` uses to
// find the queue row the trigger created.
qint64 PrintAgentTest::line(qint64 account, const QString& type, int product, double qty,
                            const QString& state, const QString& obs, qint64 pizza, const QString& size)
{
    return t->db().insert(
        "insert into r000002 (cod_mesa, tipo, cod_produto, qtde, unitario, total, impresso, obs,"
        " codpizza, tamanho, garcon) values (?, ?, ?, ?, 10, 10, ?, ?, ?, ?, 'ZECA')",
        {account, type, product, qty, state, obs, pizza, size});
}

// The queue row is found by `codigo`, which holds the r000002 key of the line.
QString PrintAgentTest::state(qint64 line)
{
    const auto row = t->db().first("select impressao, cancelado from imprimir where codigo = ?", {line});
    return row ? row->text("impressao") + row->text("cancelado") : QStringLiteral("gone");
}

void PrintAgentTest::ticketLayout()
{
    // Entry 1 has waiter ZECA and every other entry CIDA, so the header below has to list both.
    auto entry = [](qint64 id, const QString& name, double qty, qint64 pizza = 0, const QString& size = {},
                    const QString& obs = {}, QStringList extras = {}) {
        QueueEntry e;
        e.id = id;
        e.productName = name;
        e.quantity = qty;
        e.pizza = pizza;
        e.size = size;
        e.obs = obs;
        e.waiter = id == 1 ? "ZECA" : "CIDA";
        e.complements = extras;
        return e;
    };
    Ticket ticket;
    ticket.columns = 32;
    ticket.type = "C";
    ticket.account = 45;
    ticket.time = "13/12/2025 20:15";
    // Entries 2, 4 and 5 share pizza 77 and become one item at the place of the first of them.
    // Entry 6 is a pizza of its own with quantity 2. The quantity 0.35 is printed with a decimal
    // comma.
    ticket.entries = {
        entry(1, "PICANHA NA CHAPA 400G", 2, 0, {}, "BEM PASSADA <N>SEM SAL</N>", {"BACON", "BACON"}),
        entry(2, "PIZZA CALABRESA", 0.33, 77, "GRANDE"),
        entry(3, "BUFFET POR QUILO", 0.35),
        entry(4, "PIZZA MUSSARELA", 0.33, 77, "GRANDE", "BORDA FINA"),
        entry(5, "PIZZA PORTUGUESA", 0.33, 77, "GRANDE"),
        entry(6, "PIZZA CALABRESA", 2, 78, "MEDIA")};
    // Typed text never becomes markup; the three flavours of one pizza are one item; two whole
    // pizzas of a combo are two.
    QCOMPARE(composeTicket(ticket), QStringList({
                                        "</zera></fn></ce><N>COMANDA 45</N>",
                                        "</fn></ae>GARÇOM: ZECA, CIDA",
                                        "</fn></ae>13/12/2025 20:15",
                                        "</Linha_Simples>",
                                        "</fn></ae><N>2x PICANHA NA CHAPA 400G</N>",
                                        "</fn></ae>   OBS: BEM PASSADA (N)SEM",
                                        "</fn></ae>     SAL(/N)",
                                        "</fn></ae>   + 2x BACON",
                                        "</fn></ae><N>1x PIZZA GRANDE: 1/3 CALABRESA +</N>",
                                        "</fn></ae><N>   1/3 MUSSARELA + 1/3</N>",
                                        "</fn></ae><N>   PORTUGUESA</N>",
                                        "</fn></ae>   OBS: BORDA FINA",
                                        "</fn></ae><N>0,35x BUFFET POR QUILO</N>",
                                        "</fn></ae><N>2x PIZZA MEDIA: CALABRESA</N>",
                                        "</Linha_Simples>",
                                        "</corte_total>",
                                    }));

    // One entry with a single waiter puts waiter and time on the same line. The cancellation
    // banner comes both above and below the items, and resend adds the reprint line.
    ticket.cancellation = true;
    ticket.resend = true;
    ticket.type = "B";
    ticket.entries = {entry(1, "X-BURGUER", 1)};
    QCOMPARE(composeTicket(ticket), QStringList({
                                        "</zera></ce><N>*** CANCELAMENTO ***</N>",
                                        "</fn></ce><N>BALCÃO 45</N>",
                                        "</fn></ce>(REIMPRESSÃO)",
                                        "</fn></ae>GARÇOM: ZECA    13/12/2025 20:15",
                                        "</Linha_Simples>",
                                        "</fn></ae><N>1x X-BURGUER</N>",
                                        "</Linha_Simples>",
                                        "</fn></ce><N>*** CANCELAMENTO ***</N>",
                                        "</corte_total>",
                                    }));
    // The account label is the account type's word followed by the account number.
    QCOMPARE(accountLabel("M", 12), QString("MESA 12"));
    QCOMPARE(accountLabel("D", 310), QString("DELIVERY 310"));
    QCOMPARE(accountLabel("A", 311), QString("APLICATIVO 311"));
}

void PrintAgentTest::ticketsPerAccountAndPrinter()
{
    // The size "400G" is printed in parentheses after the product name, and the complement
    // inserted below for this line is listed under it.
    const qint64 picanha = line(12, "M", 1, 2, "N", "BEM PASSADA", 0, "400G");
    const qint64 beer = line(12, "M", 2, 3);
    // These two halves share pizza 9001 and become one item, "1/2 CALABRESA + 1/2 MUSSARELA".
    const qint64 half1 = line(12, "M", 3, 0.5, "N", {}, 9001, "GRANDE");
    const qint64 half2 = line(12, "M", 4, 0.5, "N", {}, 9001, "GRANDE");
    // Type C with the same number 12 is a different account, so it gets a kitchen ticket of its
    // own.
    const qint64 comanda = line(12, "C", 5, 1);
    // States O and P are left out of the first round, and P is still left out after O has been
    // released.
    const qint64 held = line(12, "M", 5, 1, "O");
    const qint64 never = line(12, "M", 5, 1, "P");
    t->db().exec("insert into cadcomplementoitens (codcompl, PkR000002, Pizza, valor) values (1, ?, 0, 3)",
                 {picanha});

    Rig rig(*t, agentSettings());
    rig.round();
    const QStringList kitchen = ticketsInFile(file("cozinha.txt"));
    const QStringList bar = ticketsInFile(file("bar.txt"));
    // One ticket per account and printer: table 12 and comanda 12 are different accounts.
    QCOMPARE(kitchen.size(), 2);
    QCOMPARE(bar.size(), 1);
    const QString table = kitchen.filter("MESA 12").value(0);
    QVERIFY2(table.contains("GARÇOM: ZECA"), qPrintable(table));
    QVERIFY(table.contains("2x PICANHA NA CHAPA (400G)\n   OBS: BEM PASSADA\n   + BACON\n"));
    QVERIFY(table.contains("1x PIZZA GRANDE: 1/2 CALABRESA + 1/2 MUSSARELA\n"));
    QVERIFY(!table.contains("X-BURGUER")); // held and never-printed lines of the same table
    QVERIFY(!table.contains("CERVEJA"));
    QVERIFY(kitchen.filter("COMANDA 12").value(0).contains("1x X-BURGUER"));
    QVERIFY(bar.at(0).contains("MESA 12") && bar.at(0).contains("3x CERVEJA LONG NECK"));
    // Printer 2 has 40 columns, so its rule line is 40 dashes.
    QVERIFY(bar.at(0).contains(QString(40, '-'))); // that printer's own width

    for (qint64 l : {picanha, beer, half1, half2, comanda})
        QCOMPARE(state(l), QString("S0"));
    QCOMPARE(state(held), QString("O0"));
    QCOMPARE(state(never), QString("P0"));
    // The queue row records the printer the ticket actually went to.
    QCOMPARE(t->db()
                 .first("select CodImpressora from imprimir where codigo = ?", {beer})
                 ->integer("CodImpressora"),
             2);

    // Released later, the held line comes out on its own; nothing already printed comes again.
    t->db().exec("update imprimir set impressao = 'N' where mesa = 12 and impressao = 'O'");
    rig.round();
    rig.round();
    const QStringList after = ticketsInFile(file("cozinha.txt"));
    QCOMPARE(after.size(), 3);
    QVERIFY(after.at(2).contains("1x X-BURGUER") && !after.at(2).contains("PICANHA"));
    QCOMPARE(ticketsInFile(file("bar.txt")).size(), 1);
    QCOMPARE(state(never), QString("P0"));
    // Three tickets on printer 1: MESA 12, COMANDA 12 and the released burger.
    QCOMPARE(rig.logCount("impresso na impressora 1"), 3);
}

void PrintAgentTest::printerChoice()
{
    Database& db = t->db();
    struct Case {
        const char* name;
        int productPrinter;
        int section;
        const char* expected; // the file it prints to, or the state it is left in
    };
    // A product's own printer wins over its section's. Section 3's printer 0 means nowhere (X). An
    // unknown printer code or a printer with no port leaves the line waiting (N).
    const Case cases[] = {
        {"its own printer before its section's", 2, 1, "bar.txt"},
        {"its section's printer", 0, 2, "bar.txt"},
        {"printer and section name none", 0, 3, "X"},
        {"a printer code that is not registered", 99, 1, "N"},
        {"a registered printer without a port", 3, 1, "N"},
    };
    std::vector<qint64> lines;
    // Codes start at 101 and each product is ordered on an account with the same number, so every
    // case gets a ticket of its own.
    int code = 100;
    for (const Case& c : cases) {
        db.exec("insert into cadprod (codprod, descricao, codsecao, codimpressora) values (?, ?, ?, ?)",
                {++code, QString::fromLatin1(c.name).toUpper(), c.section, c.productPrinter});
        lines.push_back(line(code, "M", code, 1));
    }
    Rig rig(*t, agentSettings());
    rig.round();
    // A second round shows that waiting lines are logged only once.
    rig.round();
    const QString bar = ticketsInFile(file("bar.txt")).join('\n');
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const QString expected = c.expected;
        const bool printed = bar.contains(QString::fromLatin1(c.name).toUpper());
        QVERIFY2(printed == expected.endsWith(".txt"), c.name);
        // Printed cases end as "S0"; the others are left in the state named by the case, with
        // cancelado 0.
        QCOMPARE(state(lines[i]), expected.endsWith(".txt") ? QString("S0") : expected + "0");
    }
    // The first case's section points at the kitchen, but its product's own printer sends it to
    // the bar.
    QVERIFY(ticketsInFile(file("cozinha.txt")).isEmpty());
    // A waiting entry is reported once, not on every round.
    QCOMPARE(rig.logCount("impressora 99 não está cadastrada"), 1);
    QCOMPARE(rig.logCount("impressora 3 não está cadastrada"), 1);

    // With a default printer, what prints nowhere goes there; waiting entries keep waiting.
    AgentSettings withDefault = agentSettings();
    withDefault.defaultPrinterPort = file("padrao.txt");
    // The first agent is dropped and its connection closed, so that the new Rig can become the
    // agent serving this database. QTRY repeats rounds until the server has let go.
    rig.agent.reset();
    rig.db->disconnect();
    Rig other(*t, withDefault);
    QTRY_VERIFY((other.round(), other.agent->serving()));
    // Product 6 is in section 3, which prints nowhere, so with a default port set it goes there,
    // recorded as `kDefaultPrinterCode`.
    const qint64 fee = line(50, "M", 6, 1);
    other.round();
    QVERIFY(ticketsInFile(file("padrao.txt")).value(0).contains("TAXA DE SERVIÇO"));
    QCOMPARE(state(fee), QString("S0"));
    QCOMPARE(db.first("select CodImpressora from imprimir where codigo = ?", {fee})->integer("CodImpressora"),
             kDefaultPrinterCode);
    // The line for unknown printer 99 still waits; the default printer takes only lines that have
    // no printer at all.
    QCOMPARE(state(lines[3]), QString("N0"));
    QCOMPARE(ticketsInFile(file("padrao.txt")).size(), 1);
}

void PrintAgentTest::cancellationGoesWhereTheOrderWent()
{
    const qint64 burger = line(7, "M", 5, 2);
    Rig rig(*t, agentSettings());
    rig.round();
    // The product moves to the bar's printer after the kitchen made it.
    t->db().exec("update cadprod set codimpressora = 2 where codprod = 5");
    // Cancelling a printed line sets its queue row back to N with cancelado 1, which the next
    // round turns into a cancellation ticket.
    t->db().exec("update r000002 set cancelado = 1 where codigo = ?", {burger});
    QCOMPARE(state(burger), QString("N1"));
    rig.round();
    const QStringList kitchen = ticketsInFile(file("cozinha.txt"));
    QCOMPARE(kitchen.size(), 2);
    QVERIFY(!kitchen.at(0).contains("CANCELAMENTO"));
    QVERIFY(kitchen.at(1).contains("*** CANCELAMENTO ***"));
    QVERIFY(kitchen.at(1).contains("MESA 7") && kitchen.at(1).contains("2x X-BURGUER"));
    QVERIFY(ticketsInFile(file("bar.txt")).isEmpty());
    QCOMPARE(state(burger), QString("S1"));
    // Once the row is "S1", a further round prints nothing.
    rig.round();
    QCOMPARE(ticketsInFile(file("cozinha.txt")).size(), 2);
}

void PrintAgentTest::cancellationOfAnItemNeverPrinted()
{
    Database& db = t->db();
    auto cancel = [&db](qint64 line) {
        db.exec("update r000002 set cancelado = 1 where codigo = ?", {line});
    };
    // Released and cancelled before the agent came round.
    const qint64 early = line(9, "M", 5, 1);
    cancel(early);
    // A default product, never meant to print.
    const qint64 never = line(9, "M", 1, 1, "P");
    cancel(never);
    // Printed, then cancelled: the bar hears of it.
    const qint64 beer = line(9, "M", 2, 1);
    Rig rig(*t, agentSettings());
    rig.round();
    cancel(beer);
    rig.round();
    rig.round();

    QVERIFY2(ticketsInFile(file("cozinha.txt")).isEmpty(), qPrintable(textOf(file("cozinha.txt"))));
    const QStringList bar = ticketsInFile(file("bar.txt"));
    QCOMPARE(bar.size(), 2);
    QVERIFY(bar.at(1).contains("CANCELAMENTO") && bar.at(1).contains("CERVEJA"));
    QCOMPARE(state(early), QString("X1"));
    QVERIFY2(!state(never).startsWith('N'), qPrintable(state(never))); // waits for nothing
    QCOMPARE(state(beer), QString("S1"));
    // The not-printed message is logged for the early line and, unless the P line stays "P1", for
    // that line too.
    QCOMPARE(rig.logCount("não impresso: o item não tinha sido impresso"), state(never) == "P1" ? 1 : 2);
}

void PrintAgentTest::changesBetweenPrintingAndMarking()
{
    const qint64 cancelled = line(3, "M", 1, 1);
    const qint64 deleted = line(3, "M", 5, 1);
    const qint64 kept = line(3, "M", 2, 1);
    Gate gate;
    Rig rig(*t, agentSettings());
    // Every port the agent opens is wrapped, so each ticket write blocks at the gate.
    rig.agent->setPortFactory([&gate](const QString& port, const QString& params, int timeoutMs) {
        return std::make_unique<GatedPort>(pos::openPort(port, params, timeoutMs), gate);
    });
    rig.agent->pollOnce();
    // Waits until both writes have started and so both tickets have been read from the queue, but
    // neither has gone out yet.
    QVERIFY(gate.writing.tryAcquire(2, 5000)); // the kitchen's ticket and the bar's
    // While the kitchen's ticket is on its way, one line is cancelled and another deleted.
    t->db().exec("update r000002 set cancelado = 1 where codigo = ?", {cancelled});
    t->db().exec("delete from r000002 where codigo = ?", {deleted});
    // More permits than writes, so every remaining write passes the gate.
    gate.go.release(10);
    rig.agent->waitForWrites();
    QCOMPARE(state(kept), QString("S0"));
    // The cancellation was not swallowed by the mark of the order it arrived behind, nor the
    // deleted line's, whose ticket the kitchen got.
    QCOMPARE(state(cancelled), QString("N1"));
    QCOMPARE(state(deleted), QString("N1"));

    // The next round prints one cancellation ticket for both lines: the deleted line's row is
    // still in the queue with cancelado 1.
    rig.round();
    const QStringList kitchen = ticketsInFile(file("cozinha.txt"));
    QCOMPARE(kitchen.size(), 2);
    QVERIFY(kitchen.at(0).contains("1x PICANHA NA CHAPA") && kitchen.at(0).contains("1x X-BURGUER"));
    QVERIFY(kitchen.at(1).contains("CANCELAMENTO") && kitchen.at(1).contains("PICANHA"));
    QVERIFY(kitchen.at(1).contains("X-BURGUER"));
    QCOMPARE(state(cancelled), QString("S1"));
    rig.round();
    QCOMPARE(ticketsInFile(file("cozinha.txt")).size(), 2);
    QCOMPARE(ticketsInFile(file("bar.txt")).size(), 1);
}

void PrintAgentTest::refusingPrinterIsRetriedWithBackOff()
{
    // A port where nobody listens yet.
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    const QString address = QStringLiteral("tcp://127.0.0.1:%1").arg(port);
    t->db().exec("update cadimpressoras set Impressora = ? where CodImpressora = 1", {address});
    const qint64 burger = line(8, "M", 5, 1);

    Rig rig(*t, agentSettings());
    QList<qint64> delays;
    // Each pass makes one failing attempt, checks that a second round at the same clock does not
    // try again, and then moves the clock to the end of the wait.
    for (int attempt = 0; attempt < 7; ++attempt) {
        rig.round();
        delays << rig.agent->retryDelayMs(address);
        rig.round(); // too early: the printer is left alone
        QCOMPARE(rig.logCount("falha: MESA 8"), attempt + 1);
        rig.clock += delays.last();
    }
    // The wait doubles from 2000 ms and stops at 60000: 32000 doubled would be 64000, which is
    // capped.
    QCOMPARE(delays, QList<qint64>({2000, 4000, 8000, 16000, 32000, 60000, 60000}));
    QCOMPARE(state(burger), QString("N0"));

    QTcpServer printer;
    // Listening again on the same port makes the next round connect.
    QVERIFY(printer.listen(QHostAddress::LocalHost, port));
    rig.round();
    QCOMPARE(state(burger), QString("S0"));
    QCOMPARE(rig.agent->retryDelayMs(address), 0);
    QCOMPARE(rig.logCount("voltou a imprimir"), 1);
    // The agent's connection waited in the listen backlog, so its write succeeded before the test
    // accepts it here.
    QVERIFY(printer.waitForNewConnection(2000));
    QTcpSocket* s = printer.nextPendingConnection();
    QByteArray received;
    // Reads until the agent disconnects or a second passes with nothing new.
    while (s->state() == QAbstractSocket::ConnectedState && s->waitForReadyRead(1000))
        received += s->readAll();
    received += s->readAll();
    const QStringList tickets = ticketsIn(received);
    QCOMPARE(tickets.size(), 1);
    QVERIFY(tickets.at(0).contains("MESA 8") && tickets.at(0).contains("1x X-BURGUER"));
    // Nothing comes a second time.
    rig.clock += 100000;
    rig.round();
    QVERIFY(!printer.waitForNewConnection(300));
}

void PrintAgentTest::printerReportsTroubleAroundTheTicket_data()
{
    QTest::addColumn<bool>("serial");
    QTest::addColumn<int>("before"); // what the printer says before the job
    QTest::addColumn<int>("after");  // and once it has cut the ticket
    QTest::addColumn<QString>("refusal");
    using P = TalkingPrinter;
    QTest::newRow("network, out of paper before the job")
        << false << int(P::PaperOut) << int(P::PaperOut) << "Impressora Sem Papel";
    QTest::newRow("network, paper ends with the ticket")
        << false << int(P::Ready) << int(P::PaperOut) << "Impressora Sem Papel";
    QTest::newRow("network, cover opened")
        << false << int(P::Ready) << int(P::CoverOpen) << "Impressora com Tampa Aberta";
    QTest::newRow("network, printer error")
        << false << int(P::Ready) << int(P::Failed) << "Impressora em Erro";
    QTest::newRow("serial, paper ends with the ticket")
        << true << int(P::Ready) << int(P::PaperOut) << "Impressora Sem Papel";
    // An empty refusal marks the case where a printer that never answers is expected to print
    // normally.
    QTest::newRow("network, never answers") << false << int(P::Mute) << int(P::Mute) << QString();
}

void PrintAgentTest::printerReportsTroubleAroundTheTicket()
{
    QFETCH(bool, serial);
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(QString, refusal);
    std::unique_ptr<PtyPair> cable;
    std::unique_ptr<TalkingPrinter> printer;
    if (serial) {
        // The agent opens the pty's near end as a serial port, and the talking printer serves the
        // far end.
        cable = std::make_unique<PtyPair>("impressora", "cabo");
        QVERIFY2(cable->error().isEmpty(), qPrintable(cable->error()));
        printer = std::make_unique<TalkingPrinter>(*cable, TalkingPrinter::Status(before),
                                                   TalkingPrinter::Status(after));
    } else {
        printer =
            std::make_unique<TalkingPrinter>(TalkingPrinter::Status(before), TalkingPrinter::Status(after));
    }
    t->db().exec("update cadimpressoras set Impressora = ? where CodImpressora = 1", {printer->address()});
    const qint64 burger = line(8, "M", 5, 1);
    Rig rig(*t, agentSettings());
    rig.round();
    const QStringList first = ticketsIn(printer->paper());
    if (refusal.isEmpty()) {
        // Silence is no refusal: many printers never answer and print fine.
        QCOMPARE(first.size(), 1);
        QCOMPARE(state(burger), QString("S0"));
        return;
    }
    // Whether the ticket went out or not, it waits, and the log says why.
    QCOMPARE(first.size(), before == after ? 0 : 1);
    QCOMPARE(state(burger), QString("N0"));
    QVERIFY2(rig.logCount("falha: MESA 8 (1 item) na impressora 1") == 1 && rig.logCount(refusal) == 1,
             qPrintable(rig.logged.join('\n')));
    // A failure started the first retry wait of 2000 ms.
    QCOMPARE(rig.agent->retryDelayMs(printer->address()), 2000);

    // Put right, the printer gets the ticket again, flagged when part of it may be on paper.
    printer->set(TalkingPrinter::Ready, TalkingPrinter::Ready);
    rig.clock += 2000;
    rig.round();
    QCOMPARE(state(burger), QString("S0"));
    const QStringList all = ticketsIn(printer->paper());
    QCOMPARE(all.size(), first.size() + 1);
    QVERIFY(all.last().contains("1x X-BURGUER"));
    // The retried ticket is flagged as a reprint only when the first attempt put a ticket on
    // paper.
    QCOMPARE(all.last().contains("(REIMPRESS"), !first.isEmpty());
    // After the mark, a further round sends nothing new.
    rig.round();
    QCOMPARE(ticketsIn(printer->paper()).size(), all.size());
}

void PrintAgentTest::stalledPrinterDoesNotHoldTheOthers()
{
    NetPrinter stalled;
    stalled.pause();
    t->db().exec("update cadimpressoras set Impressora = ? where CodImpressora = 1", {stalled.address()});
    // Some megabytes of one account's ticket: more than the network buffers between the two hold.
    const int big = 20000;
    t->db().exec(
        QStringLiteral(
            "insert into imprimir (CodProd, mesa, Tipo, garcon, impressao, qtde, obs, codigo)"
            " select 5, 20, 'M', 'ZECA', 'N', 1, concat('ITEM ', seq, ' ', repeat('OBSERVACAO ', 8)),"
            " 0 from seq_1_to_%1")
            .arg(big));
    const qint64 beer = line(21, "M", 2, 1);

    AgentSettings settings = agentSettings();
    // Long enough that both bar tickets are through while the kitchen write is still stuck, even
    // on a loaded machine with sanitizers.
    settings.writeTimeoutMs = 6000;
    // This printer never answers the status question, and with its tiny receive buffer the
    // question's few bytes ahead of the ticket leave its window nearly shut: the retry would crawl.
    settings.askStatus = false;
    Rig rig(*t, settings);
    // `pollOnce` starts writes without waiting for them, so the test keeps control while the
    // kitchen's write is stuck.
    rig.agent->pollOnce();
    // The bar prints, and keeps printing new tickets, while the kitchen's printer takes nothing.
    QTRY_COMPARE_WITH_TIMEOUT(state(beer), QString("S0"), 2500);
    const qint64 beer2 = line(22, "M", 2, 1);
    rig.agent->pollOnce();
    QTRY_COMPARE_WITH_TIMEOUT(state(beer2), QString("S0"), 2500);
    // The kitchen printer's write is still running after both bar tickets have been marked.
    QVERIFY2(rig.agent->writing(stalled.address()), qPrintable(rig.logged.join('\n')));
    QCOMPARE(ticketsInFile(file("bar.txt")).size(), 2);

    // Returns once the stuck write gives up after `writeTimeoutMs`.
    rig.agent->waitForWrites();
    QCOMPARE(rig.logCount("Tempo esgotado"), 1);
    const auto waiting = [this] {
        return t->db()
            .first("select count(*) n from imprimir where mesa = 20 and impressao = 'N'")
            ->integer("n");
    };
    // The failed ticket left all of its rows waiting, none of them marked.
    QCOMPARE(waiting(), big);
    QCOMPARE(rig.agent->retryDelayMs(stalled.address()), 2000);

    // The printer comes back: the whole ticket once more, flagged, and marked once.
    stalled.resume();
    rig.clock += 2000;
    rig.agent->pollOnce();
    // With no argument `writing` means any write, so this waits until the whole retry has been
    // sent.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.agent->writing(), 20000);
    QCOMPARE(waiting(), 0);
    const QByteArray cut("\x1dV\x00", 3);
    // Earlier connections may hold part of the timed-out ticket; the last one must end with the
    // cut.
    QTRY_VERIFY(!stalled.connections.isEmpty() && stalled.connections.last().endsWith(cut));
    const QStringList tickets = ticketsIn(stalled.connections.last());
    QCOMPARE(tickets.size(), 1);
    QVERIFY(tickets.at(0).contains("MESA 20") && tickets.at(0).contains("(REIMPRESS"));
    // All rows come as one reprinted ticket, each item exactly once.
    QCOMPARE(tickets.at(0).count("1x X-BURGUER"), big);
    rig.round();
    QCOMPARE(ticketsInFile(file("bar.txt")).size(), 2);
}

void PrintAgentTest::databaseLostAroundAPrint()
{
    const qint64 first = line(30, "M", 5, 1);
    Gate gate;
    Rig rig(*t, agentSettings());
    rig.agent->setPortFactory([&gate](const QString& port, const QString& params, int timeoutMs) {
        return std::make_unique<GatedPort>(pos::openPort(port, params, timeoutMs), gate);
    });
    rig.agent->pollOnce();
    // Only the kitchen ticket is queued, so one write is enough to know that printing has begun.
    QVERIFY(gate.writing.tryAcquire(1, 5000));
    // The agent's connection dies while the kitchen prints: the ticket is out but cannot be marked.
    TestDatabase::admin().exec("kill ?", {rig.db->connectionId()});
    gate.go.release(100);
    rig.agent->waitForWrites();
    QCOMPARE(state(first), QString("N0"));
    QCOMPARE(rig.logCount("sem conexão com o banco de dados"), 1);

    // Connected again, the mark comes first and the ticket is not printed a second time.
    const qint64 second = line(31, "M", 5, 1);
    rig.round();
    rig.round();
    QCOMPARE(state(first), QString("S0"));
    QCOMPARE(state(second), QString("S0"));
    // Reconnection is logged once, however many rounds follow.
    QCOMPARE(rig.logCount("restabelecida"), 1);
    const QStringList kitchen = ticketsInFile(file("cozinha.txt"));
    QCOMPARE(kitchen.size(), 2);
    QVERIFY(kitchen.at(0).contains("MESA 30") && kitchen.at(1).contains("MESA 31"));
}

void PrintAgentTest::oneAgentPerDatabase()
{
    Rig first(*t, agentSettings());
    Rig second(*t, agentSettings());
    // The first agent serves from its first round on; the burger is queued only after that round,
    // so it stays unprinted while only the second agent runs.
    first.round();
    const qint64 burger = line(40, "M", 5, 1);
    second.round();
    QVERIFY(first.agent->serving());
    QVERIFY(!second.agent->serving());
    QCOMPARE(state(burger), QString("N0"));
    QCOMPARE(second.logCount("outro agente de impressão já atende"), 1);

    // The first one's connection goes away: the second takes the queue over.
    first.agent.reset();
    first.db->disconnect();
    // The server lets go of the first agent's lock only after its session ends, so the round is
    // repeated until the second agent serves.
    QTRY_VERIFY((second.round(), second.agent->serving())); // the server lets go of the lock shortly

    QCOMPARE(state(burger), QString("S0"));
    QCOMPARE(ticketsInFile(file("cozinha.txt")).size(), 1);
}

void PrintAgentTest::onlyWhatAPrinterCanBeIsAPort()
{
    QTemporaryDir outside;
    // The links point out of the folder, at a system file, and at a file that does not exist, to
    // check that links are followed before a path is accepted.
    QVERIFY(QDir(dir->path()).mkdir("sub"));
    QVERIFY(QFile::link(outside.path(), file("fora")));
    QVERIFY(QFile::link("/etc/passwd", file("senhas")));
    QVERIFY(QFile::link(outside.filePath("novo.txt"), file("pendurado.txt")));
    // Accepted file ports come back in canonical form, so the expected paths are built from the
    // resolved folder.
    const QString folder = QFileInfo(dir->path()).canonicalFilePath();
    const PrinterPorts ports(dir->path());
    struct Case {
        QString port;
        QString opens; // empty: refused
    };
    // Accepted: network and serial names, two device paths, a bare name, and files inside the
    // folder. Refused: `..` segments, links that leave the folder or dangle, missing subfolders,
    // paths outside, other device paths, serial paths, relative paths with slashes, LPT1, "-o" and
    // the empty string.
    const Case cases[] = {
        {"tcp://192.168.0.50:9100", "tcp://192.168.0.50:9100"},
        {"serial:ttyUSB0", "serial:ttyUSB0"},
        {"/dev/ttyS0", "/dev/ttyS0"},
        {"/dev/usb/lp0", "/dev/usb/lp0"},
        {"COZINHA", "COZINHA"},
        {file("cozinha.txt"), folder + "/cozinha.txt"},
        {file("sub/bar.txt"), folder + "/sub/bar.txt"},
        {file("sub/../cozinha.txt"), {}},
        {file("../x.txt"), {}},
        {file("fora/x.txt"), {}},
        {file("senhas"), {}},
        {file("pendurado.txt"), {}},
        {file("nenhuma/x.txt"), {}},
        {outside.filePath("x.txt"), {}},
        {"/dev/../etc/x", {}},
        {"/dev/shm/x", {}},
        {"/dev/null", {}},
        {"serial:/etc/passwd", {}},
        {"serial:../etc/x", {}},
        {"cozinha/x.txt", {}},
        {"LPT1", {}},
        {"-o", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const PrinterPorts::Check got = ports.check(c.port);
        // On a mismatch, the refusal reason is printed with the port.
        QVERIFY2(got.accepted() != c.opens.isEmpty(), qPrintable(c.port + ": " + got.refusal));
        QCOMPARE(got.open, c.opens);
    }
    // With no folder set, no file is a port.
    QVERIFY(!PrinterPorts().check(file("cozinha.txt")).accepted());
    QVERIFY(!PrinterPorts(file("nenhuma")).check(file("nenhuma/x.txt")).accepted());
}

void PrintAgentTest::refusedPortsCreateNothingAndTheirTicketsWait()
{
    QTemporaryDir outside;
    // One link dangles outside and one points at an existing empty file outside, to check that
    // nothing is created or written through a link.
    QVERIFY(QFile::link(outside.filePath("pendurado.txt"), file("pendurado.txt")));
    {
        QFile existing(outside.filePath("existente.txt"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::link(outside.filePath("existente.txt"), file("existente.txt")));
    const QString outsideName = QFileInfo(outside.path()).fileName();
    // The ports reach outside directly, by climbing out with `..`, through the two links, and with
    // a bare LPT name.
    const QStringList ports = {
        outside.filePath("direto.txt"),
        file("../" + outsideName + "/subindo.txt"),
        file("pendurado.txt"),
        file("existente.txt"),
        "LPT7",
    };
    Database& db = t->db();
    std::vector<qint64> lines;
    for (int i = 0; i < ports.size(); ++i) {
        // Printer, product and account numbers follow `i`, so each refused port holds exactly one
        // ticket.
        db.exec("insert into cadimpressoras (CodImpressora, Impressora, QtColunasImpressao) values (?, ?, 0)",
                {20 + i, ports[i]});
        db.exec("insert into cadprod (codprod, descricao, codsecao, codimpressora) values (?, 'PRATO', 1, ?)",
                {20 + i, 20 + i});
        lines.push_back(line(80 + i, "M", 20 + i, 1));
    }
    const qint64 beer = line(90, "M", 2, 1);

    Rig rig(*t, agentSettings());
    rig.round();
    rig.round();
    // A bare name that was opened as a file would land in the working directory, so that is where
    // its absence is checked. Any such file is removed so the run leaves nothing behind.
    const QString lpt = QDir::current().filePath("LPT7");
    const bool lptCreated = QFile::exists(lpt);
    QFile::remove(lpt);
    // The outside folder still holds only the file that was there before, still empty.
    QCOMPARE(QDir(outside.path()).entryList(QDir::Files), QStringList({"existente.txt"}));
    QCOMPARE(QFileInfo(outside.filePath("existente.txt")).size(), 0);
    QVERIFY(!lptCreated);
    for (int i = 0; i < ports.size(); ++i) {
        QCOMPARE(state(lines[i]), QString("N0"));
        // Two rounds, but each refusal is logged only once.
        QCOMPARE(rig.logCount("porta de impressora recusada: " + ports[i]), 1);
    }
    // A port inside the folder prints as before, beside the refused ones.
    QCOMPARE(state(beer), QString("S0"));
    QCOMPARE(ticketsInFile(file("bar.txt")).size(), 1);

    // Put right in the register, the waiting tickets go out.
    db.exec("update cadimpressoras set Impressora = ? where CodImpressora = 20", {file("cozinha.txt")});
    rig.round();
    QCOMPARE(state(lines[0]), QString("S0"));
    QVERIFY(ticketsInFile(file("cozinha.txt")).value(0).contains("MESA 80"));
}

void PrintAgentTest::configuration()
{
    const QString ini = file("veltro-print-agent.ini");
    {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Some values are invalid on purpose: a non-number, a maximum wait below the first wait,
        // and a status timeout below the lowest allowed value.
        f.write("[Agente]\nIntervaloMs=250\nPaginaDeCodigo=pc860\nColunas=42\nImpressoraPadrao=tcp://"
                "10.0.0.9:9100\n"
                "ArqLog=agente.log\nTempoEscritaMs=abc\nEsperaInicialMs=500\nEsperaMaximaMs=100\nCortarPapel="
                "0\nTamanhoMaximoLogKB=64\nArqPendentes=/var/tmp/fila.pendentes\nConsultarEstado=0\n"
                "TempoEstadoMs=10\nPastaArquivos=/srv/tickets\n");
    }
    const AgentSettings s = AgentSettings::load(ini);
    QCOMPARE(s.pollIntervalMs, 250);
    QCOMPARE(s.codePage, pos::CodePage::CP860);
    QCOMPARE(s.defaultColumns, 42);
    QCOMPARE(s.defaultPrinterPort, QString("tcp://10.0.0.9:9100"));
    QCOMPARE(s.logFile, QString("agente.log"));
    QCOMPARE(s.fileFolder, QString("/srv/tickets"));
    QCOMPARE(s.writeTimeoutMs, AgentSettings().writeTimeoutMs); // not a number: the default
    QCOMPARE(s.retryFirstMs, 500);
    QCOMPARE(s.retryMaxMs, AgentSettings().retryMaxMs); // below the first wait: the default
    QVERIFY(!s.cutPaper);
    QCOMPARE(s.logMaxKB, 64);
    QCOMPARE(s.pendingFile, QString("/var/tmp/fila.pendentes"));
    QVERIFY(!s.askStatus);
    QCOMPARE(s.statusTimeoutMs, AgentSettings().statusTimeoutMs); // below the shortest: the default
    // Without an ini file the settings keep their defaults, here code page CP850.
    QCOMPARE(AgentSettings::load(file("missing.ini")).codePage, pos::CodePage::CP850);
    QVERIFY(codePageFrom("2") == pos::CodePage::CP850);
    QVERIFY(codePageFrom("1252") == pos::CodePage::CP1252);
    QVERIFY(!codePageFrom("klingon"));

    // The database is found the way the program finds it.
    Database db(QStringLiteral("agent-config"));
    AgentDatabase connection(db);
    const ConfigLocations nowhere(file("empty"), QString());
    // With no configuration file in the place searched, no connection is tried.
    QCOMPARE(connection.configure(nowhere, Credentials()), AgentDatabase::Result::NoConfigFile);
    t->writeConfig(dir->path());
    const ConfigLocations here(dir->path(), QString());
    QCOMPARE(connection.configure(here, Credentials::load(here)), AgentDatabase::Result::Connected);
    // After the test writes its configuration, the connection reaches the test's own database.
    QCOMPARE(db.databaseName(), t->name());
}

void PrintAgentTest::logIsCapped()
{
    const QString path = file("agente.log");
    {
        // About 25 KB of lines into a 4096-byte cap, so the file is rotated many times.
        AgentLog log(path, 4096);
        log.setEcho(false);
        for (int i = 0; i < 500; ++i)
            log.write(QStringLiteral("linha %1 ").arg(i) + QString(40, 'x'));
    }
    QVERIFY(QFileInfo(path).size() <= 4096);
    // Only one older file is kept, and it was filled close to the cap before rotation.
    QVERIFY(QFileInfo(path + ".1").size() <= 4096);
    QVERIFY(QFileInfo(path + ".1").size() > 3000);
    QVERIFY(!QFile::exists(path + ".2"));
    // The newest lines are in the file, the ones just before them in the older one.
    const QStringList now = textOf(path).split('\n', Qt::SkipEmptyParts);
    QVERIFY(now.last().contains("linha 499 "));
    // The fourth space-separated field is the line number, so each logged line starts with two
    // fields before "linha".
    const int firstNow = now.first().section(' ', 3, 3).toInt();
    // The older file ends where the current one begins: it holds the line just before the current
    // file's first line.
    QVERIFY(textOf(path + ".1").contains(QStringLiteral("linha %1 ").arg(firstNow - 1)));
}

void PrintAgentTest::executableStopsOnSigterm()
{
    // The real program, copied beside its own configuration.
    QTemporaryDir home;
    const QString exe = home.filePath("veltro-print-agent");
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/veltro-print-agent", exe));
    t->writeConfig(home.path());
    {
        QFile f(home.filePath("veltro-print-agent.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Agente]\nIntervaloMs=100\nArqLog=agente.log\nPastaArquivos=" + dir->path().toUtf8() + "\n");
    }
    const qint64 burger = line(60, "B", 5, 1);
    QProcess agent;
    agent.start(exe, {});
    QVERIFY(agent.waitForStarted());
    // QTRY keeps the event loop running while the program prints and marks the line.
    QTRY_COMPARE_WITH_TIMEOUT(state(burger), QString("S0"), 10000);
    // On Unix `terminate` sends SIGTERM; the program must finish its work, log that it stopped,
    // and exit with code 0.
    agent.terminate();
    QVERIFY(agent.waitForFinished(5000));
    QCOMPARE(agent.exitStatus(), QProcess::NormalExit);
    QCOMPARE(agent.exitCode(), 0);
    QFile log(home.filePath("agente.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY2(text.contains("BALCÃO 60 (1 item) impresso na impressora 1"), qPrintable(text));
    QVERIFY(text.contains("agente parado"));
    QVERIFY(ticketsInFile(file("cozinha.txt")).value(0).contains("BALC"));
}

void PrintAgentTest::restartPrintsNothingTwice_data()
{
    // The first two rows stop the program after the ticket is fully on paper; the third stops it
    // partway through sending.
    QTest::addColumn<bool>("databaseAway"); // while the ticket goes out, so it cannot be marked
    QTest::addColumn<bool>("kill");         // else a clean stop
    QTest::addColumn<bool>("cutOff");       // while the printer was still taking the ticket
    QTest::newRow("killed between printing and marking") << true << true << false;
    QTest::newRow("stopped while the database is away") << true << false << false;
    QTest::newRow("killed while the ticket was being sent") << false << true << true;
}

void PrintAgentTest::restartPrintsNothingTwice()
{
    QFETCH(bool, databaseAway);
    QFETCH(bool, kill);
    QFETCH(bool, cutOff);
    // The real program beside its own configuration, reaching the database through a way the
    // test can cut; its printer a serial one that takes a long ticket only as the test reads it.
    QTemporaryDir home;
    const QString exe = home.filePath("veltro-print-agent");
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/veltro-print-agent", exe));
    DbProxy proxy;
    const TestServer ts = TestServer::fromEnvironment();
    auto write = [&home](const char* name, const QByteArray& text) {
        QFile f(home.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // The program finds the database through these files; the port is the proxy's, so cutting the
    // proxy cuts the program off.
    write("sys.txt", "127.0.0.1\n");
    write("banco.txt", t->name().toUtf8() + "\n");
    write("conexao.ini",
          "[Conexao]\nPorta=" + QByteArray::number(proxy.port()) + "\nSenha1=" + ts.password.toUtf8() + "\n");
    // A two-minute write timeout lets the agent wait for the slow serial reader instead of
    // failing.
    write("veltro-print-agent.ini",
          "[Agente]\nIntervaloMs=100\nArqLog=agente.log\nTempoEscritaMs=120000\nTempoEstadoMs=200\n"
          "PastaArquivos=" +
              dir->path().toUtf8() + "\n");
    PtyPair cable("impressora", "cabo");
    QVERIFY2(cable.error().isEmpty(), qPrintable(cable.error()));
    t->db().exec("update cadimpressoras set Impressora = ? where CodImpressora = 1",
                 {QStringLiteral("serial:") + cable.port()});
    // Three thousand items are more than the pty holds, so the agent's write blocks until the test
    // reads.
    const int items = 3000;
    t->db().exec(
        QStringLiteral("insert into imprimir (CodProd, mesa, Tipo, garcon, impressao, qtde, obs, codigo)"
                       " select 5, 70, 'M', 'ZECA', 'N', 1, concat('ITEM ', seq, ' ', repeat('OBS ', 10)),"
                       " 0 from seq_1_to_%1")
            .arg(items));
    const auto waiting = [this] {
        return t->db()
            .first("select count(*) n from imprimir where mesa = 70 and impressao = 'N'")
            ->integer("n");
    };
    const QString log = home.filePath("agente.log");
    const QByteArray cut("\x1dV\x00", 3);
    QByteArray paper;

    QProcess agent;
    agent.start(exe, {});
    QVERIFY(agent.waitForStarted());
    // The printer has taken what its cable holds, and the agent waits to send the rest.
    QTRY_VERIFY_WITH_TIMEOUT(waitingBytes(cable.far()) > 2048, 20000);
    if (databaseAway) proxy.cut();
    if (!cutOff) {
        // Each pass reads the cable until the cut arrives, then waits for the log to report the
        // ticket printed, which happens with or without the database.
        QTRY_VERIFY_WITH_TIMEOUT((paper += drain(cable.far()), paper.contains(cut)), 20000);
        QTRY_VERIFY2_WITH_TIMEOUT(textOf(log).contains("MESA 70 (3000 itens) impresso na impressora 1"),
                                  qPrintable(textOf(log)), 20000);
    } else {
        // Here the program is stopped while it is still sending, before the cut.
        QTest::qWait(300);
    }
    if (kill)
        agent.kill();
    else
        agent.terminate();
    QTRY_COMPARE_WITH_TIMEOUT(agent.state(), QProcess::NotRunning, 10000);
    // No run marked anything: either the database was away, or the ticket never finished.
    QCOMPARE(waiting(), items); // nothing was marked
    // Listens again on the same port, so the restarted program finds the database.
    if (databaseAway) proxy.mend();

    agent.start(exe, {});
    QVERIFY(agent.waitForStarted());
    // Keeps reading the cable while waiting, so the restarted agent is not blocked by a full
    // cable.
    QTRY_COMPARE_WITH_TIMEOUT((paper += drain(cable.far()), waiting()), 0, 30000);
    // One more second catches any bytes sent after the last mark.
    QTest::qWait(1000);
    paper = withoutStatusRequests(paper + drain(cable.far()));
    agent.terminate();
    QTRY_COMPARE_WITH_TIMEOUT(agent.state(), QProcess::NotRunning, 10000);

    const QString text = QString::fromUtf8(paper);
    if (cutOff) {
        // Sent again whole, under a header saying that part of it may be on paper already.
        QCOMPARE(paper.count(cut), 1);
        const qsizetype again = text.indexOf("(REIMPRESS");
        QVERIFY2(again >= 0, qPrintable(textOf(log)));
        QCOMPARE(text.mid(again).count("1x X-BURGUER"), items);
    } else {
        // Exactly one ticket's worth of items: the restart marked what the first run had printed
        // instead of printing it again.
        QCOMPARE(paper.count(cut), 1);
        QCOMPARE(text.count("1x X-BURGUER"), items);
        QVERIFY2(textOf(log).contains("3000 item(ns) impresso(s) a marcar"), qPrintable(textOf(log)));
    }
}

void PrintAgentTest::pendingFileIsReadWithCare_data()
{
    QTest::addColumn<QString>("database"); // whose file it is; empty: this one's
    QTest::addColumn<QString>("record");   // %1 the queue row, %2 its line
    QTest::addColumn<bool>("taken");       // as printed by the last run
    // A complete record counts as printed. The same record without its trailing " ." and newline
    // does not, nor does one under another database's header, nor one whose row now holds another
    // line.
    QTest::newRow("printed by the last run") << QString() << "I 1 %1:%2:0 .\n" << true;
    QTest::newRow("cut short as the agent died") << QString() << "I 1 %1:%2:0" << false;
    QTest::newRow("another database's") << "127.0.0.1:3306/outro"
                                        << "I 1 %1:%2:0 .\n"
                                        << false;
    QTest::newRow("the row now holds another line") << QString() << "I 1 %1:999999:0 .\n" << false;
}

void PrintAgentTest::pendingFileIsReadWithCare()
{
    QFETCH(QString, database);
    QFETCH(QString, record);
    QFETCH(bool, taken);
    const qint64 burger = line(11, "M", 5, 1);
    // The record names the queue row's id together with its line, so a record for a row that now
    // holds another line is not applied.
    const qint64 id = t->db().first("select id from imprimir where codigo = ?", {burger})->integer("id");
    const TestServer ts = TestServer::fromEnvironment();
    const QString ours = QStringLiteral("%1:%2/%3").arg(ts.host).arg(ts.port).arg(t->name());
    // The header names the database the record belongs to, as host:port/name.
    const QString header = "# veltro-print-agent pendentes " + (database.isEmpty() ? ours : database) + "\n";
    const QString path = file("agente.pendentes");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write((header +
                 QString(record).replace("%1", QString::number(id)).replace("%2", QString::number(burger)))
                    .toUtf8());
    }
    AgentSettings settings = agentSettings();
    settings.pendingFile = path;
    Rig rig(*t, settings);
    rig.round();
    // Either the record marks the row, or the agent prints it in this round; both end as "S0".
    QCOMPARE(state(burger), QString("S0"));
    QCOMPARE(ticketsInFile(file("cozinha.txt")).size(), taken ? 0 : 1);
    if (!database.isEmpty()) {
        // Kept for a person to look at, not applied and not lost.
        QVERIFY(rig.logCount("eram de outro banco de dados") == 1);
        // A record from another database is moved to a file beside the pending file, with its
        // header kept.
        const QStringList aside = QDir(dir->path()).entryList({"agente.pendentes.*"});
        QCOMPARE(aside.size(), 1);
        QVERIFY(textOf(dir->filePath(aside.first())).startsWith(header));
    }
    // Nothing pending: the file is back to its header.
    QCOMPARE(textOf(path), "# veltro-print-agent pendentes " + ours + "\n");
}

// Runs the tests under a QCoreApplication, whose event loop the QTRY macros and the socket helpers
// need.
QTEST_GUILESS_MAIN(PrintAgentTest)
#include "tst_print_agent.moc"
