/*
 * Checks that a cancelled order is written to log_sistema as a single row, and that the log viewer
 * lists and filters those rows. The first test writes through SystemLog and reads the row back
 * with SQL, one data row per case. The second writes five entries and then drives TfrmLogSistema
 * through its named child widgets. ScriptedDialogs records any dialog the viewer raises, so the
 * test can require that none was raised.
 */
#include "Accessibility.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include "foundation/core/SystemLog.h"
#include "foundation/ui/TfrmLogSistema.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QtTest>

using namespace vb;
using vbt::TestDatabase;

class SystemLogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cancellationEntry_data();
    void cancellationEntry();
    void viewerFiltersByOrderNumber();
};

void SystemLogTest::cancellationEntry_data()
{
    QTest::addColumn<QString>("orderLabel");
    QTest::addColumn<QString>("attendant");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("numped");
    QTest::addColumn<QString>("log");
    // numped holds the digits of the order label, and the total goes into the text unchanged
    // because it already has two decimals.
    QTest::newRow("plain")
        << "1234"
        << "ZECA"
        << "1.234,50"
        << "1234"
        << "Pedido excluído pelo usuário: CAIXA\r\n. Esse pedido pertencia ao atendente ZECA\r\n"
           " e era no valor de R$ 1.234,50";
    // A label with no digits stores numped 0, and the log still gets the whole message.
    QTest::newRow("no digits in the order label")
        << "---"
        << "ZECA"
        << "0,00"
        << "0"
        << "Pedido excluído pelo usuário: CAIXA\r\n. Esse pedido pertencia ao "
           "atendente ZECA\r\n e era no valor de R$ 0,00";
    // The attendant comes back with its accents dropped and its apostrophe turned into a space, as
    // in "JOSE D AVILA". The total "15,5" is reformatted to two decimals, "15,50".
    QTest::newRow("accents and apostrophe in the attendant")
        << "Pedido 77"
        << "JOSÉ D'ÁVILA"
        << "15,5"
        << "77"
        << "Pedido excluído pelo usuário: CAIXA\r\n. Esse pedido "
           "pertencia ao atendente JOSE D AVILA\r\n e era no valor de R$ 15,50";
}

void SystemLogTest::cancellationEntry()
{
    QFETCH(QString, orderLabel);
    QFETCH(QString, attendant);
    QFETCH(QString, total);
    QFETCH(QString, numped);
    QFETCH(QString, log);
    TestDatabase t;
    SystemLog(t.db()).writeCancellation(orderLabel, "CAIXA", attendant, total);
    // timediff gives how long ago the row's hora was stamped, so the test can check that the row
    // was written just now.
    const Rows rows =
        t.db().select("select numped, log, data, hora, timediff(current_time, hora) age from log_sistema");
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows[0].text("numped"), numped);
    QCOMPARE(rows[0].text("log"), log);
    QCOMPARE(rows[0].date("data"), t.db().first("select current_date d")->date("d"));
    // Comparing the timediff text as a string works because it is zero-padded HH:MM:SS, so string
    // order follows time order for ages under a day.
    QVERIFY(rows[0].text("age") < QString("00:00:05"));
}

void SystemLogTest::viewerFiltersByOrderNumber()
{
    vbt::ScriptedDialogs dialogs;
    TestDatabase t;
    SystemLog log(t.db());
    // Five orders, three of which contain "12", give the filter below something to narrow.
    for (const char* order : {"12", "112", "45", "1203", "9"})
        log.writeCancellation(order, "ADMIN", "ZECA", "10,00");

    TfrmLogSistema viewer(t.db());
    viewer.show();
    auto* grid = viewer.findChild<QTableWidget*>("DBGrid1");
    auto* filter = viewer.findChild<QLineEdit*>("edtPesquisa");
    auto* memo = viewer.findChild<QPlainTextEdit*>("DBMemo1");
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QString("Cód. Log"));
    QCOMPARE(grid->horizontalHeaderItem(3)->text(), QString("Pedido"));
    QCOMPARE(grid->rowCount(), 5);
    QCOMPARE(vbt::unnamedInputs(&viewer), QStringList());

    // Typing "12" keeps only orders whose number contains it, so 45 and 9 drop out and 1203, 112
    // and 12 remain in that order.
    QTest::keyClicks(filter, "12");
    QStringList orders;
    for (int r = 0; r < grid->rowCount(); ++r)
        orders << grid->item(r, 3)->text();
    QCOMPARE(orders, (QStringList{"1203", "112", "12"}));

    // Row 1 is order 112. Selecting it loads its log into the memo, where the stored \r\n breaks
    // show as \n.
    grid->selectRow(1);
    QVERIFY(memo->toPlainText().startsWith("Pedido excluído pelo usuário: ADMIN\n"));
    QVERIFY(memo->isReadOnly());

    // Signs that mean something to LIKE or to SQL list nothing and raise nothing.
    for (const char* typed : {"%", "_", "'", "\\"}) {
        // The filter is cleared before each sign, so each sign is tested on its own.
        filter->clear();
        QTest::keyClicks(filter, typed);
        QCOMPARE(grid->rowCount(), 0);
    }
    // None of those searches raised a dialog, so none of them reached the user as an error.
    QVERIFY(dialogs.asked.isEmpty());
    filter->clear();
    QTest::keyClicks(filter, "abc");
    // The filter upper-cases what is typed, so "abc" reads back as "ABC".
    QCOMPARE(filter->text(), QString("ABC"));

    // The window must be active before Escape is sent, or the key may not reach it and the hide
    // check would fail.
    QVERIFY(QTest::qWaitForWindowActive(&viewer));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(!viewer.isVisible());
}

QTEST_MAIN(SystemLogTest)
#include "tst_system_log.moc"
