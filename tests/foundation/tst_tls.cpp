/*
 * Runs the database connection over TLS against a private server and checks which certificate
 * setups connect and which are refused. Certificates makes throw-away CAs and certificates with
 * the openssl command line. PrivateServer is started once in initTestCase and restarted only when
 * a test needs different options. connectWith builds a fresh Database for each attempt, so m_db
 * always holds the latest one, even one that failed. The tests cover settings paths, server
 * verification, bad files, client certificates, the print agent, and the start-up dialog text.
 */
#include "Files.h"
#include "PrivateServer.h"
#include "ScriptedDialogs.h"

#include "AgentDatabase.h"
#include "foundation/core/AppConfig.h"
#include "foundation/core/Database.h"
#include "foundation/core/Tfrmmodulo.h"
#include "mainwindow/TfrmBrasa.h"

#include <memory>
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vb;
using vbt::PrivateServer;
using vbt::ScriptedDialogs;
using vbt::writeFile;

namespace {

// Throw-away certificates: the CA the workstations are given, a CA nobody named, a server
// certificate of each for 127.0.0.1, one of the right CA for another host, and a client's.
class Certificates {
public:
    // The CAs must be made first, because each later certificate is signed with a CA's key file.
    // The client certificate "caixa" gets no subject alternative names.
    Certificates()
    {
        authority(QStringLiteral("ca"));
        authority(QStringLiteral("outra-ca"));
        signedBy(QStringLiteral("ca"), QStringLiteral("servidor"), QStringLiteral("127.0.0.1"),
                 QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"));
        signedBy(QStringLiteral("outra-ca"), QStringLiteral("impostor"), QStringLiteral("127.0.0.1"),
                 QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"));
        signedBy(QStringLiteral("ca"), QStringLiteral("outro-host"), QStringLiteral("outro.exemplo"),
                 QStringLiteral("subjectAltName=DNS:outro.exemplo"));
        signedBy(QStringLiteral("ca"), QStringLiteral("caixa"), QStringLiteral("caixa"), QString());
    }
    QString pem(const QString& name) const { return m_dir.filePath(name + QStringLiteral(".pem")); }
    QString key(const QString& name) const { return m_dir.filePath(name + QStringLiteral("-key.pem")); }
    QString path() const { return m_dir.path(); }

    // The server's options to present `name`'s certificate; it checks clients against the CA.
    QStringList serverPresenting(const QString& name) const
    {
        return {QStringLiteral("--ssl-ca=") + pem(QStringLiteral("ca")),
                QStringLiteral("--ssl-cert=") + pem(name), QStringLiteral("--ssl-key=") + key(name)};
    }

private:
    // Output is merged so that a failure's message carries openssl's own errors. A run that times
    // out after 30 s or exits non-zero throws.
    void openssl(const QStringList& args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("openssl"), args);
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            throw std::runtime_error("openssl failed: " + p.readAll().toStdString());
    }
    // Each key is an unencrypted P-256 EC key (-nodes), so the server and client can load it
    // without a passphrase. Certificates last two days.
    QStringList newKey() const
    {
        return {QStringLiteral("-newkey"),  QStringLiteral("ec"),
                QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                QStringLiteral("-nodes"),   QStringLiteral("-days"),
                QStringLiteral("2")};
    }
    void authority(const QString& name)
    {
        openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + newKey() +
                QStringList{QStringLiteral("-subj"), QStringLiteral("/CN=") + name, QStringLiteral("-keyout"),
                            key(name), QStringLiteral("-out"), pem(name)});
    }
    void signedBy(const QString& ca, const QString& name, const QString& commonName, const QString& altNames)
    {
        QStringList args = QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + newKey() +
                           QStringList{QStringLiteral("-subj"),   QStringLiteral("/CN=") + commonName,
                                       QStringLiteral("-CA"),     pem(ca),
                                       QStringLiteral("-CAkey"),  key(ca),
                                       QStringLiteral("-keyout"), key(name),
                                       QStringLiteral("-out"),    pem(name)};
        // An empty altNames adds no extension, which leaves only the common name to identify the
        // certificate.
        if (!altNames.isEmpty()) args << QStringLiteral("-addext") << altNames;
        openssl(args);
    }

    // The temporary folder, and every file in it, lives only as long as the Certificates object.
    QTemporaryDir m_dir;
};

// Ssl_cipher is empty on a plain connection, so a non-empty value shows the session is encrypted.
QString sessionCipher(Database& db)
{
    return db
        .first(QStringLiteral("select variable_value v from information_schema.session_status "
                              "where variable_name = 'Ssl_cipher'"))
        ->text(QStringLiteral("v"));
}

// The exact text the user must see when the named CA refuses the server, or when the server offers
// no TLS.
const QString kNotProven = QStringLiteral(
    "O servidor do banco de dados não provou sua identidade com o certificado indicado em conexao.ini "
    "(CertificadoCA), ou não aceita conexão criptografada. A conexão foi recusada; chame o suporte.");

} // namespace

class TlsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void settingsNameTheFilesBesideTheSettings();
    void namedCaAcceptsOnlyAServerItVouchesFor_data();
    void namedCaAcceptsOnlyAServerItVouchesFor();
    void filesThatCannotVerifyNeverFallBackToPlainText_data();
    void filesThatCannotVerifyNeverFallBackToPlainText();
    void clientCertificateReachesAServerThatAsksForIt();
    void printAgentConnectsWithTheSameSettings();
    void startUpSaysWhyTheCertificatesRefusedTheServer_data();
    void startUpSaysWhyTheCertificatesRefusedTheServer();

private:
    void serveWith(const QStringList& options);
    Database& connectWith(const TlsFiles& files, const QString& user = QStringLiteral("root"));

    // The three members are reset in reverse of their use in cleanupTestCase, so the client
    // connection closes before the server stops.
    std::unique_ptr<Certificates> m_certs;
    std::unique_ptr<PrivateServer> m_server;
    std::unique_ptr<Database> m_db;
};

void TlsTest::initTestCase()
{
    m_certs = std::make_unique<Certificates>();
    // The server starts presenting the "servidor" certificate and checks clients against "ca".
    m_server = std::make_unique<PrivateServer>(m_certs->serverPresenting(QStringLiteral("servidor")));
    Database admin(QStringLiteral("tls-admin"));
    m_server->pointAt(admin, QString());
    admin.exec(QStringLiteral("create database balcao"));
    // The caixa user is bound to the subject of the "caixa" client certificate, so a login without
    // that certificate is refused.
    admin.exec(QStringLiteral("create user caixa@'%' identified by 'segredo' require subject '/CN=caixa'"));
    admin.exec(QStringLiteral("grant all on balcao.* to caixa@'%'"));
}

void TlsTest::cleanupTestCase()
{
    m_db.reset();
    m_server.reset();
}

void TlsTest::serveWith(const QStringList& options)
{
    // Restarting only when the options change saves a server restart for consecutive rows that
    // need the same setup.
    if (m_server->options() != options) m_server->restart(options);
}

Database& TlsTest::connectWith(const TlsFiles& files, const QString& user)
{
    // The previous Database is destroyed before a new one is made under the same connection name.
    m_db.reset();
    m_db = std::make_unique<Database>(QStringLiteral("tls-client"));
    m_server->pointAt(*m_db, QStringLiteral("balcao"));
    m_db->setUserName(user);
    // Only non-root users get the password given to caixa. root logs in without one.
    if (user != QLatin1String("root")) m_db->setPassword(QStringLiteral("segredo"));
    m_db->setTls(files);
    m_db->connect();
    return *m_db;
}

void TlsTest::settingsNameTheFilesBesideTheSettings()
{
    QTemporaryDir exe;
    writeFile(exe.filePath("conexao.ini"), "[Conexao]\nCertificadoCA=certs/ca.pem\n"
                                           "CertificadoCliente=/etc/veltro/caixa.pem\n"
                                           "ChaveCliente=../chaves/caixa-key.pem\n");
    QFile::setPermissions(exe.filePath("conexao.ini"), QFile::ReadOwner | QFile::WriteOwner);
    // Relative paths resolve against the folder holding conexao.ini, absolute paths stay as
    // written, and ".." is cleaned away.
    const Credentials c = Credentials::load(ConfigLocations(exe.path(), QString()));
    QCOMPARE(c.tls.ca, exe.filePath("certs/ca.pem"));
    QCOMPARE(c.tls.clientCertificate, QString("/etc/veltro/caixa.pem"));
    QCOMPARE(c.tls.clientKey, QDir::cleanPath(exe.filePath("../chaves/caixa-key.pem")));

    writeFile(exe.filePath("conexao.ini"), "[Conexao]\nUsuario=caixa\n");
    QFile::setPermissions(exe.filePath("conexao.ini"), QFile::ReadOwner | QFile::WriteOwner);
    // Settings with none of the three certificate keys leave tls unset.
    QVERIFY(!Credentials::load(ConfigLocations(exe.path(), QString())).tls.isSet());
}

void TlsTest::namedCaAcceptsOnlyAServerItVouchesFor_data()
{
    QTest::addColumn<QString>("presents"); // the server's certificate; empty: no TLS at all
    QTest::addColumn<QString>("ca");
    QTest::addColumn<bool>("accepted");
    const auto row = [](const char* name, const QString& presents, const QString& ca, bool accepted) {
        QTest::newRow(name) << presents << ca << accepted;
    };
    row("certificate of the named CA", "servidor", "ca", true);
    row("named CA is not the server's", "servidor", "outra-ca", false);
    row("certificate of another CA", "impostor", "ca", false);
    row("certificate for another host", "outro-host", "ca", false);
    row("server without TLS", "", "ca", false);
}

void TlsTest::namedCaAcceptsOnlyAServerItVouchesFor()
{
    QFETCH(QString, presents);
    QFETCH(QString, ca);
    QFETCH(bool, accepted);
    // An empty "presents" restarts the server with TLS switched off.
    serveWith(presents.isEmpty() ? QStringList{QStringLiteral("--skip-ssl")}
                                 : m_certs->serverPresenting(presents));

    // The same server without a CA named: as before, whatever it presents.
    QCOMPARE(connectWith({}).first(QStringLiteral("select 1 as um"))->integer(QStringLiteral("um")), 1);

    try {
        // With a CA named, a connection succeeds only if that CA signed the server's certificate
        // for 127.0.0.1. "outro-host" is valid only for outro.exemplo.
        Database& db = connectWith({m_certs->pem(ca), {}, {}});
        QVERIFY2(accepted, "connected to a server the named CA does not vouch for");
        QVERIFY(!sessionCipher(db).isEmpty());
    } catch (const DbError& e) {
        QVERIFY2(!accepted, qPrintable(e.technicalText()));
        QVERIFY2(e.isTlsRefused(), qPrintable(e.technicalText()));
        QCOMPARE(e.plainMessage(), kNotProven);
        // A refused attempt must leave m_db disconnected, not half-open.
        QVERIFY(!m_db->isConnected());
    }
}

void TlsTest::filesThatCannotVerifyNeverFallBackToPlainText_data()
{
    QTest::addColumn<QString>("ca");
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("named"); // the setting the message points at
    // The certificates are built before this runs, because initTestCase comes first, so their
    // paths can feed the data rows.
    const QString dir = m_certs->path();
    const auto row = [](const char* name, const QString& ca, const QString& certificate, const QString& key,
                        const QString& named) { QTest::newRow(name) << ca << certificate << key << named; };
    const QString ca = m_certs->pem("ca");
    row("missing CA", dir + "/nao-existe.pem", "", "", "CertificadoCA");
    row("a folder as CA", dir, "", "", "CertificadoCA");
    // A ';' in the CA path is refused even though no file exists there either. The message must
    // still name CertificadoCA.
    row("CA with ';' in its path", dir + "/a;b.pem", "", "", "CertificadoCA");
    row("missing client certificate", ca, dir + "/nao-existe.pem", "", "CertificadoCliente");
    // A client key without its certificate is reported against CertificadoCliente, and a client
    // certificate without a CA is reported against CertificadoCA.
    row("client key without certificate", ca, "", m_certs->key("caixa"), "CertificadoCliente");
    row("client certificate without CA", "", m_certs->pem("caixa"), "", "CertificadoCA");
}

void TlsTest::filesThatCannotVerifyNeverFallBackToPlainText()
{
    QFETCH(QString, ca);
    QFETCH(QString, certificate);
    QFETCH(QString, key);
    QFETCH(QString, named);
    // A server a plain connection would reach.
    serveWith({QStringLiteral("--skip-ssl")});
    try {
        connectWith({ca, certificate, key});
        QFAIL("connected without the named files");
    } catch (const DbError& e) {
        // isOwnMessage shows the files were rejected by the client's own checks, before any server
        // error could be shown.
        QVERIFY2(e.isOwnMessage(), qPrintable(e.technicalText()));
        QVERIFY2(e.plainMessage().contains(named), qPrintable(e.plainMessage()));
    }
    QVERIFY(!m_db->isConnected());
}

void TlsTest::clientCertificateReachesAServerThatAsksForIt()
{
    serveWith(m_certs->serverPresenting(QStringLiteral("servidor")));
    Database& db = connectWith({m_certs->pem("ca"), m_certs->pem("caixa"), m_certs->key("caixa")},
                               QStringLiteral("caixa"));
    // current_user() returns caixa@%, which confirms the server accepted the login tied to the
    // certificate's subject.
    QCOMPARE(db.first(QStringLiteral("select current_user() u"))->text(QStringLiteral("u")),
             QString("caixa@%"));
    QVERIFY(!sessionCipher(db).isEmpty());
    try {
        connectWith({m_certs->pem("ca"), {}, {}}, QStringLiteral("caixa"));
        QFAIL("the server's demand for a client certificate was met without one");
    } catch (const DbError& e) {
        // Without the client certificate the server refuses the login with 1045, its access-denied
        // error.
        QCOMPARE(e.code(), 1045);
    }
}

void TlsTest::printAgentConnectsWithTheSameSettings()
{
    serveWith(m_certs->serverPresenting(QStringLiteral("servidor")));
    QTemporaryDir exe;
    // The agent reads the host from sys.txt and the database name from banco.txt in the
    // executable's folder.
    writeFile(exe.filePath("sys.txt"), "127.0.0.1");
    writeFile(exe.filePath("banco.txt"), "balcao");
    Credentials c = m_server->credentials();
    c.tls.ca = m_certs->pem("ca");
    {
        Database db(QStringLiteral("tls-agente"));
        agent::AgentDatabase connection(db);
        QCOMPARE(connection.configure(ConfigLocations(exe.path(), QString()), c),
                 agent::AgentDatabase::Result::Connected);
        QVERIFY(!sessionCipher(db).isEmpty());
        // Its reconnects keep the certificates.
        db.disconnect();
        // Reconnecting through the agent after a disconnect must reuse the TLS files, which the
        // non-empty cipher confirms.
        connection.connect();
        QVERIFY(!sessionCipher(db).isEmpty());
    }
    c.tls.ca = m_certs->pem("outra-ca");
    Database db(QStringLiteral("tls-agente-recusado"));
    agent::AgentDatabase connection(db);
    QCOMPARE(connection.configure(ConfigLocations(exe.path(), QString()), c),
             agent::AgentDatabase::Result::ConnectFailed);
    // failure() is checked before it is dereferenced, and the refusal must come from certificate
    // verification.
    QVERIFY(connection.failure() && connection.failure()->isTlsRefused());
}

void TlsTest::startUpSaysWhyTheCertificatesRefusedTheServer_data()
{
    QTest::addColumn<QString>("ca");
    QTest::addColumn<QString>("why");
    QTest::newRow("server not proven") << m_certs->pem("outra-ca") << kNotProven;
    const QString missing = m_certs->path() + QStringLiteral("/nao-existe.pem");
    QTest::newRow("missing CA file")
        << missing
        << QStringLiteral(
               "O arquivo indicado em CertificadoCA no conexao.ini não existe ou não pode ser lido: ") +
               missing;
}

void TlsTest::startUpSaysWhyTheCertificatesRefusedTheServer()
{
    QFETCH(QString, ca);
    QFETCH(QString, why);
    serveWith(m_certs->serverPresenting(QStringLiteral("servidor")));
    QTemporaryDir exe;
    writeFile(exe.filePath("sys.txt"), "127.0.0.1");
    writeFile(exe.filePath("banco.txt"), "balcao");
    Credentials c = m_server->credentials();
    c.tls.ca = ca;

    ScriptedDialogs dialogs;
    Tfrmmodulo modulo(QStringLiteral("tls-inicio"));
    TfrmBrasa window(modulo, ConfigLocations(exe.path(), QString()), c);
    // The failed connect logs a warning starting "erro <n> do banco de dados:". It is declared as
    // expected so the test does not treat it as unexpected output.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^erro \\d+ do banco de dados: .+"));
    QVERIFY(!window.startUp());
    QCOMPARE(dialogs.asked.size(), 1);
    // The dialog joins a fixed heading, the database name, the host and the reason with \r
    // separators.
    QCOMPARE(dialogs.asked[0].text,
             QStringLiteral("Não foi possível conectar ao banco de dados.\rbalcao\r127.0.0.1\r") + why);
    // A refused start-up must leave the module's connection closed.
    QVERIFY(!modulo.Conexao().isConnected());
}

QTEST_MAIN(TlsTest)
#include "tst_tls.moc"
