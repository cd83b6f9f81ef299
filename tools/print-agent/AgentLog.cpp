#include "AgentLog.h"

#include <cstdio>
#include <QDateTime>

namespace vb::agent {

AgentLog::AgentLog(const QString& filePath)
{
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
    if (m_file.isOpen()) {
        m_file.write(line);
        m_file.flush();
    }
    if (m_sink) m_sink(message);
}

void AgentLog::once(const QString& key, const QString& message)
{
    if (m_active.contains(key)) return;
    m_active.append(key);
    write(message);
}

void AgentLog::cleared(const QString& key, const QString& message)
{
    if (!m_active.removeOne(key)) return;
    if (!message.isEmpty()) write(message);
}

} // namespace vb::agent
