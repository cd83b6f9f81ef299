/*
 * Drives a weighing scale over a serial port, either for one blocking reading (requestWeight) or
 * through periodic timer ticks (monitoring). Bytes from the port collect in m_buffer and are
 * decoded by parse() for the chosen model. Each reading or time-out passes through finish, which
 * stores the bytes, logs them and emits weightRead. m_inRequest keeps the readyRead handler and
 * the monitor ticks away from a blocking reading. m_pending and m_since track a monitoring request
 * or frame still being waited for. The settings must be set before activate, and monitoring does
 * nothing until the port is open.
 */
#include "platform/scale/ScaleDriver.h"

#include "platform/ReadableBytes.h"

#include <algorithm>
#include <QDateTime>
#include <QFile>
#include <QScopeGuard>

namespace vb::scale {

namespace {
// A stream keeps coming while nobody reads it; only the last frames matter.
constexpr qsizetype BufferLimit = 4096;
// When a stream grows past BufferLimit, only the newest BufferKeep bytes stay: at 4100 bytes, 3076
// are removed and 1024 remain.
constexpr qsizetype BufferKeep = 1024;
// Monitoring never spins faster than this, whatever the time-out text said.
constexpr int MinimumPolling = 50;

QSerialPort::Parity portParity(Parity p)
{
    switch (p) {
    case Parity::Odd:
        return QSerialPort::OddParity;
    case Parity::Even:
        return QSerialPort::EvenParity;
    case Parity::Mark:
        return QSerialPort::MarkParity;
    case Parity::Space:
        return QSerialPort::SpaceParity;
    case Parity::None:
        break;
    }
    return QSerialPort::NoParity;
}

QSerialPort::StopBits portStopBits(StopBits s)
{
    switch (s) {
    case StopBits::OneAndHalf:
        return QSerialPort::OneAndHalfStop;
    case StopBits::Two:
        return QSerialPort::TwoStop;
    case StopBits::One:
        break;
    }
    return QSerialPort::OneStop;
}

QSerialPort::FlowControl portFlow(Handshake h)
{
    switch (h) {
    case Handshake::XonXoff:
        return QSerialPort::SoftwareControl;
    case Handshake::RtsCts:
        return QSerialPort::HardwareControl;
    // The DTR line is raised after the port opens, in activate.
    case Handshake::DtrDsr: // not a flow control the port offers: DTR is raised after opening
    case Handshake::None:
        break;
    }
    return QSerialPort::NoFlowControl;
}
} // namespace

ScaleDriver::ScaleDriver(QObject* parent)
    : QObject(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &ScaleDriver::onReadyRead);
    connect(&m_monitor, &QTimer::timeout, this, &ScaleDriver::onMonitorTick);
    // The initial interval is the default m_pollingInterval; later changes go through
    // setPollingInterval.
    m_monitor.setInterval(m_pollingInterval);
}

ScaleDriver::~ScaleDriver()
{
    m_monitor.stop();
    if (m_port.isOpen()) m_port.close();
}

void ScaleDriver::setModel(int index)
{
    // An out-of-range index selects model 0, which has no family, so activate then throws.
    m_model = index >= 0 && index < ModelCount ? index : 0;
}

void ScaleDriver::setPollingInterval(int ms)
{
    // The value as given is kept for pollingInterval(), while the timer runs at least every
    // MinimumPolling ms: asking for 10 reports 10 but ticks every 50.
    m_pollingInterval = ms;
    m_monitor.setInterval(std::max(ms, MinimumPolling));
}

void ScaleDriver::activate()
{
    // An open port keeps its settings; changed settings take effect only after deactivate and
    // activate.
    if (isActive()) return;
    if (currentModel().family == Family::None)
        throw ScaleError(QStringLiteral("Nenhum modelo de balança selecionado."));
    m_port.setPortName(m_portName);
    m_port.setBaudRate(m_baud);
    // Out-of-range data bits are clamped before the cast, so 9 becomes 8 and 4 becomes 5.
    m_port.setDataBits(QSerialPort::DataBits(std::clamp(m_dataBits, 5, 8)));
    m_port.setParity(portParity(m_parity));
    m_port.setStopBits(portStopBits(m_stopBits));
    m_port.setFlowControl(portFlow(m_handshake));
    if (!m_port.open(QIODevice::ReadWrite)) {
        // The message is taken before clearError, which would reset it.
        const QString why = m_port.errorString();
        m_port.clearError();
        log("ERRO", {}, why);
        throw ScaleError(QStringLiteral("Não foi possível abrir a porta %1: %2").arg(m_portName, why));
    }
    // Scales wired for DTR/DSR stay silent until the computer says it is ready.
    if (m_handshake == Handshake::DtrDsr) m_port.setDataTerminalReady(true);
    // Bytes and a pending request from an earlier session must not be read as this session's
    // answer.
    m_buffer.clear();
    m_pending = false;
    m_since.start();
    log("ABERTA", {}, m_portName);
}

// Leaves the monitor timer running; its ticks return at once while the port is closed.
void ScaleDriver::deactivate()
{
    if (!m_port.isOpen()) return;
    m_port.close();
    m_buffer.clear();
    m_pending = false;
    log("FECHADA", {}, m_portName);
}

bool ScaleDriver::isActive() const
{
    return m_port.isOpen();
}

void ScaleDriver::sendRequest()
{
    // Drops what the driver holds and what QSerialPort has buffered, so the answer is not mixed
    // with an older frame.
    m_port.clear(QSerialPort::Input);
    m_port.readAll();
    m_buffer.clear();
    const QByteArray request(1, ENQ);
    m_port.write(request);
    log("TX", request);
}

double ScaleDriver::requestWeight(int timeoutMs)
{
    // May throw ScaleError before any state is changed.
    activate();
    const Model& m = currentModel();
    m_inRequest = true;
    // The guard resets m_inRequest even when a ScaleError leaves this method.
    const auto done = qScopeGuard([this] { m_inRequest = false; });
    // What came before the question, or before this moment of a stream, is not this reading.
    m_pending = false;
    QElapsedTimer clock;
    clock.start();
    // Request models send a single ENQ. A write time-out alone is tolerated, because the read loop
    // below still waits for the answer.
    if (m.onRequest) {
        sendRequest();
        if (!m_port.waitForBytesWritten(std::max(timeoutMs, 1)) && m_port.error() != QSerialPort::NoError &&
            m_port.error() != QSerialPort::TimeoutError) {
            const QString why = m_port.errorString();
            m_port.clearError();
            log("ERRO", {}, why);
            throw ScaleError(
                QStringLiteral("Falha na comunicação com a balança em %1: %2").arg(m_portName, why));
        }
    } else {
        // Streaming models: earlier bytes are discarded, so only a frame that arrives from now on
        // counts.
        m_port.clear(QSerialPort::Input);
        m_port.readAll();
        m_buffer.clear();
    }
    for (;;) {
        // parse returns the latest complete frame in the buffer, with its byte range, which is
        // sliced out as the answer's bytes.
        const Parsed p = parse(m, m_buffer);
        if (p.complete()) {
            finish(p.value(), m_buffer.mid(p.begin, p.end - p.begin));
            return p.value();
        }
        // The deadline counts from the start of the call and includes the write wait: with
        // timeoutMs 2000 and 300 ms spent writing, reading may take 1700 ms.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) break;
        if (!m_port.waitForReadyRead(int(left))) {
            const QSerialPort::SerialPortError error = m_port.error();
            if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError) {
                const QString why = m_port.errorString();
                m_port.clearError();
                log("ERRO", {}, why);
                throw ScaleError(
                    QStringLiteral("Falha na comunicação com a balança em %1: %2").arg(m_portName, why));
            }
            // A plain time-out ends the wait without an error; the reading is reported as NoAnswer
            // below.
            m_port.clearError();
            break;
        }
        // readyRead has normally taken the bytes already.
        m_buffer += m_port.readAll();
    }
    // Every byte that did arrive is kept as the answer, so a partial frame still appears in the
    // log.
    finish(NoAnswer, m_buffer, true);
    return NoAnswer;
}

void ScaleDriver::setMonitoring(bool on)
{
    // Forgets any request in flight; the next tick starts afresh.
    m_pending = false;
    if (!on) {
        m_monitor.stop();
        return;
    }
    m_buffer.clear();
    // The read timeout counts from when monitoring starts.
    m_since.start();
    m_monitor.start();
}

void ScaleDriver::onReadyRead()
{
    m_buffer += m_port.readAll();
    // Trimming happens on every read, so the buffer stays bounded even while nothing parses it.
    if (m_buffer.size() > BufferLimit) m_buffer.remove(0, m_buffer.size() - BufferKeep);
    // Only a monitoring request that is waiting is answered here. Streaming models are parsed on
    // the timer tick, and a blocking reading reads the buffer itself.
    if (m_inRequest || !m_pending || !currentModel().onRequest) return;
    const Parsed p = parse(currentModel(), m_buffer);
    if (!p.complete()) return;
    m_pending = false;
    finish(p.value(), m_buffer.mid(p.begin, p.end - p.begin));
}

void ScaleDriver::onMonitorTick()
{
    if (!isActive() || m_inRequest) return;
    const Model& m = currentModel();
    if (m.onRequest) {
        if (m_pending) {
            // With a 1000 ms interval and a 2000 ms read timeout, an unanswered request is
            // reported at the first tick at least 2000 ms after it was sent, and a new request
            // goes out at that same tick.
            if (m_since.elapsed() < m_readTimeout) return;
            m_pending = false;
            finish(NoAnswer, m_buffer, true);
        }
        sendRequest();
        m_pending = true;
        m_since.restart();
        return;
    }
    const Parsed p = parse(m, m_buffer);
    if (p.complete()) {
        const QByteArray frame = m_buffer.mid(p.begin, p.end - p.begin);
        // Everything up to the end of the reported frame is removed, so the same frame is never
        // reported twice; older frames before it are dropped with it.
        m_buffer.remove(0, p.end);
        m_since.restart();
        finish(p.value(), frame);
    } else if (m_since.elapsed() >= m_readTimeout) {
        const QByteArray raw = m_buffer;
        m_buffer.clear();
        m_since.restart();
        finish(NoAnswer, raw, true);
    }
}

void ScaleDriver::finish(double value, const QByteArray& raw, bool timedOut)
{
    m_lastAnswer = raw;
    // The note is added only for a time-out, and says whether any bytes came at all.
    log("RX", raw,
        !timedOut       ? QString()
        : raw.isEmpty() ? QStringLiteral("sem resposta")
                        : QStringLiteral("tempo esgotado sem resposta completa"));
    emit weightRead(value);
}

void ScaleDriver::log(const char* what, const QByteArray& bytes, const QString& note)
{
    if (m_logFile.isEmpty()) return;
    // The file is opened for each line, and nothing is logged if it cannot be opened.
    QFile file(m_logFile);
    if (!file.open(QIODevice::Append | QIODevice::Text)) return;
    QString line = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz ")) +
                   QLatin1String(what) + QLatin1String(": ") + readableBytes(bytes);
    // The note goes in parentheses, preceded by a space only when bytes were written before it.
    if (!note.isEmpty())
        line +=
            (bytes.isEmpty() ? QString() : QStringLiteral(" ")) + QLatin1Char('(') + note + QLatin1Char(')');
    file.write(line.toUtf8() + '\n');
}

} // namespace vb::scale
