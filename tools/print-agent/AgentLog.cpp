/*
 * Writes timestamped lines to stdout when echoing, to a file kept under a size cap by rotation,
 * and to an optional sink. once and cleared keep a condition's message from repeating until the
 * condition is cleared.
 */
#include "AgentLog.h"

#include <cstdio>
#include <QDateTime>

namespace vb::agent {

AgentLog::AgentLog(const QString& filePath, qint64 maxBytes)
    : m_maxBytes(maxBytes)
{
    // With no path there is no file, but lines still go to the echo and the sink.
    if (filePath.isEmpty()) return;
    m_file.setFileName(filePath);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        std::fprintf(stderr, "Não foi possível abrir o log %s\n", qPrintable(filePath));
}

void AgentLog::write(const QString& message)
{
    const QByteArray line =
        (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) + message).toUtf8() +
        '\n';
    if (m_echo) {
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
    }
    // Rotates only if the file already holds data and the line would pass the cap. With a cap of
    // 1000, size 980 and a 30-byte line, it rotates. A line larger than the cap still goes into an
    // empty file, and a cap of 0 or less never rotates.
    if (m_file.isOpen() && m_maxBytes > 0 && m_file.size() > 0 && m_file.size() + line.size() > m_maxBytes)
        rotate();
    if (m_file.isOpen()) {
        m_file.write(line);
        m_file.flush();
    }
    if (m_sink) m_sink(message);
}

void AgentLog::rotate()
{
    const QString path = m_file.fileName();
    const QString previous = path + QStringLiteral(".1");
    m_file.close();
    // Only one older generation, path.1, is kept.
    QFile::remove(previous);
    // Should the rename fail, the file starts over rather than growing without end.
    const bool kept = QFile::rename(path, previous);
    m_file.setFileName(path);
    const QIODevice::OpenMode mode =
        QIODevice::WriteOnly | QIODevice::Text | (kept ? QIODevice::Append : QIODevice::Truncate);
    if (!m_file.open(mode)) std::fprintf(stderr, "Não foi possível abrir o log %s\n", qPrintable(path));
}

void AgentLog::once(const QString& key, const QString& message)
{
    if (m_active.contains(key)) return;
    m_active.append(key);
    write(message);
}

void AgentLog::cleared(const QString& key, const QString& message)
{
    // A key that was never logged clears silently, and so does an empty message.
    if (!m_active.removeOne(key)) return;
    if (!message.isEmpty()) write(message);
}

} // namespace vb::agent
