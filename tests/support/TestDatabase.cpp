/*
 * Gives each test case a throw-away database on the server the environment names. One admin
 * connection with no database selected creates and drops these databases. The constructor builds a
 * data module pointed at the new database, loads the table script through a separate client and,
 * for a full upgrade, runs the program's schema upgrade and then reconnects. openClient and
 * writeConfig reach the same database from a second client or a start-up, and count and order are
 * query shorthands for assertions.
 */
#include "TestDatabase.h"

#include "Files.h"

#include "foundation/core/SchemaUpgrade.h"
#include "foundation/core/Session.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtTest/QTest>

namespace vbt {

TestServer TestServer::fromEnvironment()
{
    TestServer s;
    s.host = qEnvironmentVariable("VB_TEST_HOST", QStringLiteral("127.0.0.1"));
    s.port = qEnvironmentVariableIntValue("VB_TEST_PORT");
    // An unset or non-numeric VB_TEST_PORT reads as 0, which falls back to 3306.
    if (s.port == 0) s.port = 3306;
    s.password = qEnvironmentVariable("VB_TEST_PASSWORD", QStringLiteral("4620318"));
    return s;
}

vb::Credentials TestServer::credentials() const
{
    vb::Credentials c;
    c.port = port;
    c.firstPassword = password;
    return c;
}

void TestServer::pointAt(vb::Database& db, const QString& databaseName) const
{
    db.setServer(host);
    db.setPort(port);
    db.setDatabaseName(databaseName);
    db.setPassword(password);
}

vb::Database& TestDatabase::admin()
{
    // Built on the first call and never deleted, so it is still there when a TestDatabase
    // destructor needs it to drop its database.
    static vb::Database* db = [] {
        auto* d = new vb::Database(QStringLiteral("test-admin"));
        TestServer::fromEnvironment().pointAt(*d, QString());
        d->connect();
        return d;
    }();
    return *db;
}

QString TestDatabase::schemaFile(const QString& name)
{
    return QStringLiteral(VB_SOURCE_DIR "/schema/") + name;
}

void TestDatabase::loadSqlFile(vb::Database& db, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw vb::DbError(QStringLiteral("cannot read ") + path, QStringLiteral("0"));
    db.exec(QString::fromUtf8(f.readAll()));
}

TestDatabase::TestDatabase(Upgrade upgrade)
{
    static QAtomicInt counter;
    vb::Database& server = admin();
    // A database an earlier process of the same number could not drop (the server leaves a stray
    // trigger file behind now and then) is not this test's: the next name is taken instead.
    for (int attempt = 0;; ++attempt) {
        // The process id plus a per-process counter: pid 4242 on its third database gives
        // vbt_4242_2, and each retry draws a new counter value.
        m_name = QStringLiteral("vbt_%1_%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(counter.fetchAndAddRelaxed(1));
        try {
            server.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
            server.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(m_name));
            break;
        } catch (const vb::DbError&) {
            // Attempts 0 to 5 give six tries; the sixth failure rethrows its error.
            if (attempt >= 5) throw;
        }
    }

    // Each test case starts from an empty session.
    vb::Session::current() = vb::Session{};
    const TestServer ts = TestServer::fromEnvironment();
    m_modulo = std::make_unique<vb::Tfrmmodulo>(QStringLiteral("conexao-") + m_name);
    m_modulo->pause = [](int) {};
    vb::Database& db = m_modulo->Conexao();
    ts.pointAt(db, m_name);
    // The table script runs through a temporary client that is destroyed when this statement ends,
    // before the module's own connection is opened.
    loadSqlFile(*openClient(QStringLiteral("loader-") + m_name), schemaFile(QStringLiteral("01_tables.sql")));
    if (upgrade == Upgrade::Full) {
        db.connect();
        this->upgrade();
        // A second start finishes what the first could not (a column added to a table that the
        // same pass created later), leaving the database as an installation in use has it.
        db.disconnect();
        db.connect();
    }
}

TestDatabase::~TestDatabase()
{
    // The module and its connection go before the database is dropped.
    m_modulo.reset();
    try {
        admin().exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
    } catch (const vb::DbError& e) {
        // A failed drop only warns, so the destructor never throws.
        qWarning("could not drop %s: %s", qPrintable(m_name), qPrintable(e.message()));
    }
}

void TestDatabase::upgrade()
{
    vb::SchemaUpgrade up(db());
    up.createSchema();
    up.rebuildOnShow();
}

std::unique_ptr<vb::Database> TestDatabase::openClient(const QString& connectionName) const
{
    auto client = std::make_unique<vb::Database>(connectionName);
    TestServer::fromEnvironment().pointAt(*client, m_name);
    client->connect();
    return client;
}

void TestDatabase::writeConfig(const QString& dir) const
{
    const TestServer ts = TestServer::fromEnvironment();
    const QDir d(dir);
    writeFile(d.filePath(QStringLiteral("sys.txt")), ts.host.toUtf8() + "\r\n");
    writeFile(d.filePath(QStringLiteral("banco.txt")), m_name.toUtf8() + "\r\n");
    writeFile(d.filePath(QStringLiteral("conexao.ini")),
              "[Conexao]\nPorta=" + QByteArray::number(ts.port) + "\nSenha1=" + ts.password.toUtf8() + "\n");
}

qint64 count(vb::Database& db, const QString& from, const QVariantList& binds)
{
    // from is pasted into the SQL as written and only binds are parameters, e.g. count(db, "pedido
    // where numped = ?", {7}).
    return db.first("select count(*) n from " + from, binds)->integer("n");
}

vb::Row order(vb::Database& db, qint64 numped)
{
    return *db.first("select * from pedido where numped = ?", {numped});
}

} // namespace vbt
