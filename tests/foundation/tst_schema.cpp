/*
 * Tests SchemaUpgrade against a live test database made by TestDatabase. Creating the schema must
 * yield every column listed in expected_columns.tsv, and the stages must change nothing when they
 * run again. The parameter rows must be seeded, the session's search field must follow
 * TipoPesquisa, and concurrent workstations must take turns on the upgrade through a ServerLock.
 * TestDatabase(Upgrade::None) gives a database that is not yet upgraded, db().connect() runs the
 * after-connect work the tests observe, and openClient opens further connections that act as other
 * workstations.
 */
#include "TestDatabase.h"

#include "foundation/core/SchemaUpgrade.h"
#include "foundation/core/ServerLock.h"
#include "foundation/core/Session.h"

#include <optional>
#include <QFile>
#include <QtTest>

using namespace vb;
using vbt::TestDatabase;

namespace {

// Everything about the schema that the upgrade could change, as one comparable text per object.
QMap<QString, QString> schemaSnapshot(Database& db, const QString& name)
{
    // Keys carry the object kind and the lower-cased table name, so a change of letter case alone
    // is no difference. Column values join type, default and position, so a change to any of them
    // alters the snapshot.
    QMap<QString, QString> out;
    for (const Row& r :
         db.select("select table_name, column_name, column_type, column_default, ordinal_position "
                   "from information_schema.columns where table_schema = ?",
                   {name}))
        out.insert("column " + r.text("table_name").toLower() + "." + r.text("column_name"),
                   r.text("column_type") + " " + r.text("column_default") + " " + r.text("ordinal_position"));
    for (const Row& r : db.select("select trigger_name, action_statement from information_schema.triggers "
                                  "where trigger_schema = ?",
                                  {name}))
        out.insert("trigger " + r.text("trigger_name"), r.text("action_statement"));
    for (const Row& r :
         db.select("select table_name, engine from information_schema.tables where table_schema = ?", {name}))
        out.insert("table " + r.text("table_name").toLower(), r.text("engine"));
    return out;
}

// Maps bare int and bigint to their display-width forms, so a server that reports int and an
// expectation that says int(11) compare equal; other types are only lower-cased.
QString normalType(QString t)
{
    t = t.toLower();
    if (t == "int") return "int(11)";
    if (t == "bigint") return "bigint(20)";
    return t;
}

// Drops one pair of surrounding single quotes and rewrites numbers through double, so '0', 0 and
// 0.00 all become 0. A non-numeric default is compared as its unquoted text.
QString normalDefault(const QString& d)
{
    QString v = d;
    if (v.startsWith('\'') && v.endsWith('\'')) v = v.mid(1, v.size() - 2);
    bool ok = false;
    const double n = v.toDouble(&ok);
    return ok ? QString::number(n) : v;
}

// Connecting again on the same database reruns the after-connect work, including the choice of
// search field.
void reconnect(TestDatabase& t)
{
    t.db().disconnect();
    t.db().connect();
}

} // namespace

class SchemaTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyCreatedColumnHasItsTypeAndDefault();
    void stagesCompleteOnDatabaseMadeFromSchemaFiles();
    void stagesChangeNothingOnUpToDateDatabase();
    void parameterRowIsInsertedWhenMissing();
    void branchParameterRowForTheCompany_data();
    void branchParameterRowForTheCompany();
    void searchFieldFollowsTipoPesquisa_data();
    void searchFieldFollowsTipoPesquisa();
    void comboSizeIsWidenedWithoutLoss();
    void stepProductsHaveTheirSizeFromTheFirstConnect();
    void missingPrerequisiteFailsTheConnect_data();
    void missingPrerequisiteFailsTheConnect();
    void oneWorkstationUpgradesWhileTheOthersWait();
};

void SchemaTest::everyCreatedColumnHasItsTypeAndDefault()
{
    TestDatabase t;
    QMap<QString, Row> actual;
    for (const Row& r : t.db().select("select table_name, column_name, column_type, column_default, extra "
                                      "from information_schema.columns where table_schema = ?",
                                      {t.name()}))
        actual.insert(r.text("table_name").toLower() + "." + r.text("column_name").toLower(), r);

    QFile f(QStringLiteral(VB_SOURCE_DIR "/tests/foundation/expected_columns.tsv"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    int checked = 0;
    // Each tab-separated line holds table, column, type and default. Empty lines and lines
    // starting with # are skipped.
    for (const QByteArray& raw : f.readAll().split('\n')) {
        if (raw.isEmpty() || raw.startsWith('#')) continue;
        const QStringList c = QString::fromUtf8(raw).split('\t');
        const QString key = c[0].toLower() + "." + c[1].toLower();
        QVERIFY2(actual.contains(key), qPrintable("missing column " + key));
        const Row& r = actual[key];
        QCOMPARE(normalType(r.text("column_type")), normalType(c[2]));
        // The default field is AUTO for an auto-increment column, or NULL for a null default,
        // which the server may report as SQL null or as the text NULL. Any other value is a
        // literal compared after normalDefault.
        if (c[3] == "AUTO")
            QVERIFY2(r.text("extra").contains("auto_increment"), qPrintable(key));
        else if (c[3] == "NULL")
            QVERIFY2(r.isNull("column_default") || r.text("column_default") == "NULL", qPrintable(key));
        else
            QCOMPARE(normalDefault(r.text("column_default")), normalDefault(c[3]));
        ++checked;
    }
    // Keeps an empty or unreadable expectations file from passing without checking anything.
    QVERIFY(checked > 0);

    // The long creates declare Latin-1; the cash and account tables must all be MyISAM.
    for (const auto& table : SchemaUpgrade::createdTables()) {
        const auto info = t.db().first("select engine, table_collation from information_schema.tables "
                                       "where table_schema = ? and table_name = ?",
                                       {t.name(), table.name});
        QVERIFY2(info, qPrintable(table.name));
        QCOMPARE(info->text("engine"), QString("MyISAM"));
        // Only the collation prefix is checked, so any latin1 collation passes.
        QVERIFY2(info->text("table_collation").startsWith("latin1"), qPrintable(table.name));
    }
    // Unique table names, whatever letter case the statements use.
    QVERIFY(t.db().first(
        "select 1 from information_schema.tables where table_schema = ? and table_name = 'cadcomboitens'",
        {t.name()}));
}

void SchemaTest::stagesCompleteOnDatabaseMadeFromSchemaFiles()
{
    TestDatabase t(TestDatabase::Upgrade::None);
    t.db().connect();
    // Before createSchema there is no parameter row, so the connect could not choose a search
    // field.
    QCOMPARE(Session::current().searchFieldName, QString());
    SchemaUpgrade(t.db()).createSchema();
    SchemaUpgrade(t.db()).rebuildOnShow();
    QStringList triggers;
    for (const Row& r :
         t.db().select("select trigger_name from information_schema.triggers where trigger_schema = ? "
                       "order by trigger_name",
                       {t.name()}))
        triggers << r.text("trigger_name");
    // The expected list is in the order the server's ORDER BY gives, which mixes the upper- and
    // lower-case trigger names.
    QCOMPARE(triggers,
             (QStringList{"baixa_estoque", "baixa_estoque_composicao", "Comanda", "DeletaItem", "Imprimir",
                          "Imprimir2", "retorna_estoque", "retorna_estoque_composicao"}));
    QVERIFY(t.db().first(
        "select 1 from information_schema.tables where table_schema = ? and table_name = 'cadprodpadrao'",
        {t.name()}));
}

void SchemaTest::stagesChangeNothingOnUpToDateDatabase()
{
    TestDatabase t;
    const auto before = schemaSnapshot(t.db(), t.name());
    // A changed parameter value that the later upgrade must keep, showing that the stage neither
    // rewrites nor re-inserts the row.
    t.db().exec("update cadparametros set ComissaoGarcon = 12.5");
    reconnect(t);
    t.upgrade();
    const auto after = schemaSnapshot(t.db(), t.name());
    // Keys and values are both compared, so any added, dropped or altered column, trigger or table
    // engine fails the test.
    QCOMPARE(after.keys(), before.keys());
    for (const QString& k : before.keys())
        QCOMPARE(after[k], before[k]);
    // Still one parameter row, untouched.
    const Rows params = t.db().select("select ComissaoGarcon from cadparametros");
    QCOMPARE(params.size(), size_t(1));
    QCOMPARE(params.front().number("ComissaoGarcon"), 12.5);
}

void SchemaTest::parameterRowIsInsertedWhenMissing()
{
    TestDatabase t(TestDatabase::Upgrade::None);
    t.db().connect();
    // No row: the first connect cannot choose a search field.
    QCOMPARE(Session::current().searchFieldName, QString());
    // createSchema inserts the single parameter row with the defaults checked below.
    SchemaUpgrade(t.db()).createSchema();
    const Rows rows = t.db().select("select * from cadparametros");
    QCOMPARE(rows.size(), size_t(1));
    const Row& p = rows.front();
    QCOMPARE(p.integer("QtColunasImpressao"), 48);
    QCOMPARE(p.integer("TamanhoFonte"), 7);
    for (const char* c : {"CobraCovert", "CovertSeg", "CovertTer", "CovertQua", "CovertQui", "CovertSex",
                          "CovertSab", "CovertDom"})
        QCOMPARE(p.text(c), QString("N"));
    QCOMPARE(p.number("VlCovert"), 0.0);
    QCOMPARE(p.text("TipoPesquisa"), QString("INTERNO"));
    reconnect(t);
    // After reconnecting, the seeded TipoPesquisa of INTERNO selects CODPROD.
    QCOMPARE(Session::current().searchFieldName, QString("CODPROD"));
}

void SchemaTest::branchParameterRowForTheCompany_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("expected"); // codfilial:contavendamerc of each row
    // Pairs are listed in codfilial order. With no company a row for branch 1 is made, an existing
    // row keeps its contavendamerc, and each company without a row gets one with 0.
    QTest::newRow("a company without its row") << "insert into cadempresa (codempresa) values (5)"
                                               << "5:0";
    QTest::newRow("no company yet") << QString() << "1:0";
    QTest::newRow("a row of its own stays as it is")
        << "insert into cadempresa (codempresa) values (1), (2);"
           "insert into cadparametos (codfilial, contavendamerc) values (1, 7)"
        << "1:7 2:0";
}

void SchemaTest::branchParameterRowForTheCompany()
{
    QFETCH(QString, setup);
    QFETCH(QString, expected);
    TestDatabase t(TestDatabase::Upgrade::None);
    {
        // An installation in use: it has its companies, not yet their branch rows.
        const auto preparation = t.openClient("preparo");
        // Only cadempresa is created from the statements, so that companies can exist before the
        // rest of the schema.
        for (const auto& table : SchemaUpgrade::createdTables())
            if (table.name == "cadempresa") preparation->exec(table.createStatement);
        if (!setup.isEmpty()) preparation->exec(setup);
    }
    // Two workstations start one after the other; the second adds nothing.
    for (const char* station : {"caixa", "balcao"})
        SchemaUpgrade(*t.openClient(station)).createSchema();
    // Read through a fresh connection, so the result does not depend on either workstation's
    // connection.
    const auto reader = t.openClient("leitura");
    QStringList rows;
    for (const Row& r : reader->select("select * from cadparametos order by codfilial"))
        rows << r.text("codfilial") + ":" + r.text("contavendamerc");
    QCOMPARE(rows.join(' '), expected);
    // The defaults of the table, and the service product the settlement reads, none chosen.
    const Row first = *reader->first("select * from cadparametos order by codfilial");
    QCOMPARE(first.integer("moedadinheiro"), 1);
    QCOMPARE(first.integer("CodProdTxServico"), 0);
}

void SchemaTest::searchFieldFollowsTipoPesquisa_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("field");
    QTest::newRow("internal code") << "INTERNO"
                                   << "CODPROD";
    QTest::newRow("bar code") << "BARRAS"
                              << "EAN13";
    QTest::newRow("reference") << "REFERENCIA"
                               << "REFERENCIA";
    // Matching is case-sensitive. An unrecognised value, lower case included, leaves the field as
    // it was, which is why the test presets ANTERIOR before reconnecting.
    QTest::newRow("lower case is unknown") << "interno"
                                           << "ANTERIOR";
    QTest::newRow("unknown") << "OUTRO"
                             << "ANTERIOR";
}

void SchemaTest::searchFieldFollowsTipoPesquisa()
{
    QFETCH(QString, tipo);
    QFETCH(QString, field);
    TestDatabase t;
    t.db().exec("update cadparametros set TipoPesquisa = ?", {tipo});
    Session::current().searchFieldName = "ANTERIOR";
    reconnect(t);
    QCOMPARE(Session::current().searchFieldName, field);
}

void SchemaTest::comboSizeIsWidenedWithoutLoss()
{
    TestDatabase t(TestDatabase::Upgrade::None);
    {
        auto client = t.openClient("preparo");
        // An older layout with Tamanho char(3) and a row that fills all three characters, created
        // before any connect runs the upgrade.
        client->exec(
            "CREATE TABLE CadComboItens ( id INT AUTO_INCREMENT, codprod INT DEFAULT 0, qt DOUBLE DEFAULT 0, "
            "preco DOUBLE DEFAULT 0, CodCombo int default 0, Tamanho char(3), PRIMARY KEY (id) ) "
            "ENGINE=MyISAM");
        client->exec("insert into CadComboItens (codprod, Tamanho) values (7, 'GGG')");
    }
    t.db().connect();
    const auto col =
        t.db().first("select column_type from information_schema.columns where table_schema = ? and "
                     "table_name = 'cadcomboitens' and column_name = 'Tamanho'",
                     {t.name()});
    // The first connect widened the column to char(12) and kept the stored value.
    QCOMPARE(col->text("column_type"), QString("char(12)"));
    QCOMPARE(t.db().first("select Tamanho from cadcomboitens where codprod = 7")->text("Tamanho"),
             QString("GGG"));
    // A second connect must leave both the widened column and the value as they are.
    reconnect(t);
    QCOMPARE(t.db().first("select Tamanho from cadcomboitens where codprod = 7")->text("Tamanho"),
             QString("GGG"));
}

void SchemaTest::stepProductsHaveTheirSizeFromTheFirstConnect()
{
    TestDatabase t(TestDatabase::Upgrade::None);
    auto hasSize = [&t] {
        return bool(t.db().first("select 1 from information_schema.columns where table_schema = ? and "
                                 "table_name = 'cadpassositens' and column_name = 'tamanho'",
                                 {t.name()}));
    };
    t.db().connect();
    // The table exists and can be read right after the first connect.
    QVERIFY(t.db().first("select count(*) n from cadpassositens"));
    QVERIFY(hasSize());
    reconnect(t);
    QVERIFY(hasSize());
}

void SchemaTest::missingPrerequisiteFailsTheConnect_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("lines") << "r000002";
    QTest::newRow("recipe use") << "cadcomposicaoitens";
    QTest::newRow("parameters") << "cadparametros";
}

void SchemaTest::missingPrerequisiteFailsTheConnect()
{
    QFETCH(QString, table);
    TestDatabase t(TestDatabase::Upgrade::None);
    // The table is dropped before any connect, so the connect's prerequisite check meets it
    // missing, throws DbError and leaves the database disconnected.
    t.openClient("preparo")->exec("drop table " + table);
    QVERIFY_THROWS_EXCEPTION(DbError, t.db().connect());
    QVERIFY(!t.db().isConnected());
}

void SchemaTest::oneWorkstationUpgradesWhileTheOthersWait()
{
    // A history from before the indexes: the upgrade has to build every one of them.
    TestDatabase t(TestDatabase::Upgrade::None);
    t.db().connect();
    const auto indexes = [&t] {
        return t.db()
            .first("select count(distinct table_name, index_name) as n from information_schema.statistics "
                   "where table_schema = database()")
            ->integer("n");
    };
    // Counts the distinct indexes before the upgrade, so the later check can see that some were
    // built.
    const qint64 before = indexes();

    // The first workstation holds the upgrade while the second one starts.
    const auto first = t.openClient("primeira-estacao");
    std::optional<ServerLock> firstHolds;
    // The first workstation's connection takes the /atualizacao lock before the second starts its
    // upgrade.
    firstHolds.emplace(*first, "/atualizacao", 0);
    QVERIFY(firstHolds->held());

    QList<QPair<int, int>> firstSteps, secondSteps;
    // The callback receives (step, steps). The second workstation's first call, (0, 0), is taken
    // here as the sign that it waits; only then does the first workstation run its whole upgrade
    // and release the lock.
    SchemaUpgrade(t.db()).createSchema([&](int step, int steps) {
        secondSteps.append({step, steps});
        // Only the very first call, and only if it is step 0, hands the work to the first
        // workstation; later calls are just recorded.
        if (step != 0 || secondSteps.size() > 1) return;
        // Told it waits: the first one does the work meanwhile, then lets go.
        SchemaUpgrade(*first).createSchema([&](int s, int n) { firstSteps.append({s, n}); });
        // Destroying the ServerLock releases it, which lets the waiting createSchema go on.
        firstHolds.reset();
    });

    QVERIFY(indexes() > before);
    QVERIFY(!firstSteps.isEmpty());
    QList<QPair<int, int>> inOrder;
    // The expected steps run from 1 to n, each out of n; three steps, for example, give (1,3),
    // (2,3), (3,3).
    for (int step = 1; step <= firstSteps.size(); ++step)
        inOrder.append({step, int(firstSteps.size())});
    QCOMPARE(firstSteps, inOrder);
    // The second one waited and then found nothing left to build.
    QCOMPARE(secondSteps, (QList<QPair<int, int>>{{0, 0}}));
    // Nor does any later start.
    SchemaUpgrade(t.db()).createSchema([&](int s, int n) { secondSteps.append({s, n}); });
    // A later createSchema reports no step at all, so the list still holds only the first (0, 0).
    QCOMPARE(secondSteps.size(), 1);
}

QTEST_GUILESS_MAIN(SchemaTest)
#include "tst_schema.moc"
