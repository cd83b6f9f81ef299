/*
 * Tests program start-up. It covers reading the first line of sys.txt and banco.txt, loading
 * credentials from conexao.ini, and TfrmBrasa::startUp connecting through a Tfrmmodulo.
 * ConfigLocations pairs the executable folder with a fall-back folder, and each file is looked up
 * separately in both. ScriptedDialogs records every message the start would show, so tests check
 * text, title and icon without a user. The connecting tests use a TestDatabase on the server named
 * by the environment; the last one holds the upgrade lock from another client to watch the waiting
 * window.
 */
#include "Files.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "foundation/core/AppConfig.h"
#include "foundation/core/ServerLock.h"
#include "foundation/core/Session.h"
#include "foundation/core/Tfrmmodulo.h"
#include "mainscreen/core/MainScreen.h"
#include "mainwindow/TfrmBrasa.h"

#include <optional>
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using namespace vb;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;
using vbt::TestServer;
using vbt::writeFile;

namespace {
// A failed start shows this text followed by \r, the database name, \r and the server, as the
// tests below build it.
const QString kConnectFailed = QStringLiteral("Não foi possível conectar ao banco de dados.");
} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstLineIsReadAsIs_data();
    void firstLineIsReadAsIs();
    void credentialsComeFromSettingsFile();
    void settingsFileReadableByOthersIsLogged_data();
    void settingsFileReadableByOthersIsLogged();
    void startsOnlyWithConfiguration();
    void executableFolderWinsAndFilesMayComeFromBothPlaces();
    void secondPasswordIsTriedSilently();
    void refusedConnectionsEndTheProgram_data();
    void refusedConnectionsEndTheProgram();
    void titleNamesServerAndDatabaseInUpperCase();
    void startShowsTheUpgradeOfAnotherWorkstation();
};

void StartupTest::firstLineIsReadAsIs_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("windows line ends") << QByteArray("servidor\r\noutro\r\n") << "servidor";
    QTest::newRow("unix line ends") << QByteArray("servidor\noutro") << "servidor";
    // Only the line end is removed; blanks on either side are kept.
    QTest::newRow("trailing blanks kept") << QByteArray("servidor  \r\n") << "servidor  ";
    QTest::newRow("leading blanks kept") << QByteArray("  servidor") << "  servidor";
    QTest::newRow("empty file") << QByteArray() << "";
    QTest::newRow("empty first line") << QByteArray("\r\nservidor") << "";
    // The file is not valid UTF-8, so the expected text shows that the line is decoded as
    // Windows-1252.
    QTest::newRow("windows-1252") << QByteArray("padaria_s\xe3o_jo\xe3o\r\n") << "padaria_são_joão";
}

void StartupTest::firstLineIsReadAsIs()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    writeFile(dir.filePath("sys.txt"), content);
    QCOMPARE(readFirstLine(dir.filePath("sys.txt")), expected);
}

void StartupTest::credentialsComeFromSettingsFile()
{
    QTemporaryDir exe, fallback;
    // With no conexao.ini in either folder, the built-in defaults apply.
    const Credentials defaults = Credentials::load(ConfigLocations(exe.path(), fallback.path()));
    QCOMPARE(defaults.user, QString("root"));
    QCOMPARE(defaults.firstPassword, QString("4620318"));
    QCOMPARE(defaults.secondPassword, QString("4620318qe"));
    QCOMPARE(defaults.port, 3306);

    // A file with only some keys: the keys present override the defaults, and the missing first
    // password keeps its default.
    writeFile(fallback.filePath("conexao.ini"),
              "[Conexao]\nUsuario=caixa\nSenha2=outra\n[Login]\nSenhaInicial=999\n");
    const Credentials fromFallback = Credentials::load(ConfigLocations(exe.path(), fallback.path()));
    QCOMPARE(fromFallback.user, QString("caixa"));
    QCOMPARE(fromFallback.firstPassword, QString("4620318"));
    QCOMPARE(fromFallback.secondPassword, QString("outra"));
    QCOMPARE(fromFallback.initialPassword, QString("999"));

    // The executable folder's file wins over the whole fall-back file, so the user goes back to
    // root rather than caixa; the two files are not merged key by key.
    writeFile(exe.filePath("conexao.ini"), "[Conexao]\nPorta=3307\n");
    const Credentials fromExe = Credentials::load(ConfigLocations(exe.path(), fallback.path()));
    QCOMPARE(fromExe.port, 3307);
    QCOMPARE(fromExe.user, QString("root"));
}

void StartupTest::settingsFileReadableByOthersIsLogged_data()
{
    QTest::addColumn<int>("permissions");
    QTest::addColumn<bool>("warned");
    QTest::newRow("owner only") << int(QFile::ReadOwner | QFile::WriteOwner) << false;
    QTest::newRow("group may read") << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup) << true;
    QTest::newRow("everyone may read")
        << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther) << true;
}

void StartupTest::settingsFileReadableByOthersIsLogged()
{
    QFETCH(int, permissions);
    QFETCH(bool, warned);
    QTemporaryDir exe, fallback;
    const QString path = fallback.filePath("conexao.ini");
    writeFile(path, "[Conexao]\nUsuario=caixa\nSenha1=segredo\n");
    QVERIFY(QFile::setPermissions(path, QFile::Permissions(permissions)));
    const QRegularExpression warning(QRegularExpression::escape(path) + " pode ser lido por outros usuários");
    // ignoreMessage fails the test if the warning never appears, and failOnWarning fails it if the
    // warning does appear.
    if (warned)
        QTest::ignoreMessage(QtWarningMsg, warning);
    else
        QTest::failOnWarning(warning);
    // The credentials are loaded whatever the permissions are; only the warning differs.
    QCOMPARE(Credentials::load(ConfigLocations(exe.path(), fallback.path())).user, QString("caixa"));
}

void StartupTest::startsOnlyWithConfiguration()
{
    ScriptedDialogs dialogs;
    QTemporaryDir exe, fallback;
    Tfrmmodulo modulo("conexao-startup");
    // Both folders are empty, so there is no sys.txt. The start stops with one error dialog before
    // it connects.
    TfrmBrasa window(modulo, ConfigLocations(exe.path(), fallback.path()),
                     TestServer::fromEnvironment().credentials());
    QVERIFY(!window.startUp());
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked[0].text, QString("Não existe o arquivo de configuração do sistema"));
    QCOMPARE(dialogs.asked[0].title, QString("Atenção"));
    QCOMPARE(dialogs.asked[0].icon, Dialogs::Icon::Error);
    QVERIFY(!modulo.Conexao().isConnected());
}

void StartupTest::executableFolderWinsAndFilesMayComeFromBothPlaces()
{
    TestDatabase t;
    const TestServer server = TestServer::fromEnvironment();
    QTemporaryDir exe, fallback;
    // The real host is beside the executable and a host that cannot resolve is in the fall-back
    // folder, while banco.txt exists only there. The start succeeds only if sys.txt comes from one
    // place and banco.txt from the other.
    writeFile(exe.filePath("sys.txt"), server.host.toUtf8() + "\r\n");
    writeFile(fallback.filePath("sys.txt"), "servidor-que-nao-existe.invalid\r\n");
    writeFile(fallback.filePath("banco.txt"), t.name().toUtf8() + "\r\n");

    ScriptedDialogs dialogs;
    {
        Tfrmmodulo modulo("conexao-ordem");
        TfrmBrasa window(modulo, ConfigLocations(exe.path(), fallback.path()), server.credentials());
        QVERIFY(window.startUp());
        QCOMPARE(modulo.Conexao().server(), server.host);
        QCOMPARE(modulo.Conexao().databaseName(), t.name());
        // The lblVersao label shows the database name after a successful start.
        QCOMPARE(window.findChild<QLabel*>("lblVersao")->text(), t.name());
    }
    // A banco.txt beside the executable wins over the fall-back one.
    writeFile(exe.filePath("banco.txt"), "banco_que_nao_existe\r\n");
    {
        Tfrmmodulo modulo("conexao-ordem-2");
        TfrmBrasa window(modulo, ConfigLocations(exe.path(), fallback.path()), server.credentials());
        QVERIFY(!window.startUp());
        QCOMPARE(dialogs.asked.last().text, kConnectFailed + "\rbanco_que_nao_existe\r" + server.host);
    }
    // Only the second start showed a dialog; the successful one showed none.
    QCOMPARE(dialogs.asked.size(), 1);
}

void StartupTest::secondPasswordIsTriedSilently()
{
    TestDatabase t;
    Database& admin = TestDatabase::admin();
    // Dropping first keeps a user left over from an earlier run from failing the CREATE.
    admin.exec("DROP USER IF EXISTS 'vb_segunda'@'%'");
    admin.exec("CREATE USER 'vb_segunda'@'%' IDENTIFIED BY ?", {QString("segunda2")});
    admin.exec(QString("GRANT ALL ON `%1`.* TO 'vb_segunda'@'%'").arg(t.name()));
    QTemporaryDir exe;
    t.writeConfig(exe.path());
    Credentials c = TestServer::fromEnvironment().credentials();
    c.user = "vb_segunda";
    // The first password is wrong, so the start must fall back to the second one without showing a
    // dialog.
    c.firstPassword = "errada";
    c.secondPassword = "segunda2";

    ScriptedDialogs dialogs;
    Tfrmmodulo modulo("conexao-segunda");
    TfrmBrasa window(modulo, ConfigLocations(exe.path(), QString()), c);
    const bool started = window.startUp();
    // The user is dropped before the checks, because a failing QVERIFY returns at once and would
    // leave it behind.
    admin.exec("DROP USER 'vb_segunda'@'%'");
    QVERIFY(started);
    QVERIFY(dialogs.asked.isEmpty());
    QVERIFY(modulo.Conexao().isConnected());
}

void StartupTest::refusedConnectionsEndTheProgram_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("both passwords refused") << "passwords";
    QTest::newRow("server unreachable") << "server";
    QTest::newRow("database missing") << "database";
    QTest::newRow("no banco.txt and no default database") << "default";
    QTest::newRow("after-connect step fails") << "upgrade";
}

void StartupTest::refusedConnectionsEndTheProgram()
{
    QFETCH(QString, situation);
    TestDatabase t(TestDatabase::Upgrade::None);
    QTemporaryDir exe;
    t.writeConfig(exe.path());
    Credentials c = TestServer::fromEnvironment().credentials();
    QString server = TestServer::fromEnvironment().host;
    QString database = t.name();
    if (situation == "passwords") {
        c.firstPassword = "errada1";
        c.secondPassword = "errada2";
    } else if (situation == "server") {
        // Port 1 stands for the unreachable server of this data row; the message still names the
        // host.
        c.port = 1;
    } else if (situation == "database") {
        database = "banco_que_nao_existe";
        writeFile(exe.filePath("banco.txt"), database.toUtf8());
    } else if (situation == "default") {
        // Without banco.txt the start uses Tfrmmodulo::defaultDatabaseName, which the expected
        // message therefore names.
        QFile::remove(QDir(exe.path()).filePath("banco.txt"));
        database = Tfrmmodulo::defaultDatabaseName;
    } else if (situation == "upgrade") {
        // Without cadparametros the connect succeeds but its after-connect step fails, as in the
        // schema tests' missing prerequisite case.
        t.openClient("preparo")->exec("drop table cadparametros");
    }

    ScriptedDialogs dialogs;
    Tfrmmodulo modulo("conexao-recusada");
    TfrmBrasa window(modulo, ConfigLocations(exe.path(), QString()), c);
    // Why it failed is not in the message; it is in the log.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^erro \\d+ do banco de dados: .+"));
    QVERIFY(!window.startUp());
    QCOMPARE(dialogs.asked.size(), 1);
    // The message is the same for every situation apart from the database and server it names.
    QCOMPARE(dialogs.asked[0].text, kConnectFailed + "\r" + database + "\r" + server);
    QCOMPARE(dialogs.asked[0].title, QString("Atenção"));
    // Refused connections use the warning icon, unlike the missing configuration file, which uses
    // the error icon.
    QCOMPARE(dialogs.asked[0].icon, Dialogs::Icon::Warning);
    QVERIFY(!modulo.Conexao().isConnected());
    // The schema creation never ran.
    QVERIFY(!TestDatabase::admin().first("select 1 from information_schema.tables where table_schema = ? and "
                                         "table_name = 'cadfunc'",
                                         {t.name()}));
}

void StartupTest::titleNamesServerAndDatabaseInUpperCase()
{
    const QDateTime built(QDate(2026, 12, 1), QTime(14, 5, 9));
    // The title joins the server and database in upper case with the build time shown as
    // day/month/year and hours:minutes:seconds.
    QCOMPARE(MainScreen::title("servidor-caixa", "brasa_viva", built),
             QString("VELTRO - BRASA SERVIDOR EM: SERVIDOR-CAIXA | BRASA_VIVA - ATUALIZADO EM: 01/12/2026 - "
                     "14:05:09"));
}

void StartupTest::startShowsTheUpgradeOfAnotherWorkstation()
{
    TestDatabase t(TestDatabase::Upgrade::None);
    QTemporaryDir exe;
    t.writeConfig(exe.path());
    const auto other = t.openClient("outra-estacao");
    std::optional<ServerLock> otherUpgrades;
    // Another client holds the upgrade lock before this start begins, so the start has to wait.
    otherUpgrades.emplace(*other, "/atualizacao", 0);
    QVERIFY(otherUpgrades->held());

    // What the window says while this start waits; the other workstation then gives up its
    // upgrade half-done, and this one finishes it.
    QStringList seen;
    QTimer look;
    // Every 20 ms the waiting window's two labels are read, and a text is recorded only when it
    // differs from the last one. The other workstation's lock is released once the window is seen
    // visible; resetting the already empty optional on later ticks does nothing.
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != "frmAtualizacao" || !w->isVisible()) continue;
            const QString said = w->findChild<QLabel*>("lblAtualizando")->text() + " / " +
                                 w->findChild<QLabel*>("lblEtapa")->text();
            if (seen.isEmpty() || seen.last() != said) seen << said;
            otherUpgrades.reset();
        }
    });
    look.start(20);

    ScriptedDialogs dialogs;
    Tfrmmodulo modulo("conexao-espera");
    TfrmBrasa window(modulo, ConfigLocations(exe.path(), QString()),
                     TestServer::fromEnvironment().credentials());
    QVERIFY(window.startUp());
    look.stop();
    QVERIFY(dialogs.asked.isEmpty());
    QVERIFY(!seen.isEmpty());
    // The first text seen is the waiting message, and each later one must end with a step counter.
    QCOMPARE(seen.first(),
             QString("Atualizando o banco de dados… / Outra estação está atualizando o banco de dados. "
                     "Aguarde…"));
    for (const QString& step : seen.mid(1))
        QVERIFY2(step.contains(QRegularExpression("/ Etapa \\d+ de \\d+$")), qPrintable(step));
    // The start that waited still built the indexes itself once the lock was freed.
    QVERIFY(t.db().first("select 1 from information_schema.statistics where table_schema = database() and "
                         "index_name = 'idx_r000002_aberta'"));
    // The progress window is hidden or gone once startUp returns.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(w->objectName() != "frmAtualizacao" || !w->isVisible());
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
