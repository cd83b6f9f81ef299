#include "mainscreen/core/MainScreen.h"

namespace vb {

void MainScreen::readPrintSettings(Session& session)
{
    const auto row = m_db.first(QStringLiteral("select QtColunasImpressao, TamanhoFonte from cadparametros"));
    session.printWidth = 48;
    if (!row) return;
    if (!row->isNull(QStringLiteral("QtColunasImpressao")))
        session.printWidth = int(row->integer(QStringLiteral("QtColunasImpressao")));
    if (!row->isNull(QStringLiteral("TamanhoFonte")))
        session.printFontSize = int(row->integer(QStringLiteral("TamanhoFonte")));
}

void MainScreen::clearScratchAccounts()
{
    m_db.exec(QStringLiteral("delete from r000003"));
}

void MainScreen::openCompany(Session& session)
{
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
