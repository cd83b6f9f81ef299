#pragma once

#include "PtyPair.h"

#include "platform/scale/ScaleDriver.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vbt {

// Scale models by the index the settings file stores.
namespace models {
constexpr int EnqGrams5 = 1;
constexpr int EnqGrams6 = 2;
constexpr int EnqTwoDecimals5 = 3;
constexpr int EnqPoint = 8;
constexpr int StxGrams6 = 10;
constexpr int StxPoint = 16;
constexpr int StxOnEnq = 17;
constexpr int StatusGrams6 = 20;
constexpr int StatusPoint = 26;
constexpr int Words = 29;
constexpr int WordsChecksum = 30;
constexpr int WordsOnEnq = 31;
constexpr int Ascii = 33;
constexpr int AsciiOnEnq = 34;
} // namespace models

// A frame as most indicators send it: STX, the body, then ETX unless the model ends otherwise.
inline QByteArray stx(const QByteArray& body, const QByteArray& end = "\x03")
{
    return '\x02' + body + end;
}

// A scale at the far end of a socat pty pair. The program opens port(); a thread of the test
// plays the scale: it answers each ENQ with a frame, streams a frame over and over, or keeps
// quiet. The thread is needed because the driver reads synchronously on the test's thread.
class PtyScale {
public:
    PtyScale()
        : m_pair(QStringLiteral("balanca"), QStringLiteral("terminal"))
    {
        if (m_pair.error().isEmpty()) m_thread = std::thread([this] { run(); });
    }

    ~PtyScale()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }

    // Empty when the pair is up.
    QString error() const { return m_pair.error(); }
    QString port() const { return m_pair.port(); }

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
    void unplug() { m_pair.unplug(); }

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
            pollfd p{m_pair.far(), POLLIN, 0};
            ::poll(&p, 1, 5);
            const std::lock_guard lock(m_mutex);
            if (p.revents & POLLIN) {
                char buffer[256];
                const ssize_t n = ::read(m_pair.far(), buffer, sizeof buffer);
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
        [[maybe_unused]] const ssize_t n = ::write(m_pair.far(), bytes.constData(), size_t(bytes.size()));
    }

    PtyPair m_pair;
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
