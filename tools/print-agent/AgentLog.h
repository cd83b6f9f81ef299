#pragma once

#include <functional>
#include <QFile>
#include <QString>
#include <QStringList>

namespace vb::agent {

// One line per event, with date and time, on standard output and appended to the log file when
// one is configured. Written from the agent's own thread only.
//
// An agent runs for months beside the database: a file that reaches maxBytes becomes
// "<file>.1" (the one before is dropped) and a new file starts, so the log never takes more
// than twice maxBytes.
class AgentLog {
public:
    AgentLog() = default;
    explicit AgentLog(const QString& filePath, qint64 maxBytes = 2048 * 1024);

    void write(const QString& message);
    // A condition that lasts (database down, printer not registered) is written when it starts
    // and again only after it cleared.
    void once(const QString& key, const QString& message);
    void cleared(const QString& key, const QString& message = {});

    void setEcho(bool echo) { m_echo = echo; }
    // Every line also goes here (tests read what was logged).
    void setSink(std::function<void(const QString&)> sink) { m_sink = std::move(sink); }

private:
    void rotate();

    QFile m_file;
    qint64 m_maxBytes = 0;
    bool m_echo = true;
    QStringList m_active;
    std::function<void(const QString&)> m_sink;
};

} // namespace vb::agent
