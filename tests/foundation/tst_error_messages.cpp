/*
 * Checks that a database failure inside a guarded action reaches the user as a single message box,
 * with text chosen by the cause, while the technical error goes to the warning log. Each data row
 * sets up one cause on a fresh TestDatabase: a refusing trigger, a duplicate key, a held table
 * lock, a killed connection or a port nobody listens on. The row then runs the action through
 * guarded and compares the recorded box texts. The second test installs a box that runs code while
 * it is open, to check that repeats of an open cause are only logged.
 */
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "foundation/core/Database.h"
#include "foundation/core/Dialogs.h"
#include "foundation/ui/UiGuard.h"

#include <functional>
#include <QTcpServer>
#include <QtTest>

using namespace vb;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;

namespace {
// Expected box texts, compared whole. kOther is the general text the trigger row expects; the
// other three each name a specific cause.
const QString kAway = QStringLiteral("Sem conexão com o banco de dados. Tente novamente em instantes.");
const QString kBusy = QStringLiteral(
    "O banco de dados está ocupado e não respondeu a tempo. Aguarde um instante e tente novamente.");
const QString kDuplicate =
    QStringLiteral("Este registro já existe no banco de dados. Confira os dados e tente novamente.");
const QString kOther = QStringLiteral("O banco de dados recusou a operação, que não foi concluída. Tente "
                                      "novamente; se o erro continuar, chame o suporte.");

// A port nothing listens on: a server that is not there at all.
int closedPort()
{
    // listen() with no port lets the system pick a free localhost port. probe closes when it goes
    // out of scope, so the returned number has nothing bound to it just after, and a connection to
    // it is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// A box that stays open as a real one does: while it is up, `meanwhile` runs, as a timer tick or
// a click would in the box's event loop.
class OpenBoxes final : public Dialogs {
public:
    // Installs itself as the current Dialogs and keeps what install returns, so the destructor can
    // put it back; nested instances must end in reverse order of creation.
    OpenBoxes()
        : m_previous(Dialogs::install(this))
    {}
    ~OpenBoxes() override { Dialogs::install(m_previous); }
    Button message(const QString& text, const QString&, Icon, int) override
    {
        shown << text;
        // meanwhile is emptied before it runs, so a box shown from inside it only records its text
        // and the callback fires once.
        if (meanwhile) std::exchange(meanwhile, {})();
        return Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return {}; }

    QStringList shown;
    std::function<void()> meanwhile;

private:
    Dialogs* m_previous;
};
} // namespace

class ErrorMessagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failuresAreToldByTheirCause_data();
    void failuresAreToldByTheirCause();
    void oneBoxPerCauseWhileItIsOpen();
};

void ErrorMessagesTest::failuresAreToldByTheirCause_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("logged");
    // logged is a regular expression that one warning must match; the two connection rows each
    // accept two codes, since the client can report the same outage either way.
    QTest::newRow("a trigger refuses") << "trigger" << kOther << "erro 1644 .*Falha injetada";
    QTest::newRow("a key taken") << "duplicate" << kDuplicate << "erro 1062 .*Duplicate entry";
    QTest::newRow("a lock not let go") << "lock" << kBusy << "erro 1205 .*Lock wait timeout";
    QTest::newRow("the connection killed")
        << "killed" << kAway << "erro 20(06|13) .*(gone away|Lost connection)";
    QTest::newRow("no server") << "nowhere" << kAway << "erro 200[23] .*Can't connect";
}

void ErrorMessagesTest::failuresAreToldByTheirCause()
{
    QFETCH(QString, cause);
    QFETCH(QString, expected);
    QFETCH(QString, logged);
    TestDatabase t;
    Database& db = t.db();
    // A second client session, used to hold the table lock or to kill db's connection from
    // outside.
    const auto other = t.openClient("outra-estacao");
    Database nowhere("em-lugar-nenhum");
    nowhere.setServer("127.0.0.1");
    nowhere.setPort(closedPort());

    std::function<void()> action;
    if (cause == "trigger") {
        db.exec("CREATE TRIGGER recusa BEFORE INSERT ON cadsecao FOR EACH ROW "
                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Falha injetada'");
        action = [&db] { db.exec("insert into cadsecao (codsecao, secao) values (90, 'BEBIDAS')"); };
    } else if (cause == "duplicate") {
        db.exec("insert into cadsecao (codsecao, secao) values (90, 'BEBIDAS')");
        action = [&db] { db.exec("insert into cadsecao (codsecao, secao) values (90, 'PRATOS')"); };
    } else if (cause == "lock") {
        other->exec("LOCK TABLES cadsecao WRITE");
        // Cuts db's wait for the table lock to one second, so the select fails quickly instead of
        // stalling the test.
        db.exec("SET SESSION lock_wait_timeout = 1");
        action = [&db] { db.select("select * from cadsecao"); };
    } else if (cause == "killed") {
        other->exec(QString("KILL CONNECTION %1").arg(db.connectionId()));
        action = [&db] { db.select("select * from cadsecao"); };
    } else {
        action = [&nowhere] { nowhere.select("select 1"); };
    }

    ScriptedDialogs dialogs;
    // QtTest fails the test when no matching warning is emitted, so the log line is checked too.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logged));
    QVERIFY(!guarded(action));
    QCOMPARE(dialogs.texts(), QStringList{expected});
    QCOMPARE(dialogs.asked[0].title, QString("Erro"));
    // Releases the lock other holds before teardown.
    if (cause == "lock") other->exec("UNLOCK TABLES");
}

void ErrorMessagesTest::oneBoxPerCauseWhileItIsOpen()
{
    TestDatabase t;
    Database& db = t.db();
    db.exec("insert into cadsecao (codsecao, secao) values (90, 'BEBIDAS')");
    Database nowhere("em-lugar-nenhum");
    nowhere.setServer("127.0.0.1");
    nowhere.setPort(closedPort());
    const auto away = [&nowhere] { nowhere.select("select 1"); };
    const auto duplicate = [&db] { db.exec("insert into cadsecao (codsecao, secao) values (90, 'X')"); };

    OpenBoxes boxes;
    // Four warnings in order: the first outage, the outage retried while its box is up, the
    // duplicate from inside the box, and the outage after it closes. Every failure is logged,
    // whether or not it is shown.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("erro 200[23] "));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("erro 200[23] "));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("erro 1062 "));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("erro 200[23] "));
    // The outage fails the next action while its box is still up: logged, not stacked. Another
    // cause still gets its own box.
    boxes.meanwhile = [&] {
        QVERIFY(!guarded(away));
        QVERIFY(!guarded(duplicate));
    };
    QVERIFY(!guarded(away));
    // The retried outage added no text; the duplicate did.
    QCOMPARE(boxes.shown, (QStringList{kAway, kDuplicate}));
    // Once the box is closed, the outage is told again when the cashier tries again.
    QVERIFY(!guarded(away));
    QCOMPARE(boxes.shown, (QStringList{kAway, kDuplicate, kAway}));
}

QTEST_MAIN(ErrorMessagesTest)
#include "tst_error_messages.moc"
