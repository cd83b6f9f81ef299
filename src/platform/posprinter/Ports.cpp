/*
 * Turns a printer port name into a Port object that writes bytes to a file or device node, a raw
 * TCP socket, a serial line or a system print queue through lp. portKind classifies the trimmed
 * name, and openPort builds the matching object without opening it. Each write calls open() first,
 * so a port that a failed job left closed opens again on the next job. Errors become PrinterError
 * with the message the user reads. A failed or timed-out write closes the file, device or TCP
 * port; the serial port instead drops its pending output.
 */
#include "platform/posprinter/PosPrinter.h"

#include <algorithm>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace vb::pos {

namespace {
constexpr int DefaultTcpPort = 9100;

QString cannotOpen(const QString& name, const QString& why)
{
    return QStringLiteral("Não foi possível abrir a porta %1: %2").arg(name, why);
}
QString sendFailed(const QString& name, const QString& why)
{
    return QStringLiteral("Falha ao enviar para a impressora em %1: %2").arg(name, why);
}
QString timedOut(const QString& name)
{
    return QStringLiteral("Tempo esgotado ao enviar para a impressora em %1").arg(name);
}

bool startsWith(const QString& s, const char* prefix)
{
    return s.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// ---------------------------------------------------------------------------------------------
// Serial parameters

struct SerialParams {
    // Defaults that stand for any key the text leaves out; serialParamsText prints them back, so
    // an empty text normalises to the full default line.
    int baud = 9600;
    int dataBits = 8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    enum class Handshake { None, XonXoff, RtsCts, DtrDsr } handshake = Handshake::None;
};

// Splits on runs of commas, semicolons and blanks; each part must be key=value with a non-empty
// key, and unknown keys or values throw, naming the part and the whole text. A repeated key keeps
// its last value. Example: "Baud=19200; parity=E" gives baud 19200 and EvenParity, with 8 data
// bits, one stop bit and no handshake.
SerialParams parseSerialParams(const QString& text)
{
    SerialParams p;
    auto bad = [&text](const QString& part) {
        return PrinterError(QStringLiteral("Parâmetros da porta serial inválidos (%1): %2").arg(part, text));
    };
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    for (const QString& part : text.split(separators, Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        // eq <= 0 rejects both a part without '=' and one starting with it, such as "=9600".
        if (eq <= 0) throw bad(part);
        const QString key = part.left(eq).trimmed().toLower();
        const QString value = part.mid(eq + 1).trimmed().toLower();
        bool ok = false;
        if (key == QLatin1String("baud")) {
            p.baud = value.toInt(&ok);
            if (!ok || p.baud <= 0) throw bad(part);
        } else if (key == QLatin1String("data")) {
            p.dataBits = value.toInt(&ok);
            if (!ok || p.dataBits < 5 || p.dataBits > 8) throw bad(part);
        } else if (key == QLatin1String("parity")) {
            // Full names and one-letter forms; the value was already lower-cased, so "E" and
            // "Even" both match.
            static const std::pair<const char*, QSerialPort::Parity> names[] = {
                {"none", QSerialPort::NoParity},     {"n", QSerialPort::NoParity},
                {"odd", QSerialPort::OddParity},     {"o", QSerialPort::OddParity},
                {"even", QSerialPort::EvenParity},   {"e", QSerialPort::EvenParity},
                {"mark", QSerialPort::MarkParity},   {"m", QSerialPort::MarkParity},
                {"space", QSerialPort::SpaceParity}, {"s", QSerialPort::SpaceParity}};
            // Names are unique, so at most one entry matches and no break is needed.
            for (const auto& [name, parity] : names)
                if (value == QLatin1String(name)) {
                    p.parity = parity;
                    ok = true;
                }
            if (!ok) throw bad(part);
        } else if (key == QLatin1String("stop")) {
            if (value == QLatin1String("1"))
                p.stopBits = QSerialPort::OneStop;
            else if (value == QLatin1String("1.5") || value == QLatin1String("1,5"))
                p.stopBits = QSerialPort::OneAndHalfStop;
            else if (value == QLatin1String("2"))
                p.stopBits = QSerialPort::TwoStop;
            else
                throw bad(part);
        } else if (key == QLatin1String("handshake")) {
            if (value == QLatin1String("none"))
                p.handshake = SerialParams::Handshake::None;
            else if (value == QLatin1String("xonxoff"))
                p.handshake = SerialParams::Handshake::XonXoff;
            else if (value == QLatin1String("rtscts"))
                p.handshake = SerialParams::Handshake::RtsCts;
            else if (value == QLatin1String("dtrdsr"))
                p.handshake = SerialParams::Handshake::DtrDsr;
            else
                throw bad(part);
        } else {
            throw bad(part);
        }
    }
    return p;
}

// The inverse of parseSerialParams: every key is written, so two texts that mean the same settings
// normalise to the same string.
QString serialParamsText(const SerialParams& p)
{
    QString parity;
    switch (p.parity) {
    case QSerialPort::OddParity:
        parity = QStringLiteral("odd");
        break;
    case QSerialPort::EvenParity:
        parity = QStringLiteral("even");
        break;
    case QSerialPort::MarkParity:
        parity = QStringLiteral("mark");
        break;
    case QSerialPort::SpaceParity:
        parity = QStringLiteral("space");
        break;
    // NoParity, and any value outside the four named ones, print as "none".
    default:
        parity = QStringLiteral("none");
    }
    const QString stop = p.stopBits == QSerialPort::TwoStop          ? QStringLiteral("2")
                         : p.stopBits == QSerialPort::OneAndHalfStop ? QStringLiteral("1.5")
                                                                     : QStringLiteral("1");
    // Indexed by the enum's integer value, so this order must follow the declaration order of
    // SerialParams::Handshake.
    static const char* const handshakes[] = {"none", "xonxoff", "rtscts", "dtrdsr"};
    return QStringLiteral("baud=%1 data=%2 parity=%3 stop=%4 handshake=%5")
        .arg(p.baud)
        .arg(p.dataBits)
        .arg(parity, stop, QLatin1String(handshakes[int(p.handshake)]));
}

// ---------------------------------------------------------------------------------------------

// A file or a device node. A regular file is appended to, so a person can watch the tickets
// arrive; a device (a USB printer's /dev/usb/lp0) must already exist: creating a plain file
// in its place would swallow every ticket while the printer is unplugged.
// Files and system queues carry nothing back from the printer.
class WriteOnlyPort : public Port {
public:
    // Returns nothing at once; the time-out is never waited on.
    QByteArray read(int) override { return {}; }
    bool canReadStatus() const override { return false; }
    bool isSerial() const override { return false; }
};

// Holds either a raw descriptor (a device on Unix) or a QFile, never both, since open() returns
// right after setting the descriptor; isOpen and close look at both.
class FilePort final : public WriteOnlyPort {
public:
    explicit FilePort(QString path)
        : m_path(std::move(path))
    {}
    ~FilePort() override { close(); }

    void open() override
    {
        if (isOpen()) return;
        const QFileInfo info(m_path);
        // Any path under /dev/ counts as a device even when it is missing, so opening fails
        // instead of creating a file; an existing path that is not a regular file counts too.
        // Example: "/dev/usb/lp0" is a device, a missing "tickets.txt" is a regular file and is
        // created.
        const bool device = m_path.startsWith(QLatin1String("/dev/")) || (info.exists() && !info.isFile());
#ifdef Q_OS_UNIX
        if (device) {
            // Without O_NONBLOCK a printer that stops taking data would hang the program.
            m_fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
            if (m_fd < 0)
                throw PrinterError(cannotOpen(m_path, QString::fromLocal8Bit(std::strerror(errno))));
            return;
        }
#endif
        // Where no raw descriptor is used, a device still opens with ExistingOnly, so a missing
        // one fails rather than being created.
        m_file.setFileName(m_path);
        const QIODevice::OpenMode mode = device ? QIODevice::WriteOnly | QIODevice::ExistingOnly
                                                : QIODevice::WriteOnly | QIODevice::Append;
        if (!m_file.open(mode)) throw PrinterError(cannotOpen(m_path, m_file.errorString()));
    }

    // Safe to call when nothing is open; the destructor relies on that.
    void close() override
    {
#ifdef Q_OS_UNIX
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
#endif
        if (m_file.isOpen()) m_file.close();
    }

    bool isOpen() const override
    {
#ifdef Q_OS_UNIX
        if (m_fd >= 0) return true;
#endif
        return m_file.isOpen();
    }

    void write(const QByteArray& bytes, int timeoutMs) override
    {
        open();
#ifdef Q_OS_UNIX
        if (m_fd >= 0) {
            writeDevice(bytes, timeoutMs);
            return;
        }
#endif
        // A short write or a failed flush closes the file, so the next job reopens it. The error
        // text is taken before close.
        if (m_file.write(bytes) != bytes.size() || !m_file.flush()) {
            const QString why = m_file.errorString();
            close();
            throw PrinterError(sendFailed(m_path, why));
        }
    }

private:
#ifdef Q_OS_UNIX
    // Loops until every byte is accepted. When the device takes nothing (EAGAIN, EINTR or a
    // zero-byte write), it polls for room to write. The time-out applies to each stall, not to the
    // whole job.
    void writeDevice(const QByteArray& bytes, int timeoutMs)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0) {
                done += n;
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                const QString why = QString::fromLocal8Bit(std::strerror(errno));
                close();
                throw PrinterError(sendFailed(m_path, why));
            }
            pollfd pfd{m_fd, POLLOUT, 0};
            // The floor of 1 ms keeps a zero or negative time-out from becoming poll's 0 (no wait)
            // or -1 (wait forever). Example: timeoutMs 0 waits 1 ms before giving up.
            if (::poll(&pfd, 1, std::max(timeoutMs, 1)) == 0) {
                close();
                throw PrinterError(timedOut(m_path));
            }
        }
    }
    int m_fd = -1;
#endif
    QString m_path;
    QFile m_file;
};

// A network printer's raw port.
class TcpPort final : public Port {
public:
    // timeoutMs bounds only the connection attempt; each write uses the time-out passed to
    // write().
    TcpPort(QString name, QString host, quint16 port, int timeoutMs)
        : m_name(std::move(name))
        , m_host(std::move(host))
        , m_port(port)
        , m_timeout(timeoutMs)
    {}
    ~TcpPort() override { close(); }

    void open() override
    {
        // Without an event loop the socket learns that the printer hung up (switched off and on,
        // its idle time-out) only when it looks: a job must not go into a dead connection.
        if (isOpen() && !peerHungUp()) return;
        // The old socket, possibly one whose peer hung up, is dropped before a fresh connection is
        // made.
        m_socket.reset();
        m_socket = std::make_unique<QTcpSocket>();
        m_socket->connectToHost(m_host, m_port);
        // On failure the socket is released, so isOpen stays false and the next open tries again.
        if (!m_socket->waitForConnected(std::max(m_timeout, 1))) {
            const QString why = m_socket->error() == QAbstractSocket::SocketTimeoutError
                                    ? QStringLiteral("tempo esgotado")
                                    : m_socket->errorString();
            m_socket.reset();
            throw PrinterError(
                QStringLiteral("Não foi possível conectar à impressora em %1: %2").arg(m_name, why));
        }
    }

    void close() override
    {
        if (!m_socket) return;
        // Whatever a failed job left unsent must not reach the next connection's printer.
        if (m_socket->bytesToWrite() > 0)
            m_socket->abort();
        else
            m_socket->disconnectFromHost();
        m_socket.reset();
    }

    // A socket that is still connecting or is closing does not count as open.
    bool isOpen() const override { return m_socket && m_socket->state() == QAbstractSocket::ConnectedState; }

    void write(const QByteArray& bytes, int timeoutMs) override
    {
        open();
        // A short count from write means the socket refused the data outright, before any waiting.
        if (m_socket->write(bytes) != bytes.size()) fail(m_socket->errorString());
        // The time-out is the longest the printer may take nothing: a long job on a slow
        // printer is fine, a printer that stopped reading is not.
        while (m_socket->bytesToWrite() > 0) {
            if (m_socket->waitForBytesWritten(std::max(timeoutMs, 1))) continue;
            // A wait that fails while the socket still reports connected is treated as the printer
            // having stopped reading. Other states, such as the peer closing, fall through and
            // report the socket's own error.
            if (m_socket->error() == QAbstractSocket::SocketTimeoutError ||
                m_socket->state() == QAbstractSocket::ConnectedState) {
                close();
                throw PrinterError(timedOut(m_name));
            }
            fail(m_socket->errorString());
        }
    }

    // Returns what is already buffered without waiting. It waits only when nothing is buffered and
    // the time-out is not negative. A closed port yields empty.
    QByteArray read(int timeoutMs) override
    {
        if (!isOpen()) return {};
        QByteArray out = m_socket->readAll();
        if (out.isEmpty() && timeoutMs >= 0 && m_socket->waitForReadyRead(timeoutMs))
            out = m_socket->readAll();
        return out;
    }

    bool canReadStatus() const override { return true; }
    bool isSerial() const override { return false; }

private:
    [[noreturn]] void fail(const QString& why)
    {
        close();
        throw PrinterError(sendFailed(m_name, why));
    }

    // Polls with a zero time-out: no readable event means the connection is taken as alive, and a
    // hang-up or error flag means it is gone. Otherwise one byte is peeked without being consumed,
    // so a waiting status answer stays for read(). A result of 0 (end of stream) or a hard error
    // means the peer closed. Elsewhere a zero wait lets the socket notice the close, and the state
    // is then checked.
    bool peerHungUp() const
    {
#ifdef Q_OS_UNIX
        // An end of stream waiting to be read: the printer closed its side.
        const int fd = int(m_socket->socketDescriptor());
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return false;
        if (p.revents & (POLLHUP | POLLERR)) return true;
        char c;
        const ssize_t n = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
#else
        m_socket->waitForReadyRead(0);
        return !isOpen();
#endif
    }

    QString m_name;
    QString m_host;
    quint16 m_port;
    int m_timeout;
    std::unique_ptr<QTcpSocket> m_socket;
};

class SerialPrinterPort final : public Port {
public:
    // Parsing here means a bad deviceParams throws from openPort before the port is ever opened.
    SerialPrinterPort(QString name, QString device, const QString& params)
        : m_name(std::move(name))
        , m_device(std::move(device))
        , m_params(parseSerialParams(params))
    {}
    ~SerialPrinterPort() override { close(); }

    void open() override
    {
        // Settings are applied only on a fresh open; an already open port keeps the ones it was
        // opened with.
        if (m_port.isOpen()) return;
        m_port.setPortName(m_device);
        m_port.setBaudRate(m_params.baud);
        m_port.setDataBits(QSerialPort::DataBits(m_params.dataBits));
        m_port.setParity(m_params.parity);
        m_port.setStopBits(m_params.stopBits);
        // DtrDsr has no QSerialPort flow-control mode, so it maps to NoFlowControl and is handled
        // by raising DTR below.
        m_port.setFlowControl(
            m_params.handshake == SerialParams::Handshake::XonXoff  ? QSerialPort::SoftwareControl
            : m_params.handshake == SerialParams::Handshake::RtsCts ? QSerialPort::HardwareControl
                                                                    : QSerialPort::NoFlowControl);
        if (!m_port.open(QIODevice::ReadWrite)) {
            const QString why = m_port.errorString();
            // Cleared so the failed open's error does not linger into later error checks.
            m_port.clearError();
            throw PrinterError(cannotOpen(m_name, why));
        }
        // Printers wired for DTR/DSR take nothing until the computer says it is ready.
        if (m_params.handshake == SerialParams::Handshake::DtrDsr) m_port.setDataTerminalReady(true);
    }

    void close() override
    {
        if (m_port.isOpen()) m_port.close();
    }

    bool isOpen() const override { return m_port.isOpen(); }

    void write(const QByteArray& bytes, int timeoutMs) override
    {
        open();
        if (m_port.write(bytes) != bytes.size()) fail(m_port.errorString());
        while (m_port.bytesToWrite() > 0) {
            if (m_port.waitForBytesWritten(std::max(timeoutMs, 1))) continue;
            // A time-out, or a failed wait with no error set, means the printer stopped taking
            // data. The pending output is dropped so it cannot reach the printer later, while the
            // port stays open.
            if (m_port.error() == QSerialPort::TimeoutError || m_port.error() == QSerialPort::NoError) {
                m_port.clear(QSerialPort::Output);
                m_port.clearError();
                throw PrinterError(timedOut(m_name));
            }
            fail(m_port.errorString());
        }
    }

    QByteArray read(int timeoutMs) override
    {
        if (!m_port.isOpen()) return {};
        QByteArray out = m_port.readAll();
        if (out.isEmpty() && timeoutMs >= 0 && m_port.waitForReadyRead(timeoutMs)) out = m_port.readAll();
        // A wait that ends without data sets a time-out error; clearing it keeps write's error
        // check from seeing that stale value.
        m_port.clearError();
        return out;
    }

    bool canReadStatus() const override { return true; }
    bool isSerial() const override { return true; }

private:
    [[noreturn]] void fail(const QString& why)
    {
        m_port.clearError();
        close();
        throw PrinterError(sendFailed(m_name, why));
    }

    QString m_name;
    QString m_device;
    SerialParams m_params;
    QSerialPort m_port;
};

// A printer queue of the system, fed raw so the spooler passes the commands through.
class QueuePort final : public WriteOnlyPort {
public:
    explicit QueuePort(QString queue)
        : m_queue(std::move(queue))
    {}

    // Holds no resource: m_open is only a flag recording that the queue checks passed. lp must
    // exist. If lpstat exists, a queue is refused only when lpstat exits normally with a non-zero
    // code, so an lpstat that hangs past 5 s or crashes does not block printing.
    void open() override
    {
        if (m_open) return;
#ifdef Q_OS_UNIX
        if (QStandardPaths::findExecutable(QStringLiteral("lp")).isEmpty())
            throw PrinterError(
                cannotOpen(m_queue, QStringLiteral("o sistema não tem o comando de impressão lp")));
        if (!QStandardPaths::findExecutable(QStringLiteral("lpstat")).isEmpty()) {
            QProcess lpstat;
            lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-p"), m_queue});
            if (lpstat.waitForFinished(5000) && lpstat.exitStatus() == QProcess::NormalExit &&
                lpstat.exitCode() != 0)
                throw PrinterError(cannotOpen(
                    m_queue, QStringLiteral("impressora não encontrada no sistema (%1)")
                                 .arg(QString::fromLocal8Bit(lpstat.readAllStandardError()).trimmed())));
        }
        m_open = true;
#else
        throw PrinterError(
            cannotOpen(m_queue, QStringLiteral("impressão por fila do sistema não suportada neste sistema")));
#endif
    }

    void close() override
    {
        m_open = false;
    }
    bool isOpen() const override
    {
        return m_open;
    }

    // Runs lp with the queue and the raw option and pipes the job to its standard input. Closing
    // the write channel gives lp the end of input, without which it would not finish.
    void write(const QByteArray& bytes, int timeoutMs) override
    {
        open();
        QProcess lp;
        lp.start(QStringLiteral("lp"), {QStringLiteral("-s"), QStringLiteral("-d"), m_queue,
                                        QStringLiteral("-o"), QStringLiteral("raw")});
        if (!lp.waitForStarted(std::max(timeoutMs, 1)))
            throw PrinterError(sendFailed(m_queue, lp.errorString()));
        lp.write(bytes);
        lp.closeWriteChannel();
        // The spooler takes the job at once; waiting longer than the printer would only hide
        // a stuck spooler.
        if (!lp.waitForFinished(std::max(timeoutMs, 5000))) {
            lp.kill();
            lp.waitForFinished(1000);
            throw PrinterError(timedOut(m_queue));
        }
        // A crash or a non-zero exit reports lp's own error output as the reason.
        if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
            throw PrinterError(
                sendFailed(m_queue, QString::fromLocal8Bit(lp.readAllStandardError()).trimmed()));
    }

private:
    QString m_queue;
    bool m_open = false;
};
} // namespace

PortKind portKind(const QString& rawName)
{
    const QString name = rawName.trimmed();
    if (startsWith(name, "tcp://")) return PortKind::Tcp;
    if (startsWith(name, "serial:")) return PortKind::Serial;
    static const QRegularExpression serialNames(
        QStringLiteral(
            "^(COM\\d+|(/dev/)?tty(S|USB|ACM|AMA|THS|mxc|O)\\d+|(/dev/)?rfcomm\\d+|/dev/serial/.+)$"),
        QRegularExpression::CaseInsensitiveOption);
    if (serialNames.match(name).hasMatch()) return PortKind::Serial;
    static const QRegularExpression parallel(QStringLiteral("^LPT\\d+$"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        parallel.match(name).hasMatch())
        return PortKind::File;
    return PortKind::Queue;
}

// Parses and prints back, so it throws on exactly the texts that parseSerialParams rejects.
QString normalizedDeviceParams(const QString& deviceParams)
{
    return serialParamsText(parseSerialParams(deviceParams));
}

std::unique_ptr<Port> openPort(const QString& name, const QString& deviceParams)
{
    // Takes the default time-out of a default-constructed PrinterConfig.
    return openPort(name, deviceParams, PrinterConfig{}.timeoutMs);
}

std::unique_ptr<Port> openPort(const QString& rawName, const QString& deviceParams, int timeoutMs)
{
    const QString name = rawName.trimmed();
    if (name.isEmpty()) throw PrinterError(QStringLiteral("Porta da impressora não informada"));
    switch (portKind(name)) {
    case PortKind::Tcp: {
        const QUrl url(name);
        if (!url.isValid() || url.host().isEmpty() || url.port(DefaultTcpPort) <= 0)
            throw PrinterError(QStringLiteral("Endereço de impressora inválido: %1").arg(name));
        return std::make_unique<TcpPort>(name, url.host(), quint16(url.port(DefaultTcpPort)), timeoutMs);
    }
    case PortKind::Serial: {
        // mid(7) drops the seven characters of "serial:". On Unix a bare name such as "ttyS0"
        // becomes "/dev/ttyS0", while names with a slash are kept. Messages use the original name.
        QString device = startsWith(name, "serial:") ? name.mid(7).trimmed() : name;
        if (device.isEmpty()) throw PrinterError(QStringLiteral("Porta da impressora não informada"));
#ifdef Q_OS_UNIX
        if (!device.contains(QLatin1Char('/'))) device.prepend(QLatin1String("/dev/"));
#endif
        return std::make_unique<SerialPrinterPort>(name, device, deviceParams);
    }
    case PortKind::File:
        return std::make_unique<FilePort>(name);
    case PortKind::Queue:
        break;
    }
    // A queue name reaches here after breaking out of the switch.
    return std::make_unique<QueuePort>(name);
}

} // namespace vb::pos
