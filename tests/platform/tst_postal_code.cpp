/*
 * Tests PostalCodeClient against LocalService, a tiny HTTP server on the loopback address that
 * records each requested path. The tests check how each kind of answer maps to a PostalLookup
 * status, that malformed postal codes never reach the service, that a closed port or a silent
 * server ends as Unreachable, and how the base URL comes from the settings.
 */
#include <QElapsedTimer>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "platform/postalcode/PostalCodeClient.h"

using namespace vb;

namespace {

// A postal-code service on this machine: answers every request with the status and body given,
// or not at all, and remembers the paths asked.
class LocalService : public QObject {
public:
    // The server listens on a free loopback port. For each request it stores the path and, if
    // answers is set, writes one complete response with Content-Length and Connection: close, then
    // disconnects. When answers is false the connection simply stays open.
    LocalService(int status, QByteArray body, bool answers = true)
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [=, this] {
            QTcpSocket* socket = server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [=, this] {
                const QByteArray request = socket->readAll();
                // From "GET /ws/01001000/json/ HTTP/1.1" the second space-separated token is
                // "/ws/01001000/json/".
                paths << QString::fromLatin1(request.split(' ').value(1));
                if (!answers) return;
                socket->write("HTTP/1.1 " + QByteArray::number(status) +
                              " X\r\nContent-Type: application/json\r\n" + "Content-Length: " +
                              QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        });
    }
    // The base ends in "/ws/", so the client's path becomes /ws/<eight digits>/json/.
    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/ws/").arg(server.serverPort())); }

    QTcpServer server;
    QStringList paths;
};

} // namespace

class TstPostalCode : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void onlyEightDigitsAreAsked();
    void aServiceAwayIsToldQuickly();
    void baseFromTheSettings();
};

void TstPostalCode::answers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("city");
    const QByteArray se = R"({"cep":"01001-000","logradouro":"Praça da Sé","complemento":"lado ímpar",)"
                          R"("bairro":"Sé","localidade":"São Paulo","uf":"SP","ibge":"3550308"})";
    // A 200 answer holding an object or a one-item list gives Found, and an erro flag of true or
    // "true" gives NotFound. Status 400 gives NotFound, 503 gives Unreachable, and a 200 that is
    // not JSON gives BadAnswer.
    QTest::newRow("found") << 200 << se << int(PostalLookup::Status::Found) << "São Paulo";
    QTest::newRow("found, a list") << 200 << "[" + se + "]" << int(PostalLookup::Status::Found)
                                   << "São Paulo";
    QTest::newRow("unknown") << 200 << QByteArray(R"({"erro": true})") << int(PostalLookup::Status::NotFound)
                             << "";
    QTest::newRow("unknown, as text")
        << 200 << QByteArray(R"({"erro": "true"})") << int(PostalLookup::Status::NotFound) << "";
    QTest::newRow("refused by the service")
        << 400 << QByteArray("<html/>") << int(PostalLookup::Status::NotFound) << "";
    QTest::newRow("service failing") << 503 << QByteArray("{}") << int(PostalLookup::Status::Unreachable)
                                     << "";
    QTest::newRow("not JSON") << 200 << QByteArray("<html>manutenção</html>")
                              << int(PostalLookup::Status::BadAnswer) << "";
}

void TstPostalCode::answers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, expected);
    QFETCH(QString, city);
    LocalService service(status, body);
    // The masked "01.001-000" is reduced to eight digits, both in the requested path and in the
    // postalCode of the result.
    const PostalLookup found = PostalCodeClient(service.base()).lookup(QStringLiteral("01.001-000"));
    QCOMPARE(int(found.status), expected);
    QCOMPARE(service.paths, QStringList{"/ws/01001000/json/"});
    // Every status other than Found must carry a message and no addresses.
    if (found.status != PostalLookup::Status::Found) {
        QVERIFY(!found.message().isEmpty());
        QVERIFY(found.addresses.empty());
        return;
    }
    QCOMPARE(found.addresses.size(), size_t(1));
    const PostalAddress& a = found.addresses.front();
    QCOMPARE(a.postalCode, QString("01001000"));
    QCOMPARE(a.street, QString("Praça da Sé"));
    QCOMPARE(a.complement, QString("lado ímpar"));
    QCOMPARE(a.district, QString("Sé"));
    QCOMPARE(a.city, city);
    QCOMPARE(a.state, QString("SP"));
    QCOMPARE(a.cityCode, QString("3550308"));
}

void TstPostalCode::onlyEightDigitsAreAsked()
{
    LocalService service(200, "{}");
    const PostalCodeClient client(service.base());
    // Seven digits, nine digits, nothing, a path with slashes and a letter are all Invalid, and no
    // request reaches the service.
    for (const char* typed : {"0100100", "010010000", "", "01001-000/../../x", "0100100a"}) {
        const PostalLookup found = client.lookup(QString::fromLatin1(typed));
        QCOMPARE(int(found.status), int(PostalLookup::Status::Invalid));
        QCOMPARE(found.message(), QString("CEP inválido: digite os 8 números do CEP."));
    }
    QVERIFY(service.paths.isEmpty());
}

void TstPostalCode::aServiceAwayIsToldQuickly()
{
    // Nobody listening.
    quint16 port = 0;
    {
        // The probe binds a free port and releases it when the block ends, so the lookup meets a
        // refused connection.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        port = probe.serverPort();
    }
    const PostalLookup refused =
        PostalCodeClient(QUrl(QStringLiteral("http://127.0.0.1:%1/ws/").arg(port))).lookup("01001000");
    QCOMPARE(int(refused.status), int(PostalLookup::Status::Unreachable));
    QCOMPARE(refused.message(), QString("O serviço de CEP não respondeu. Digite o endereço à mão."));
    // Listening, never answering: cut off at the time-out.
    LocalService silent(200, {}, false);
    QElapsedTimer clock;
    clock.start();
    // With 800 as the client's second argument, the lookup against a server that never answers
    // must end as Unreachable in under 3 seconds.
    const PostalLookup silence = PostalCodeClient(silent.base(), 800).lookup("01001000");
    QCOMPARE(int(silence.status), int(PostalLookup::Status::Unreachable));
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
}

void TstPostalCode::baseFromTheSettings()
{
    QTemporaryDir dir;
    QSettings none(dir.filePath("nada.ini"), QSettings::IniFormat);
    // With no CEP/Servico entry the public default base is used. A configured base gains a
    // trailing slash so paths are added below it.
    QCOMPARE(PostalCodeClient::fromSettings(none).base(), QUrl("https://viacep.com.br/ws/"));
    QSettings own(dir.filePath("veltro-brasa.ini"), QSettings::IniFormat);
    own.setValue("CEP/Servico", "http://cep.local:8080/consulta");
    QCOMPARE(PostalCodeClient::fromSettings(own).base(), QUrl("http://cep.local:8080/consulta/"));
}

QTEST_GUILESS_MAIN(TstPostalCode)
#include "tst_postal_code.moc"
