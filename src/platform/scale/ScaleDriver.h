#pragma once

#include "platform/scale/ScaleProtocol.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QTimer>
#include <stdexcept>

namespace vb::scale {

// The serial port could not be opened or failed while in use, or no scale model is chosen.
class ScaleError : public std::runtime_error {
public:
    explicit ScaleError(const QString& message)
        : std::runtime_error(message.toStdString())
    {}
    QString message() const { return QString::fromStdString(what()); }
};

// Serial choices in the order the configuration lists show them, so a stored index is the value.
enum class Parity { None, Odd, Even, Mark, Space };
enum class StopBits { One, OneAndHalf, Two };
enum class Handshake { None, XonXoff, RtsCts, DtrDsr };

// A scale on a serial port. Readings are synchronous, as the windows that weigh expect: the
// caller waits up to the time-out. Monitoring reads in the background on the event loop and
// reports each reading with weightRead(), as a synchronous reading also does.
class ScaleDriver : public QObject {
    Q_OBJECT
public:
    explicit ScaleDriver(QObject* parent = nullptr);
    ~ScaleDriver() override;

    static QStringList modelNames() { return scale::modelNames(); }

    void setModel(int index);
    int model() const { return m_model; }
    void setPortName(const QString& name) { m_portName = name; }
    QString portName() const { return m_portName; }
    void setBaudRate(int baud) { m_baud = baud; }
    int baudRate() const { return m_baud; }
    void setDataBits(int bits) { m_dataBits = bits; }
    int dataBits() const { return m_dataBits; }
    void setParity(Parity p) { m_parity = p; }
    Parity parity() const { return m_parity; }
    void setStopBits(StopBits s) { m_stopBits = s; }
    StopBits stopBits() const { return m_stopBits; }
    void setHandshake(Handshake h) { m_handshake = h; }
    Handshake handshake() const { return m_handshake; }
    // Every request and answer is appended to this file, with the time; empty: no log.
    void setLogFile(const QString& path) { m_logFile = path; }
    QString logFile() const { return m_logFile; }
    // How often monitoring reads.
    void setPollingInterval(int ms);
    int pollingInterval() const { return m_pollingInterval; }
    // How long monitoring waits for an answer before it reports NoAnswer.
    void setReadTimeout(int ms) { m_readTimeout = ms; }
    int readTimeout() const { return m_readTimeout; }

    // Opens the port with the settings above. Throws ScaleError.
    virtual void activate();
    virtual void deactivate();
    virtual bool isActive() const;

    // One reading: the weight in kg or NoAnswer, Unstable, Negative, Overload. Activates the
    // driver when it is not active. Throws ScaleError when the port fails.
    virtual double requestWeight(int timeoutMs);
    // The bytes of the last reading: the frame that gave it, or all that came when none did.
    QByteArray lastAnswer() const { return m_lastAnswer; }

    virtual void setMonitoring(bool on);
    bool isMonitoring() const { return m_monitor.isActive(); }

Q_SIGNALS:
    void weightRead(double value);

private:
    void onReadyRead();
    void onMonitorTick();
    void finish(double value, const QByteArray& raw, bool timedOut = false);
    void sendRequest();
    void log(const char* what, const QByteArray& bytes, const QString& note = {});
    const Model& currentModel() const { return scale::model(m_model); }

    QSerialPort m_port;
    QTimer m_monitor;
    int m_model = 0;
    QString m_portName;
    int m_baud = 9600;
    int m_dataBits = 8;
    Parity m_parity = Parity::None;
    StopBits m_stopBits = StopBits::One;
    Handshake m_handshake = Handshake::None;
    QString m_logFile;
    int m_pollingInterval = 1000;
    int m_readTimeout = 2000;

    QByteArray m_buffer;
    QByteArray m_lastAnswer;
    bool m_inRequest = false;
    // Monitoring: a request waits for its answer, or the stream for its next frame, since then.
    bool m_pending = false;
    QElapsedTimer m_since;
};

} // namespace vb::scale
