/*
 * Runs the main window's own database steps (print settings, scratch table, company rows) and
 * builds its title text.
 */
#include "mainscreen/core/MainScreen.h"

#include "printing/core/PrintSettings.h"

namespace vb {

void MainScreen::readPrintSettings(Session& session)
{
    // Only the first result set of the print-settings read is used.
    PrintSettings::from(m_db.execAll(PrintSettings::readText()).rows.front()).applyTo(session);
}

void MainScreen::clearScratchAccounts()
{
    // Deletes every row of r000003, with no condition on who wrote it.
    m_db.exec(QStringLiteral("delete from r000003"));
}

void MainScreen::openCompany(Session& session)
{
    // Every cadempresa row is kept on the session.
    session.company = m_db.select(QStringLiteral("select * from cadempresa"));
}

QString MainScreen::title(const QString& server, const QString& database, const QDateTime& built)
{
    return QStringLiteral("VELTRO - BRASA") + QStringLiteral(" SERVIDOR EM: ") + server.toUpper() +
           QStringLiteral(" | ") + database.toUpper() + QStringLiteral(" - ATUALIZADO EM: ") +
           built.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
           built.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace vb
