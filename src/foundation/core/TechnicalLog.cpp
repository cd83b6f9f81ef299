/*
 * Sends technical failure text to a Qt warning category (database errors or installation warnings)
 * and, on Unix, to the system log as well; on other platforms only the category receives it.
 */
#include "foundation/core/TechnicalLog.h"

#include <QLoggingCategory>
#ifdef Q_OS_UNIX
#include <syslog.h>
#endif

namespace vb {

namespace {
Q_LOGGING_CATEGORY(databaseLog, "veltro.banco")
Q_LOGGING_CATEGORY(installationLog, "veltro.instalacao")

void toSystemLog(const QString& text)
{
#ifdef Q_OS_UNIX
    // The static initialiser runs openlog exactly once per process, on the first message, before
    // any syslog call.
    static const bool opened = [] {
        openlog("veltro-brasa", LOG_PID, LOG_USER);
        return true;
    }();
    Q_UNUSED(opened);
    syslog(LOG_WARNING, "%s", qUtf8Printable(text));
#else
    Q_UNUSED(text);
#endif
}
} // namespace

void logTechnical(const DbError& error)
{
    const QString text = error.technicalText();
    qCWarning(databaseLog, "%s", qUtf8Printable(text));
    toSystemLog(text);
}

void logTechnical(const QString& warning)
{
    qCWarning(installationLog, "%s", qUtf8Printable(warning));
    toSystemLog(warning);
}

} // namespace vb
