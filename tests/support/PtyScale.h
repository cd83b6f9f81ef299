#pragma once

#include "platform/scale/ScaleDriver.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vbt {

// A scale at the far end of a socat pty pair. The program opens port(); a thread of the test
// plays the scale: it answers each ENQ with a frame, streams a frame over and over, or keeps
// quiet. The thread is needed because the driver reads synchronously on the test's thread.
class PtyScale {
public:
    PtyScale()
    {
        m_port = m_dir.filePath(QStringLiteral("balanca"));
        const QString far = m_dir.filePath(QStringLiteral("terminal"));
        m_socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + m_port,
                                                QStringLiteral("pty,raw,echo=0,link=") + far});
        if (!m_socat.waitForStarted(5000)) {
            m_error = QStringLiteral("socat did not start: ") + m_socat.errorString();
            return;
        }
        const QDeadlineTimer deadline(5000);
        while (!(QFileInfo::exists(m_port) && QFileInfo::exists(far)) && !deadline.hasExpired())
            QThread::msleep(10);
        m_fd = ::open(QFile::encodeName(far).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd < 0) {
            m_error = QStringLiteral("the pty pair did not appear");
            return;
        }
        termios t{};
        ::tcgetattr(m_fd, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(m_fd, TCSANOW, &t);
        m_thread = std::thread([this] { run(); });
    }

    ~PtyScale()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_fd >= 0) ::close(m_fd);
        unplug();
    }

    // Empty when the pair is up.
    QString error() const { return m_error; }
    QString port() const { return m_port; }

    // Every ENQ gets this frame back, after the delay; an empty frame is no answer at all.
    void answer(const QByteArray& frame, int delayMs = 0)
    {
        const std::lock_guard lock(m_mutex);
        m_mode = Mode::Answer;
        m_frame = frame;
        m_delay = std::chrono::milliseconds(delayMs);
    }
    // The frame goes out again and again, as an indicator in continuous mode does.
    void stream(const QByteArray& frame, int everyMs = 30)
    {
        const std::lock_guard lock(m_mutex);
        m_mode = Mode::Stream;
        m_frame = frame;
        m_every = std::chrono::milliseconds(everyMs);
    }
    void silent() { answer({}); }
    // The scale's cable is pulled: the pair is gone.
    void unplug()
    {
        if (m_socat.state() == QProcess::NotRunning) return;
        m_socat.terminate();
        m_socat.waitForFinished(3000);
    }

    // What the program sent to the scale.
    QByteArray received()
    {
        const std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    enum class Mode { Answer, Stream };

    void run()
    {
        auto next = std::chrono::steady_clock::now();
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            ::poll(&p, 1, 5);
            const std::lock_guard lock(m_mutex);
            if (p.revents & POLLIN) {
                char buffer[256];
                const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
                for (ssize_t i = 0; i < n; ++i) {
                    m_received.append(buffer[i]);
                    if (buffer[i] == vb::scale::ENQ && m_mode == Mode::Answer && !m_frame.isEmpty())
                        m_due.push_back(std::chrono::steady_clock::now() + m_delay);
                }
            }
            while (!m_due.empty() && std::chrono::steady_clock::now() >= m_due.front()) {
                m_due.erase(m_due.begin());
                send(m_frame);
            }
            if (m_mode == Mode::Stream && std::chrono::steady_clock::now() >= next) {
                send(m_frame);
                next = std::chrono::steady_clock::now() + m_every;
            }
        }
    }

    void send(const QByteArray& bytes)
    {
        // Nobody may be reading the other end yet: what does not fit is dropped, as on a cable.
        [[maybe_unused]] const ssize_t n = ::write(m_fd, bytes.constData(), size_t(bytes.size()));
    }

    QTemporaryDir m_dir;
    QProcess m_socat;
    QString m_port;
    QString m_error;
    int m_fd = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    Mode m_mode = Mode::Answer;
    QByteArray m_frame;
    std::chrono::milliseconds m_every{30};
    std::chrono::milliseconds m_delay{0};
    std::vector<std::chrono::steady_clock::time_point> m_due;
    QByteArray m_received;
};

// The real driver, with whatever port the settings name replaced by the pty: the windows keep
// choosing ports from their fixed list while the test's scale sits on the pty.
class PtyDriver : public vb::scale::ScaleDriver {
public:
    explicit PtyDriver(QString port)
        : m_pty(std::move(port))
    {}
    void activate() override
    {
        if (isActive()) return;
        m_configuredPort = portName();
        setPortName(m_pty);
        ScaleDriver::activate();
    }
    // The port the settings chose before it was redirected.
    QString configuredPort() const { return m_configuredPort; }

private:
    QString m_pty;
    QString m_configuredPort;
};

} // namespace vbt
