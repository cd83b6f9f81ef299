#include "platform/posprinter/PosPrinter.h"

#include "platform/posprinter/Markup.h"

#include <algorithm>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSerialPortInfo>
#include <QStandardPaths>

namespace vb::pos {

namespace {
constexpr char DLE = 0x10;
constexpr char EOT = 0x04;
// Serial ports offered in the port list, as many as the old COM1..COM64 search found.
constexpr int MaxSerialPorts = 64;

// A status byte always has bit 1 and bit 4 set and bits 0 and 7 clear; anything else is not
// an answer to our request (a printer echoing, noise on the line).
bool isStatusByte(char b)
{
    return (static_cast<unsigned char>(b) & 0x93) == 0x12;
}

bool speaksEscPosStatus(Model model)
{
    return model != Model::Texto && model != Model::EscPosStar;
}
} // namespace

QByteArray statusRequest()
{
    // Printer status, offline cause, paper roll sensor.
    return QByteArray() + DLE + EOT + char(1) + DLE + EOT + char(2) + DLE + EOT + char(4);
}

QString statusRefusal(const QByteArray& answers)
{
    auto answer = [&answers](int i) -> int {
        return i < answers.size() && isStatusByte(answers[i]) ? static_cast<unsigned char>(answers[i]) : 0;
    };
    const int printer = answer(0), offlineCause = answer(1), paper = answer(2);
    if (offlineCause & 0x04) return QStringLiteral("Impressora com Tampa Aberta");
    if ((offlineCause & 0x20) || (paper & 0x60)) return QStringLiteral("Impressora Sem Papel");
    if (printer & 0x08) return QStringLiteral("Impressora Desligada");
    if (offlineCause & 0x40) return QStringLiteral("Impressora em Erro");
    return {};
}

PosPrinter::PosPrinter() = default;

PosPrinter::~PosPrinter()
{
    if (m_port) m_port->close();
}

void PosPrinter::setConfig(const PrinterConfig& config)
{
    // Another port, or the same one set up differently, is a different printer: the one that
    // was active is let go, and the new one waits for its own activation.
    if (m_active && (config.port != m_config.port || config.deviceParams != m_config.deviceParams ||
                     config.timeoutMs != m_config.timeoutMs))
        deactivate();
    m_config = config;
}

void PosPrinter::activate()
{
    if (m_active) return;
    try {
        auto port = openPort(m_config.port, m_config.deviceParams, m_config.timeoutMs);
        port->open();
        // With port control the port is only checked here and opened again for each job.
        if (m_config.portControl) port->close();
        m_port = std::move(port);
    } catch (const PrinterError& e) {
        log("ERRO", {}, e.message());
        throw;
    }
    m_active = true;
    log("ATIVADA", {}, m_config.port);
}

void PosPrinter::deactivate()
{
    if (m_port) m_port->close();
    m_port.reset();
    if (m_active) log("DESATIVADA", {}, m_config.port);
    m_active = false;
}

bool PosPrinter::active() const
{
    return m_active;
}

bool PosPrinter::portIsSerial() const
{
    return portKind(m_config.port) == PortKind::Serial;
}

void PosPrinter::ensureOpen()
{
    if (!m_port) m_port = openPort(m_config.port, m_config.deviceParams, m_config.timeoutMs);
    // A network printer that was switched off and on again dropped the connection: the next
    // job connects anew instead of failing until someone reactivates.
    m_port->open();
}

void PosPrinter::checkStatus()
{
    if (!m_config.checkPrinter || !m_port->canReadStatus() || !speaksEscPosStatus(m_config.model)) return;
    // Whatever the printer said before this job is not its answer.
    const QByteArray stale = m_port->read(0);
    if (!stale.isEmpty()) log("RX", stale, QStringLiteral("antes do pedido de estado"));
    const QByteArray request = statusRequest();
    m_port->write(request, m_config.timeoutMs);
    log("TX", request, QStringLiteral("pedido de estado"));
    QByteArray answers;
    const QDeadlineTimer deadline(std::max(m_config.statusTimeoutMs, 0));
    while (answers.size() < 3 && !deadline.hasExpired())
        answers += m_port->read(int(std::max<qint64>(deadline.remainingTime(), 1)));
    // A printer that cannot or does not answer is not refused: many print fine and never talk.
    log("RX", answers, answers.isEmpty() ? QStringLiteral("sem resposta") : QStringLiteral("estado"));
    const QString refusal = statusRefusal(answers);
    if (!refusal.isEmpty()) throw PrinterError(refusal);
}

void PosPrinter::print()
{
    // A job is sent once: a failure leaves nothing behind for the next printout to repeat.
    const QStringList lines = std::exchange(m_buffer, {});
    if (lines.isEmpty()) return;
    if (!m_active) activate();
    try {
        ensureOpen();
        checkStatus();
        const QList<QByteArray> chunks = renderChunks(lines, m_config);
        // A printer with a small buffer on a line without handshake gets the job a few lines at
        // a time, each piece taken by the port before the next goes.
        const qsizetype per = m_config.bufferLines > 0 ? m_config.bufferLines : chunks.size();
        for (qsizetype i = 0; i < chunks.size();) {
            QByteArray piece = i == 0 ? chunks[i++] : QByteArray();
            for (qsizetype n = 0; n < per && i < chunks.size(); ++n)
                piece += chunks[i++];
            m_port->write(piece, m_config.timeoutMs);
            log("TX", piece);
        }
    } catch (const PrinterError& e) {
        log("ERRO", {}, e.message());
        if (m_config.portControl && m_port) m_port->close();
        throw;
    }
    if (m_config.portControl) m_port->close();
}

QStringList PosPrinter::listPorts()
{
    QStringList out;
    QList<QSerialPortInfo> serial = QSerialPortInfo::availablePorts();
    std::sort(serial.begin(), serial.end(), [](const QSerialPortInfo& a, const QSerialPortInfo& b) {
        return a.systemLocation() < b.systemLocation();
    });
    for (const QSerialPortInfo& info : serial) {
        if (out.size() >= MaxSerialPorts) break;
#ifdef Q_OS_WIN
        const QString name = info.portName();
#else
        const QString name = info.systemLocation();
#endif
        // A name the layer would not take for serial by itself says so.
        out << (portKind(name) == PortKind::Serial ? name : QStringLiteral("serial:") + name);
    }
#ifdef Q_OS_UNIX
    const QDir usb(QStringLiteral("/dev/usb"));
    for (const QString& lp : usb.entryList({QStringLiteral("lp*")}, QDir::System | QDir::Files, QDir::Name))
        out << usb.filePath(lp);
    if (!QStandardPaths::findExecutable(QStringLiteral("lpstat")).isEmpty()) {
        QProcess lpstat;
        lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-e")});
        if (lpstat.waitForFinished(3000) && lpstat.exitCode() == 0) {
            const QString text = QString::fromLocal8Bit(lpstat.readAllStandardOutput());
            for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                if (!line.trimmed().isEmpty()) out << line.trimmed();
        } else {
            lpstat.kill();
            lpstat.waitForFinished(1000);
        }
    }
#endif
    return out;
}

void PosPrinter::log(const char* what, const QByteArray& bytes, const QString& note) const
{
    if (m_config.logFile.isEmpty()) return;
    QFile file(m_config.logFile);
    if (!file.open(QIODevice::Append | QIODevice::Text)) return;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz "));
    auto line = [&](const QByteArray& part, const QString& n) {
        QString text = stamp + QLatin1String(what) + QLatin1String(": ") + readableBytes(part);
        if (!n.isEmpty())
            text +=
                (part.isEmpty() ? QString() : QStringLiteral(" ")) + QLatin1Char('(') + n + QLatin1Char(')');
        file.write(text.toUtf8() + '\n');
    };
    // One log line per printed line, so the log reads like the receipt.
    qsizetype from = 0;
    bool first = true;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        end = end < 0 ? bytes.size() : end + 1;
        line(bytes.mid(from, end - from), first ? note : QString());
        first = false;
        from = end;
    }
    if (first) line({}, note);
}

} // namespace vb::pos
