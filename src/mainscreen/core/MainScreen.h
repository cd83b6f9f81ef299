#pragma once

#include "foundation/core/Database.h"
#include "foundation/core/Session.h"

#include <QDateTime>

namespace vb {

// What the main window asks of the database for itself, apart from the accounts it shows.
class MainScreen {
public:
    explicit MainScreen(Database& db)
        : m_db(db)
    {}

    // Print width (48 when not set) and font size of plain-text printouts.
    void readPrintSettings(Session& session);
    // r000003 is scratch space, emptied whenever the main window comes up.
    void clearScratchAccounts();
    void openCompany(Session& session);

    // "VELTRO - BRASA SERVIDOR EM: <SERVER> | <DATABASE> - ATUALIZADO EM: <date> - <time>", the date
    // and time being those of the executable, so the title tells which build is running.
    static QString title(const QString& server, const QString& database, const QDateTime& built);

private:
    Database& m_db;
};

} // namespace vb
