#pragma once

#include "foundation/core/Database.h"

#include <functional>
#include <QString>
#include <vector>

namespace vb {

// Keeps an installation's schema current by itself: there is no installer. Most statements are
// expected to fail once they have been applied (a table or column that already exists), so their
// errors are swallowed and the list goes on.
class SchemaUpgrade {
public:
    struct TableDefinition {
        QString name;
        QString createStatement;
    };

    explicit SchemaUpgrade(Database& db)
        : m_db(db)
    {}

    // After every connect. Throws on the statements that must succeed, which makes the connect
    // fail. Sets the search field name from cadparametros.TipoPesquisa when it is one of the
    // three known values and leaves it alone otherwise.
    void afterConnect(QString& searchFieldName);
    // Reads the search field again when the run has none yet; leaves it empty while cadparametros
    // names none of the three known values.
    void ensureSearchField(QString& searchFieldName);
    // Told before each slow step: its number (from 1) and how many there are. Told (0, 0) while
    // another workstation is upgrading this database and this one waits for it to finish.
    using Progress = std::function<void(int step, int steps)>;

    // Once per start, after the first connect. One workstation at a time: the others wait and
    // then find done what the first one did.
    void createSchema(const Progress& progress = {});
    // The same on a connection of its own like `like`, which may wait for the server as long as
    // building an index on years of history takes (the program's own connection gives up long
    // before). Safe to run in a thread of its own.
    static void createSchemaAlone(const Database& like, const Progress& progress = {});
    // When the main window is first shown.
    void rebuildOnShow();
    // Indexes that keep the statements run every few seconds independent of the history; only the
    // ones missing are built, each table a step.
    void addHotPathIndexes(const Progress& progress = {});
    // Replaces the two stock triggers with their current definition.
    void recreateStockTriggers();
    // Replaces the trigger that takes a deleted line's order line and tickets with it.
    void recreateLineDeleteTrigger();
    // Replaces the trigger that keeps a line's order line beside it when the line changes.
    void recreateLineUpdateTrigger();

    static QString searchFieldFor(const QString& tipoPesquisa);
    static const std::vector<TableDefinition>& createdTables();
    // name → CREATE TRIGGER statement, in creation order.
    static const std::vector<TableDefinition>& triggers();

private:
    bool probe(const QString& sql);
    Database& m_db;
};

} // namespace vb
