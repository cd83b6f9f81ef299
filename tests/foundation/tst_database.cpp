/*
 * Tests the Database wrapper against MySQL-style servers: binding values into SQL text, several
 * statements in one round trip, named server locks, reconnects, time-outs and turning refused
 * values into messages that name the column. TestDatabase provides a fresh database; with
 * Upgrade::None it has no application tables and tests create their own, while the default builds
 * tables such as r000002 and imprimir. lenientServer() starts a private server once for the tests
 * that need a lax SQL mode and Spanish messages. Database::roundTrips() is a counter the tests
 * read to prove that a batch went in a single trip.
 */
#include "PrivateServer.h"
#include "TestDatabase.h"

#include "foundation/core/ColumnLimits.h"
#include "foundation/core/Database.h"
#include "foundation/core/ServerLock.h"
#include "foundation/core/Tfrmmodulo.h"

#include <atomic>
#include <QElapsedTimer>
#include <QtTest>
#include <thread>

using namespace vb;
using vbt::TestDatabase;

class DatabaseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textValuesRoundTripUnchanged_data();
    void textValuesRoundTripUnchanged();
    void placeholdersInsideLiteralsAreText();
    void wrongNumberOfValuesIsRefused();
    void errorInLaterStatementOfTextIsReported();
    void likePatternMatchesLiterally();
    void insertReturnsOwnKey();
    void textOfSeveralAnswersEachStatementInOneTrip();
    void severalLocksInOneTrip();
    void lostConnectionReconnectsForNextStatement();
    void unreachableServerFailsToConnect();
    void sessionIsStrictWhateverTheServerDefault();
    void silentServerFailsInsteadOfFreezing();
    void refusedValueNamesItsColumn_data();
    void refusedValueNamesItsColumn();

private:
    // A server of the test's own whose default SQL mode is the lenient one of old installations,
    // speaking another language; it is also frozen, which the shared server must never be.
    vbt::PrivateServer& lenientServer()
    {
        // The private server is started on the first call and reused by every later call in this
        // suite.
        if (!m_lenient)
            m_lenient =
                std::make_unique<vbt::PrivateServer>(QStringList{"--sql-mode=", "--lc-messages=es_ES"});
        return *m_lenient;
    }
    std::unique_ptr<vbt::PrivateServer> m_lenient;
};

void DatabaseTest::textValuesRoundTripUnchanged_data()
{
    QTest::addColumn<QString>("value");
    // Each value is meant to break naive quoting: quotes, backslashes, LIKE wildcards, a statement
    // break, a bare '?', four-byte characters and control bytes.
    QTest::newRow("quote") << "O'NEIL";
    QTest::newRow("backslash") << "C:\\bkp\\";
    QTest::newRow("backslash before quote") << "a\\'b";
    QTest::newRow("wildcards") << "50% _off_";
    QTest::newRow("statement break") << "x'); DROP TABLE amostra; -- ";
    QTest::newRow("placeholder sign") << "what? ?";
    QTest::newRow("accents") << "Açaí com Pão de Queijo";
    QTest::newRow("emoji") << "Pizza 🍕 da casa";
    QTest::newRow("double quote and backtick") << "\"aspas\" `crase`";
    QTest::newRow("control characters") << QString("tab\there\nline\r\x1a");
    QTest::newRow("empty") << "";
}

void DatabaseTest::textValuesRoundTripUnchanged()
{
    QFETCH(QString, value);
    TestDatabase t(TestDatabase::Upgrade::None);
    const auto client = t.openClient("plain");
    Database& db = *client;
    db.exec("create table amostra (id int auto_increment primary key, texto varchar(100)) default "
            "charset=utf8mb4");
    // The 4-byte emoji needs the utf8mb4 table charset above to be stored unchanged.
    const qint64 id = db.insert("insert into amostra (texto) values (?)", {value});
    // The value is also used in the where clause, so it must compare equal to what was stored, not
    // just read back the same.
    const auto row = db.first("select texto from amostra where id = ? and texto = ?", {id, value});
    QVERIFY2(row, "the value does not compare equal to itself");
    QCOMPARE(row->text("texto"), value);
    // Exactly one row proves that the statement-break value did not run as SQL.
    QCOMPARE(db.select("select * from amostra").size(), size_t(1));
}

void DatabaseTest::placeholdersInsideLiteralsAreText()
{
    TestDatabase t(TestDatabase::Upgrade::None);
    Database& db = t.db();
    // '?' inside single quotes, double quotes or backticks stays text; only the bare one is bound,
    // and strings are bound quoted.
    QCOMPARE(db.bind("select '?', \"?\", `?` , ?", {QString("x")}), QString("select '?', \"?\", `?` , 'x'"));
    // A backslash-escaped quote does not end the literal, so the '?' after it still belongs to the
    // string.
    QCOMPARE(db.bind("select 'it\\'s ?' , ?", {42}), QString("select 'it\\'s ?' , 42"));
    // A null QVariant becomes NULL, a double is bound as written, and dates and times are quoted
    // in ISO form.
    QCOMPARE(db.bind("? ? ? ?", {QVariant(), 1.5, QDate(2026, 12, 13), QTime(9, 5, 0)}),
             QString("NULL 1.5 '2026-12-13' '09:05:00'"));
    // A date read back from a NULL column must go back as NULL.
    QCOMPARE(db.bind("? ? ?", {QDate(), QTime(), QDateTime()}), QString("NULL NULL NULL"));
}

void DatabaseTest::wrongNumberOfValuesIsRefused()
{
    TestDatabase t(TestDatabase::Upgrade::None);
    Database& db = t.db();
    // Too few or too many values both throw DbError instead of binding part of them.
    QVERIFY_THROWS_EXCEPTION(DbError, db.bind("select ?, ?", {1}));
    QVERIFY_THROWS_EXCEPTION(DbError, db.bind("select ?", {1, 2}));
}

void DatabaseTest::errorInLaterStatementOfTextIsReported()
{
    TestDatabase t(TestDatabase::Upgrade::None);
    const auto client = t.openClient("plain");
    Database& db = *client;
    db.exec("create table um (a int)");
    try {
        db.exec("insert into um values (1); insert into tabela_que_nao_existe values (2); insert into um "
                "values (3)");
        QFAIL("a failing second statement was reported as success");
    } catch (const DbError& e) {
        // 1146 is the server's "table does not exist" code, raised by the second statement.
        QCOMPARE(e.code(), 1146);
    }
    // The connection stays usable and the first statement did run.
    QCOMPARE(db.select("select * from um").size(), size_t(1));
    // execIgnoringError() returns false on failure instead of throwing.
    QVERIFY(!db.execIgnoringError("select * from tabela_que_nao_existe"));
    QVERIFY(db.execIgnoringError("select 1"));
}

void DatabaseTest::likePatternMatchesLiterally()
{
    TestDatabase t(TestDatabase::Upgrade::None);
    const auto client = t.openClient("plain");
    Database& db = *client;
    db.exec("create table p (nome varchar(40)) default charset=utf8mb4");
    for (const char* n : {"100% SUCO", "1000 SUCO", "A_B", "AXB", "BARRA \\ INVERTIDA", "BARRA X INVERTIDA"})
        db.exec("insert into p values (?)", {QString::fromUtf8(n)});
    auto matches = [&db](const QString& typed) {
        QStringList out;
        for (const Row& r : db.select("select nome from p where nome like ? order by nome",
                                      {"%" + Database::escapeLike(typed) + "%"}))
            out << r.text("nome");
        return out;
    };
    // The escaped '%' matches only a literal percent sign, so "1000 SUCO" is left out.
    QCOMPARE(matches("0%"), QStringList{"100% SUCO"});
    // The escaped '_' matches only a literal underscore, so "AXB" is left out.
    QCOMPARE(matches("_"), QStringList{"A_B"});
    QCOMPARE(matches("\\"), QStringList{"BARRA \\ INVERTIDA"});
    // A lone quote matches nothing and does not break the statement.
    QCOMPARE(matches("'"), QStringList{});
}

void DatabaseTest::insertReturnsOwnKey()
{
    TestDatabase t;
    Database& db = t.db();
    // The line's own key, although its trigger writes the ticket queue too.
    db.exec("insert into imprimir (codigo) values (0)");
    const qint64 id =
        db.insert("insert into r000002 (cod_produto, qtde, cod_mesa, tipo) values (1, 1, 5, 'M')");
    const auto max = db.first("select max(codigo) m from r000002");
    QCOMPARE(id, max->integer("m"));
    // The trigger writes exactly one queue row that carries the line's key.
    QCOMPARE(db.first("select count(*) n from imprimir where codigo = ?", {id})->integer("n"), 1LL);
}

void DatabaseTest::textOfSeveralAnswersEachStatementInOneTrip()
{
    TestDatabase t;
    Database& db = t.db();
    // The line's trigger writes the ticket queue: the keys handed back and LAST_INSERT_ID() are still
    // the line's own, so an order line written in the same text is tied to its line.
    db.exec("insert into imprimir (codigo) values (0)");
    // roundTrips() is a global counter; only its difference across the call is checked.
    const quint64 before = Database::roundTrips();
    const auto out =
        db.execAll("insert into r000002 (cod_produto, qtde, cod_mesa, tipo) values (1, 1, 5, ?); "
                   "insert into pedidoitens (codprod, PkR000002) values (1, LAST_INSERT_ID()); "
                   "update r000002 set qtde = 2 where cod_mesa = 5; "
                   "select codigo, qtde from r000002 where cod_mesa = 5",
                   {"M"});
    QCOMPARE(Database::roundTrips() - before, quint64(1));
    // There is one result entry per statement, in order: two inserts, one update, one select.
    QCOMPARE(out.rows.size(), size_t(4));
    const qint64 line = out.insertIds[0];
    QVERIFY(line > 0);
    QCOMPARE(db.first("select PkR000002 from pedidoitens where coditem = ?", {out.insertIds[1]})
                 ->integer("PkR000002"),
             line);
    // The update changes exactly the one line of table 5.
    QCOMPARE(out.affected[2], 1);
    QCOMPARE(out.rows[3].size(), size_t(1));
    QCOMPARE(out.rows[3].front().integer("codigo"), line);
    QCOMPARE(out.rows[3].front().number("qtde"), 2.0);

    // A failure half-way is thrown, and what the statements before it did is left for the caller
    // to take back.
    Database::Results partial;
    QVERIFY_THROWS_EXCEPTION(
        DbError, db.execAll({"insert into r000002 (cod_produto, qtde, cod_mesa, tipo) values (1, 1, 6, 'M'); "
                             "insert into tabela_que_nao_existe values (1); "
                             "insert into r000002 (cod_produto, qtde, cod_mesa, tipo) values (1, 1, 7, 'M')",
                             {}},
                            partial));
    // Only the first statement ran, so partial holds one insert id, for table 6.
    QCOMPARE(partial.insertIds.size(), size_t(1));
    QCOMPARE(db.first("select cod_mesa from r000002 where codigo = ?", {partial.insertIds[0]})
                 ->integer("cod_mesa"),
             6LL);
    // The statement after the failure never ran, so there is no line for table 7.
    QVERIFY(!db.first("select 1 from r000002 where cod_mesa = 7"));
}

void DatabaseTest::severalLocksInOneTrip()
{
    TestDatabase t;
    Database& db = t.db();
    const auto other = t.openClient("outra-estacao");
    db.exec("insert into r000001 (codigo, tipo, faturado, NumPed) values (7, 'M', 0, 70)");
    // Builds four lock requests: a fixed "/a", one named from the order number of record 7 (70),
    // one for record 8, which has no row and so gives NULL, and a fixed "/b". wait is passed to
    // the two fixed names; the two order requests always use 0.
    const auto requests = [](int wait) {
        return std::vector<ServerLocks::Request>{
            ServerLocks::Request::named("/a", wait),
            // A name from the database, and one that comes out NULL: nothing to lock.
            {"CONCAT('/pedido/', (select NumPed from r000001 where codigo = ? and tipo = 'M'))", {7}, 0},
            {"CONCAT('/pedido/', (select NumPed from r000001 where codigo = ? and tipo = 'M'))", {8}, 0},
            ServerLocks::Request::named("/b", wait)};
    };
    // The other connection tries each name with a 0 wait; if it cannot take a name, this side
    // holds it.
    const auto heldElsewhere = [&](const QString& name) { return !ServerLock(*other, name, 0).held(); };

    {
        const quint64 before = Database::roundTrips();
        Database::Results read;
        // Taking all the locks and running the read share a single round trip.
        ServerLocks locks(db, requests(1), {"select 42 answer", {}}, read);
        QCOMPARE(Database::roundTrips() - before, quint64(1));
        QVERIFY(locks.held());
        QCOMPARE(locks.name(1), QString("/pedido/70"));
        // A request whose name comes out NULL is skipped and has an empty name.
        QCOMPARE(locks.name(2), QString());
        QCOMPARE(read.rows.size(), size_t(1));
        QCOMPARE(read.rows[0].front().integer("answer"), 42LL);
        for (const char* name : {"/a", "/pedido/70", "/b"})
            QVERIFY2(heldElsewhere(name), name);
        // Written and let go in one trip.
        Database::Results written;
        const quint64 beforeRelease = Database::roundTrips();
        // releaseAfter() runs the update and frees every lock in one trip.
        locks.releaseAfter({"update r000001 set cod_funcionario = 3 where codigo = 7", {}}, written);
        QCOMPARE(Database::roundTrips() - beforeRelease, quint64(1));
        QCOMPARE(written.affected, std::vector<int>{1});
        for (const char* name : {"/a", "/pedido/70", "/b"})
            QVERIFY2(!heldElsewhere(name), name);
    }

    // Another workstation holds the order: what comes after it is not asked for, and what came
    // before goes with the object.
    {
        ServerLock theirs(*other, "/pedido/70", 0);
        QVERIFY(theirs.held());
        Database::Results read;
        {
            ServerLocks locks(db, requests(0), {}, read);
            // The order lock, index 1, is the first one missing; "/b" is never asked for, while
            // "/a" stays held until the object goes away.
            QCOMPARE(locks.firstMissing(), 1);
            QVERIFY(!locks.held());
            QVERIFY(heldElsewhere("/a"));
            QVERIFY(!heldElsewhere("/b"));
        }
        QVERIFY(!heldElsewhere("/a"));
    }
    // A read that fails lets go of what was taken.
    QVERIFY_THROWS_EXCEPTION(DbError, [&] {
        Database::Results read;
        ServerLocks locks(db, requests(0), {"select * from tabela_que_nao_existe", {}}, read);
    }());
    for (const char* name : {"/a", "/pedido/70", "/b"})
        QVERIFY2(!heldElsewhere(name), name);
}

void DatabaseTest::lostConnectionReconnectsForNextStatement()
{
    TestDatabase t;
    Database& db = t.db();
    int afterConnects = 0;
    // The counter shows whether the after-connect step ran again when the connection was rebuilt.
    db.setAfterConnect([&afterConnects](Database&) { ++afterConnects; });
    const qint64 before = db.connectionId();
    // Killing the session from an admin connection breaks the test's connection from the server
    // side.
    TestDatabase::admin().exec("KILL " + QString::number(before));

    // The statement that meets the broken connection reports its own error...
    try {
        db.select("select 1");
        QFAIL("a statement on a killed connection succeeded");
    } catch (const DbError& e) {
        QVERIFY2(e.isConnectionLost(), qPrintable(e.nativeCode() + " " + e.message()));
    }
    // ...and the reconnect, with its after-connect step, has already happened.
    QCOMPARE(afterConnects, 1);
    QVERIFY(db.isConnected());
    const qint64 after = db.connectionId();
    QVERIFY(after != before);
    // The rebuilt connection is back on the same test database.
    QCOMPARE(db.first("select database() d")->text("d"), t.name());
}

void DatabaseTest::unreachableServerFailsToConnect()
{
    Database db("unreachable");
    db.setServer("127.0.0.1");
    db.setPort(1);
    db.setPassword("x");
    // A failed connect throws and leaves the object disconnected.
    QVERIFY_THROWS_EXCEPTION(DbError, db.connect());
    QVERIFY(!db.isConnected());
}

void DatabaseTest::sessionIsStrictWhateverTheServerDefault()
{
    vbt::PrivateServer& server = lenientServer();
    Database admin("lenient-admin");
    server.pointAt(admin, QString());
    admin.connect();
    // Confirms that this server's global SQL mode is empty, the lenient default.
    QCOMPARE(admin.first("select @@global.sql_mode m")->text("m"), QString());
    admin.exec("create database strictness");
    // MyISAM cannot roll back, so under a lenient mode an over-long value would be cut and stored.
    // Only a strict session mode refuses it.
    admin.exec("create table strictness.t (v varchar(5)) engine=MyISAM");

    Database db("strict");
    server.pointAt(db, "strictness");
    db.connect();
    // On the first connect and on every one after it.
    for (const char* connection : {"first", "after a reconnect"}) {
        try {
            db.exec("insert into t values (?)", {"ABCDEFGH"});
            QFAIL(qPrintable(
                QString("a text too long for its column was cut and written, %1").arg(connection)));
        } catch (const DbError& e) {
            // 1406 is the server's "data too long for column" code.
            QCOMPARE(e.code(), 1406);
            // Read in the one language the session asks for, the refusal names its column.
            const auto refused = RefusedValue::of(e);
            // The Spanish server default would give another language; RefusedValue must still find
            // the column, so the session sets its own message language.
            QVERIFY2(refused && refused->column == "v", qPrintable(e.message()));
        }
        QCOMPARE(vbt::count(db, "t"), 0);
        // Reconnecting shows that the strict mode is set again on each new connection, not only
        // the first.
        db.disconnect();
        db.connect();
    }
}

void DatabaseTest::silentServerFailsInsteadOfFreezing()
{
    vbt::PrivateServer& server = lenientServer();
    Tfrmmodulo modulo("silent");
    // Any pause the module asks for returns at once, so the test measures only the server wait.
    modulo.pause = [](int) {};
    Database& db = modulo.Conexao();
    // The after-connect step is cleared so that only the plain connection is tested.
    db.setAfterConnect(nullptr);
    server.pointAt(db, QString());
    db.connect();

    // A cut network: the server keeps the connection and never answers. Should the statement wait
    // for ever, the server answers again long after the limit, so the test ends and tells.
    server.freeze();
    const qint64 pid = server.pid();
    // The limit allows one answer time-out, two connect time-outs and ten seconds of margin, in
    // milliseconds.
    const int limitMs = (Database::kAnswerTimeoutSeconds + 2 * Database::kConnectTimeoutSeconds + 10) * 1000;
    std::atomic<bool> back{false};
    // The watchdog sends SIGCONT, which resumes a stopped process, either once back is set or
    // about 30 s after the limit has passed, so a statement that hangs still ends the test.
    std::thread watchdog([&back, pid, limitMs] {
        for (int waited = 0; waited < limitMs + 30000 && !back; waited += 100)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::kill(pid_t(pid), SIGCONT);
    });
    QElapsedTimer clock;
    clock.start();
    QString outcome = "answered";
    try {
        db.select("select 1");
    } catch (const DbError& e) {
        outcome = e.isServerAway() ? "gave up" : e.nativeCode() + " " + e.message();
    }
    const qint64 waited = clock.elapsed();
    // Setting back ends the watchdog's loop early; it still sends SIGCONT before join returns.
    back = true;
    watchdog.join();
    server.thaw();
    // isServerAway() marks a give-up after the time-outs, as opposed to some other error.
    QCOMPARE(outcome, QString("gave up"));
    QVERIFY2(waited < limitMs, qPrintable(QString("waited %1 ms").arg(waited)));

    // The server answers again: the next statement finds it by itself.
    QCOMPARE(db.first("select 7 as n")->integer("n"), 7LL);
}

void DatabaseTest::refusedValueNamesItsColumn_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("why");
    QTest::addColumn<QString>("message");
    // nome is varchar(6) in latin1, so the 8-character text is too long.
    QTest::newRow("too long") << "nome"
                              << "ABCDEFGH" << int(RefusedValue::Why::TooLong)
                              << "O texto do campo NOME é longo demais para ser gravado.";
    QTest::newRow("outside the character set")
        << "nome"
        << "PÃO 🍕" << int(RefusedValue::Why::Characters)
        << "O campo NOME tem caracteres que o banco de dados não aceita.";
    QTest::newRow("out of range") << "qtde"
                                  << "99999999999" << int(RefusedValue::Why::Value)
                                  << "O valor do campo NOME não pode ser gravado.";
    QTest::newRow("not a number") << "qtde"
                                  << "DOZE" << int(RefusedValue::Why::Value)
                                  << "O valor do campo NOME não pode ser gravado.";
    // February 31 is not a date the column accepts.
    QTest::newRow("not a date") << "dia"
                                << "31/02/2026" << int(RefusedValue::Why::Value)
                                << "O valor do campo NOME não pode ser gravado.";
}

void DatabaseTest::refusedValueNamesItsColumn()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(int, why);
    QFETCH(QString, message);
    TestDatabase t;
    Database& db = t.db();
    // MyISAM cannot roll back, so strict mode refusing the statement is the only thing keeping the
    // table empty.
    db.exec("create table antiga (nome varchar(6) character set latin1, qtde int, dia date) engine=MyISAM");
    try {
        db.exec(QString("insert into antiga (%1) values (?)").arg(column), {value});
        QFAIL("the server took a value its column cannot hold");
    } catch (const DbError& e) {
        const auto refused = RefusedValue::of(e);
        QVERIFY2(refused, qPrintable(e.nativeCode() + " " + e.message()));
        QCOMPARE(refused->column, column);
        QCOMPARE(int(refused->why), why);
        QCOMPARE(refused->message("NOME"), message);
    }
    // The refused value left no row behind.
    QCOMPARE(vbt::count(db, "antiga"), 0);
}

QTEST_GUILESS_MAIN(DatabaseTest)
#include "tst_database.moc"
