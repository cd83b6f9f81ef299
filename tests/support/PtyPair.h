#pragma once

#include <fcntl.h>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <termios.h>
#include <unistd.h>

namespace vbt {

// A serial cable made of a socat pty pair: the program opens port(), the test holds far(), raw and
// non-blocking. The names are the links' names in a folder of the pair's own.
class PtyPair {
public:
    PtyPair(const QString& portName, const QString& farName)
    {
        m_port = m_dir.filePath(portName);
        const QString far = m_dir.filePath(farName);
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
        m_far = ::open(QFile::encodeName(far).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_far < 0) {
            m_error = QStringLiteral("the pty pair did not appear");
            return;
        }
        termios t{};
        ::tcgetattr(m_far, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(m_far, TCSANOW, &t);
    }

    ~PtyPair()
    {
        if (m_far >= 0) ::close(m_far);
        unplug();
    }

    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // Empty when the pair is up.
    QString error() const { return m_error; }
    QString port() const { return m_port; }
    // The test's end; -1 when the pair did not come up.
    int far() const { return m_far; }

    // The cable is pulled: the program's end goes away.
    void unplug()
    {
        if (m_socat.state() == QProcess::NotRunning) return;
        m_socat.terminate();
        m_socat.waitForFinished(3000);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
    QString m_port;
    QString m_error;
    int m_far = -1;
};

} // namespace vbt
