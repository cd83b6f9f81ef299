/*
 * Tests the table map, which colours each table button and fills the comanda grid from the
 * accounts in r000001 and their lines in r000002. Writer plays a second workstation: it writes
 * through its own connection, while TableMap reads through the test's connection, so only data
 * stored in the database can reach the map. The first test checks the half-hour rule in
 * TableMap::isLate with no database. Later tests check the snapshots from refresh and
 * initialColouring, and the last one drives a whole main window through its desk.
 */
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "TestMainWindow.h"

#include "mainscreen/core/TableMap.h"
#include "mainscreen/ui/ServiceDesk.h"
#include "mainscreen/ui/TableButton.h"
#include "mainscreen/ui/TableMapPage.h"
#include "mainwindow/TfrmBrasa.h"

#include <QTableWidget>
#include <QtTest>

using namespace vb;
using vbt::TestDatabase;
using vbt::TestMainWindow;

namespace {
// An account written straight into the database by another workstation.
struct Writer {
    // Writer only borrows this connection; the caller's client must outlive it.
    Database& db;
    // Opens the account for table `number` and returns its order number, which is the generated
    // controle plus 1000 (controle 7 gives NumPed 1007). That value needs the generated key, so a
    // second statement writes it back. Callers pass the result to line().
    qint64 open(qint64 number, const QString& type, int minutesAgo = 0, const QString& mandaConta = "N")
    {
        // The opening time comes from the server's clock: minutesAgo 31 becomes 1860 seconds,
        // subtracted from current_time. This is why lateness follows that clock and not this
        // process's clock.
        const qint64 controle =
            db.insert("insert into r000001 (codigo, data, hora, cod_funcionario, Tipo, MandaConta) "
                      "values (?, current_date, subtime(current_time, sec_to_time(?)), 1, ?, ?)",
                      {number, minutesAgo * 60, type, mandaConta});
        db.exec("update r000001 set NumPed = controle + 1000 where controle = ?", {controle});
        return controle + 1000;
    }
    // Adds one line with quantity 1 and unitario equal to total. The line is tied to the table
    // through cod_mesa and to the account by putting the order number in both controle and numped.
    void line(qint64 number, const QString& type, qint64 numped, double total, int cancelado = 0,
              int faturado = 0)
    {
        db.exec("insert into r000002 (cod_produto, qtde, unitario, total, cod_mesa, tipo, controle, numped, "
                "cancelado, "
                "faturado) values (1, 1, ?, ?, ?, ?, ?, ?, ?, ?)",
                {total, total, number, type, numped, numped, cancelado, faturado});
    }
};
} // namespace

class TableMapTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lateMeansMoreThanHalfAnHour_data();
    void lateMeansMoreThanHalfAnHour();
    void lateAfterMidnightByTheServersClock();
    void refreshShowsAccountsWithLines();
    void comandaGridHoldsWhatFits();
    void initialColouringShowsEveryOpenAccount();
    void windowFollowsTheDatabase();
};

// Rows probe the 30-minute boundary and midnight. In the 00:10 rows the order is read as falling
// after the opening day's midnight: at 00:25 it is 15 minutes old and not late, and at 01:00 it is
// 50 minutes old and late. An order time later than now on the same day is not late.
void TableMapTest::lateMeansMoreThanHalfAnHour_data()
{
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("lastOrder");
    QTest::addColumn<bool>("late");
    QTest::newRow("exactly half an hour") << "2026-03-10 20:30:00"
                                          << "2026-03-10"
                                          << "20:00:00" << false;
    QTest::newRow("one second more") << "2026-03-10 20:30:01"
                                     << "2026-03-10"
                                     << "20:00:00" << true;
    QTest::newRow("hours") << "2026-03-10 22:00:00"
                           << "2026-03-10"
                           << "20:00:00" << true;
    QTest::newRow("23:50 seen at 00:25") << "2026-03-10 00:25:00"
                                         << "2026-03-09"
                                         << "23:50:00" << true;
    QTest::newRow("23:50 seen at 00:15") << "2026-03-10 00:15:00"
                                         << "2026-03-09"
                                         << "23:50:00" << false;
    QTest::newRow("opened before midnight, ordered after") << "2026-03-10 00:25:00"
                                                           << "2026-03-09"
                                                           << "00:10:00" << false;
    QTest::newRow("ordered after midnight, late") << "2026-03-10 01:00:00"
                                                  << "2026-03-09"
                                                  << "00:10:00" << true;
    QTest::newRow("clock behind the order") << "2026-03-10 00:25:00"
                                            << "2026-03-10"
                                            << "23:50:00" << false;
    QTest::newRow("no time") << "2026-03-10 00:25:00"
                             << "2026-03-09"
                             << "" << false;
}

// An empty lastOrder parses to an invalid QTime, and the "no time" row requires that to count as
// not late.
void TableMapTest::lateMeansMoreThanHalfAnHour()
{
    QFETCH(QString, now);
    QFETCH(QString, opened);
    QFETCH(QString, lastOrder);
    QFETCH(bool, late);
    QCOMPARE(TableMap::isLate(QDateTime::fromString(now, "yyyy-MM-dd HH:mm:ss"),
                              QDate::fromString(opened, Qt::ISODate),
                              QTime::fromString(lastOrder, "HH:mm:ss")),
             late);
}

void TableMapTest::lateAfterMidnightByTheServersClock()
{
    TestDatabase t;
    // The server's clock of this workstation's connection stands at 00:25.
    t.db().exec("set timestamp = unix_timestamp('2026-03-10 00:25:00')");
    auto other = t.openClient("outro-terminal");
    Writer w{*other};
    // Writer::open stamps today's date and time, so this helper overwrites both afterwards to
    // place each account at a chosen moment.
    auto open = [&](qint64 number, const QString& type, const QString& day, const QString& time) {
        const qint64 numped = w.open(number, type);
        other->exec("update r000001 set data = ?, hora = ? where NumPed = ?", {day, time, numped});
        w.line(number, type, numped, 10);
    };
    // Table 1 is 35 minutes old and Yellow; table 2 is 15 minutes old and Red. Account 3 is of
    // type C, so it appears only among the comandas, where it is late.
    open(1, "M", "2026-03-09", "23:50:00");
    open(2, "M", "2026-03-09", "00:10:00"); // opened last night, ordered a quarter of an hour ago
    open(3, "C", "2026-03-09", "23:50:00");

    const MapSnapshot map = TableMap(t.db()).refresh();
    QCOMPARE(map.picture(1), TablePicture::Yellow);
    QCOMPARE(map.picture(2), TablePicture::Red);
    QCOMPARE(map.comandas.size(), size_t(1));
    QVERIFY(map.comandas[0].late);
}

void TableMapTest::refreshShowsAccountsWithLines()
{
    TestDatabase t;
    auto other = t.openClient("outro-terminal");
    Writer w{*other};
    // A fresh account with lines is Red. The hint puts \r between the heading and an amount in
    // Brazilian format.
    w.line(3, "M", w.open(3, "M"), 12.5);
    // Opened 31 minutes ago, so Yellow. Its hint adds both lines: 1000 + 234.56 gives R$ 1.234,56.
    const qint64 five = w.open(5, "M", 31);
    w.line(5, "M", five, 1000);
    w.line(5, "M", five, 234.56, /*cancelado*/ 1);
    // MandaConta "S" gives Conta both for table 7 (late) and for table 8 (on time).
    w.line(7, "M", w.open(7, "M", 31, "S"), 40);
    w.line(8, "M", w.open(8, "M", 0, "S"), 40);
    // An account with no lines shows Green with an empty hint, just like table 1, which was never
    // opened.
    w.open(9, "M"); // no line yet
    w.line(166, "M", w.open(166, "M"), 10);
    // Both the account and its line are marked faturado, and the table shows Green.
    const qint64 billed = w.open(11, "M");
    other->exec("update r000001 set faturado = 1 where NumPed = ?", {billed});
    w.line(11, "M", billed, 10, 0, 1);

    const MapSnapshot map = TableMap(t.db()).refresh();
    QCOMPARE(map.picture(3), TablePicture::Red);
    QCOMPARE(map.hint(3), QString("CONSUMO ATÉ O MOMENTO\rR$ 12,50"));
    QCOMPARE(map.picture(5), TablePicture::Yellow);
    // Cancelled lines count in the total the hint shows.
    QCOMPARE(map.hint(5), QString("CONSUMO ATÉ O MOMENTO\rR$ 1.234,56"));
    QCOMPARE(map.picture(7), TablePicture::Conta); // late and sent to closing: the bill wins
    QCOMPARE(map.picture(8), TablePicture::Conta);
    QCOMPARE(map.picture(9), TablePicture::Green);
    QCOMPARE(map.hint(9), QString());
    QCOMPARE(map.picture(11), TablePicture::Green);
    QCOMPARE(map.picture(1), TablePicture::Green);
    QVERIFY(map.comandas.empty());
}

// The grid holds 14 × 26 = 364 cells, so of 365 comandas only numbers 1 to 364 are kept, in number
// order. Comanda 2 is opened 45 minutes earlier and must be the only late one.
void TableMapTest::comandaGridHoldsWhatFits()
{
    TestDatabase t;
    auto other = t.openClient("outro-terminal");
    // 365 comandas: the grid has 14 × 26 = 364 cells.
    QStringList accounts, lines;
    for (int n = 1; n <= 365; ++n) {
        accounts << QString("(%1, current_date, %2, 'C', %3)")
                        .arg(n)
                        .arg(n == 2 ? "subtime(current_time, '00:45:00')" : "current_time")
                        .arg(5000 + n);
        // Each comanda's total is n % 7 + 0.5, so comanda 1 shows R$ 1,50. Its controle and numped
        // are the NumPed 5000 + n inserted above.
        lines << QString("(1, 1, %1, %1, %2, 'C', %3, %3)").arg(n % 7 + 0.5).arg(n).arg(5000 + n);
    }
    other->exec("insert into r000001 (codigo, data, hora, Tipo, NumPed) values " + accounts.join(","));
    other->exec(
        "insert into r000002 (cod_produto, qtde, unitario, total, cod_mesa, tipo, controle, numped) values " +
        lines.join(","));
    const MapSnapshot map = TableMap(t.db()).refresh();
    QCOMPARE(int(map.comandas.size()), 364);
    QCOMPARE(map.comandas.front().text, QString("1"));
    QCOMPARE(map.comandas.back().text, QString("364"));
    QCOMPARE(map.comandas[0].hint, QString("R$ 1,50"));
    QVERIFY(!map.comandas[0].late);
    QVERIFY(map.comandas[1].late);
}

// initialColouring shows every open account as Red, with or without lines, lateness or bill.
// Accounts of types C and B both land in the comanda list, in number order.
void TableMapTest::initialColouringShowsEveryOpenAccount()
{
    TestDatabase t;
    auto other = t.openClient("outro-terminal");
    Writer w{*other};
    w.open(9, "M");
    w.open(12, "C");
    w.open(30, "B");
    w.line(4, "M", w.open(4, "M", 45, "S"), 10);
    const MapSnapshot map = TableMap(t.db()).initialColouring();
    QCOMPARE(map.picture(9), TablePicture::Red);
    QCOMPARE(map.picture(4), TablePicture::Red); // the first show knows no lateness or bill
    QCOMPARE(map.comandas.size(), size_t(2));
    QCOMPARE(map.comandas[0].text, QString("12"));
    QCOMPARE(map.comandas[1].text, QString("30"));
}

// ScriptedDialogs records any dialog raised; the list must stay empty. Showing the window does the
// initial colouring, so table 9 starts red even though it has no lines.
void TableMapTest::windowFollowsTheDatabase()
{
    vbt::ScriptedDialogs dialogs;
    TestDatabase t;
    auto other = t.openClient("outro-terminal");
    Writer w{*other};
    w.open(9, "M");
    TestMainWindow window(t);
    window.show();
    auto* nine = window.tableMap().button(9);
    QCOMPARE(nine->property("picture").toString(), QString("red"));
    QCOMPARE(window.findChild<QTableWidget*>("grid")->rowCount(), 26);

    // Another workstation writes; the next tick shows it.
    w.line(20, "M", w.open(20, "M", 31), 88.9);
    w.line(15, "C", w.open(15, "C", 40), 7);
    // A single refresh applies the other workstation's writes. Table 9 turns green because it has
    // no lines, and table 20 (31 minutes) turns yellow.
    window.desk().refreshTableMap();
    QCOMPARE(nine->property("picture").toString(), QString("green"));
    QCOMPARE(window.tableMap().button(20)->property("picture").toString(), QString("yellow"));
    QCOMPARE(window.tableMap().button(20)->property("hint").toString(),
             QString("CONSUMO ATÉ O MOMENTO\rR$ 88,90"));
    QCOMPARE(window.tableMap().button(20)->font().pointSize(), 8);
    auto* grid = window.findChild<QTableWidget*>("grid");
    // Comanda 15, opened 40 minutes ago, fills cell (0,0) with a yellow background and its total
    // as tooltip. Cells with no comanda have no item at all.
    QCOMPARE(grid->item(0, 0)->text(), QString("15"));
    QCOMPARE(grid->item(0, 0)->background().color(), QColor(Qt::yellow));
    QCOMPARE(grid->item(0, 0)->toolTip(), QString("R$ 7,00"));
    QVERIFY(!grid->item(0, 1));
    QVERIFY(window.timerMesaAberta()->isActive());
    QVERIFY(dialogs.asked.isEmpty());
}

QTEST_MAIN(TableMapTest)
#include "tst_table_map.moc"
