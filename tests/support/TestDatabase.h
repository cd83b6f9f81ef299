#pragma once

#include "foundation/core/AppConfig.h"
#include "foundation/core/Database.h"
#include "foundation/core/Tfrmmodulo.h"

#include <memory>
#include <QString>
#include <QVariantList>

namespace vbt {

// The throw-away server scripts/test starts; a test without it fails, it never skips.
struct TestServer {
    QString host;
    int port = 3306;
    QString password;
    static TestServer fromEnvironment();
    vb::Credentials credentials() const;
    void pointAt(vb::Database& db, const QString& databaseName) const;
};

// A database of its own for one test case: made from schema/ and, unless asked otherwise,
// brought up to date by the program's own upgrade. Dropped when the test case ends.
class TestDatabase {
public:
    enum class Upgrade { Full, None };
    explicit TestDatabase(Upgrade upgrade = Upgrade::Full);
    ~TestDatabase();

    QString name() const { return m_name; }
    // The data module connected to this database, after-connect upgrade included.
    vb::Tfrmmodulo& modulo() { return *m_modulo; }
    vb::Database& db() { return m_modulo->Conexao(); }
    // Another client of the same database (a second workstation, another program).
    std::unique_ptr<vb::Database> openClient(const QString& connectionName) const;
    // Runs schema creation and the on-show rebuild, as start-up and the first show do.
    void upgrade();
    // Writes sys.txt, banco.txt and conexao.ini into dir, for a start-up that reaches this database.
    void writeConfig(const QString& dir) const;

    // A server connection without a database, for creating and dropping databases.
    static vb::Database& admin();
    static QString schemaFile(const QString& name);
    static void loadSqlFile(vb::Database& db, const QString& path);

private:
    QString m_name;
    std::unique_ptr<vb::Tfrmmodulo> m_modulo;
};

// The rows of a table, with whatever joins and conditions follow its name in `from`.
qint64 count(vb::Database& db, const QString& from, const QVariantList& binds = {});
// An order (pedido) as it is stored now.
vb::Row order(vb::Database& db, qint64 numped);

} // namespace vbt
