#include "TestDatabase.h"

#include "PrinterFile.h"
#include "ScriptedDialogs.h"

#include "delivery/core/DeliveryBoard.h"
#include "delivery/ui/DeliveryBoardView.h"
#include "delivery/ui/DeliveryPages.h"
#include "delivery/ui/DeliveryWindows.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>

#include <QtTest>

using namespace vb;
using vbt::TestDatabase;

namespace {
using Look = DeliveryBoard::Look;

// Delivery orders in every state the board tells apart, two couriers and their runs.
void fixture(Database& db)
{
    db.exec(
        "insert into cadcliente (codcli, cliente, bairro, cidade) values (1, 'ANA', 'CENTRO', 'CAMPINAS'), "
        "(2, 'BETO', 'CAMBUI', 'CAMPINAS')");
    db.exec(
        "insert into cadfunc (codfunc, nome, Apelido, Motorista, Ativo) values (7, 'JOSE MOTOS', 'ZE', 'S', "
        "'S'), (8, 'PAULO', 'PAULINHO', 'S', 'S'), (9, 'CIDA', 'CIDA', 'N', 'S')");
    db.exec(
        "insert into cadtaxaentrega (codtaxa, descricao, valor, VlEntregador) values (1, 'CENTRO', 6, 4)");
    auto order = [&db](qint64 numped, const char* type, const char* status, int minutes, qint64 batch,
                       const char* extra = "") {
        db.exec(
            QString("insert into pedido (numped, mesa, tipocomanda, codcli, status, estatistica, HrPed, "
                    "hrpedido, dtpedido, vlliquido, TaxEntrega, CodTaxa, lote, IdAPP) values (?, ?, ?, 1, ?, "
                    "'S', now() - interval %1 minute, current_time - interval %1 minute, curdate(), 50, 6, "
                    "1, ?, ?)%2")
                .arg(minutes)
                .arg(extra),
            {numped, 100000000 + numped, type, status, batch, *type == 'A' ? 5000 + numped : 0});
    };
    order(1, "D", "A", 5, 0);   // waiting, on time
    order(2, "D", "A", 31, 0);  // waiting too long
    order(3, "D", "I", 31, 0);  // still being typed
    order(4, "D", "S", 40, 10); // with the courier
    order(5, "D", "F", 50, 10); // settled
    order(6, "A", "A", 35, 0);  // app order, late
    order(7, "A", "A", 5, 0);   // app order, on time
    order(8, "A", "S", 50, 11); // app order with a courier
    db.exec("insert into pedido (numped, mesa, tipocomanda, codcli, status, estatistica, HrPed) values "
            "(9, 100000009, 'D', 2, 'A', 'C', now()), (12, 12, 'D', 2, 'A', 'S', now())");
    db.exec("insert into cadlote (codlote, lote, codmotorista, dtaberto, hraberto, tipocomanda) values "
            "(10, 'ENTREGA 10', 7, curdate(), current_time - interval 45 minute, 'D'), "
            "(11, 'ENTREGA 11', 8, curdate(), current_time - interval 61 minute, 'A')");
}
} // namespace

class DeliveryBoardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ordersAndHowTheyLook();
    void appOrdersAndCourierRuns();
    void openingFromTheBoard();
    void tabsShowTheBoard();
    void orderWindowPrintsTheTicket();
};

void DeliveryBoardTest::ordersAndHowTheyLook()
{
    TestDatabase t;
    fixture(t.db());
    std::map<qint64, DeliveryBoard::Order> shown;
    for (const auto& o : DeliveryBoard(t.db()).orders())
        shown[o.order] = o;
    // Settled, cancelled, app and old-numbered orders are not on this list.
    QCOMPARE(shown.size(), size_t(4));
    QCOMPARE(shown[1].look, Look::Waiting);
    QCOMPARE(shown[2].look, Look::Late);
    QCOMPARE(shown[3].look, Look::Started);
    QCOMPARE(shown[3].situation, QString("INICIADO"));
    QCOMPARE(shown[4].look, Look::Out);
    QCOMPARE(shown[4].situation, QString("ENTREGA"));
    QCOMPARE(shown[1].situation, QString("AGUARDANDO"));
    QCOMPARE(shown[1].customer, QString("ANA"));
    QCOMPARE(shown[1].total, Money::fromCents(5000));
}

void DeliveryBoardTest::appOrdersAndCourierRuns()
{
    TestDatabase t;
    fixture(t.db());
    DeliveryBoard board(t.db());
    const auto apps = board.appOrders();
    QCOMPARE(apps.size(), size_t(2));
    QCOMPARE(apps[0].order, 6);
    QCOMPARE(apps[0].appId, 5006);
    QVERIFY(apps[0].late);
    QVERIFY(!apps[1].late);

    QCOMPARE(board.couriers().size(), size_t(3));
    QCOMPARE(board.couriers().front().nickname, QString("  << TODOS >>"));
    const auto runs = board.runs(0);
    QCOMPARE(runs.size(), size_t(2));
    QCOMPARE(runs[0].courier, QString("ZE"));
    QCOMPARE(runs[0].orders, 1); // the settled order of the run no longer counts
    QCOMPARE(runs[0].age, DeliveryBoard::Age::Long);
    QCOMPARE(runs[1].age, DeliveryBoard::Age::Overdue);
    QCOMPARE(board.runs(8).size(), size_t(1));

    // The app batch is listed beside the delivery one.
    const auto batches = board.openBatches();
    QCOMPARE(batches.size(), size_t(2));
    QCOMPARE(batches[0].type + batches[1].type, QString("DA"));
    t.db().exec("update cadlote set dtprestacaodecontas = curdate() where codlote = 10");
    QCOMPARE(board.openBatches().size(), size_t(1));

    const auto period = board.runsOfPeriod(QDate::currentDate(), QDate::currentDate());
    QCOMPARE(period.size(), size_t(2));
    // By opening time: the app run opened first.
    QCOMPARE(period[1].batch, 10);
    QCOMPARE(period[1].orders, 2);
    QCOMPARE(period[1].courier, QString("JOSE MOTOS"));
    QCOMPARE(period[1].courierShare, Money::fromCents(800));
}

void DeliveryBoardTest::openingFromTheBoard()
{
    TestDatabase t;
    fixture(t.db());
    DeliveryBoard board(t.db());
    QCOMPARE(board.opening(1), DeliveryBoard::Opening::Open);
    // What dispatch writes keeps the order closed, departure time or not.
    QCOMPARE(board.opening(4), DeliveryBoard::Opening::WithCourier);
    t.db().exec("update pedido set dtfatura = curdate() where numped = 2");
    QCOMPARE(board.opening(2), DeliveryBoard::Opening::Paid);
    QCOMPARE(t.db().first("select status from pedido where numped = 2")->text("status"), QString("F"));
    QCOMPARE(board.orders().size(), size_t(3));
    QCOMPARE(board.opening(404), DeliveryBoard::Opening::Gone);
}

// The tabs as the main window builds them: the lists filled and painted, the app orders and runs
// as buttons while their tab is shown, an order with a courier not opened again.
void DeliveryBoardTest::tabsShowTheBoard()
{
    TestDatabase t;
    fixture(t.db());
    vbt::ScriptedDialogs dialogs;
    QTabWidget tabs;
    tabs.addTab(appOrdersPage(t.db()), "APLICATIVOS");
    tabs.addTab(deliveryControlPage(), "CONTROLE DE ENTREGAS");
    tabs.addTab(deliveryOrdersPage(t.db()), "DELIVERY");
    tabs.addTab(deliveriesPage(), "ENTREGAS");
    tabs.addTab(couriersPage(), "ENTREGADORES");
    std::vector<qint64> opened;
    attachDeliveryBoard(&tabs, t.db(), {[&](qint64 order, bool) { opened.push_back(order); }, {}, {}, {}});
    tabs.show();

    // Each list is read as its tab is shown.
    auto* orders = tabs.findChild<QTableWidget*>("gridDelivery");
    QCOMPARE(orders->rowCount(), 0);
    tabs.setCurrentIndex(3);
    tabs.setCurrentIndex(4);
    tabs.setCurrentIndex(2);
    QCOMPARE(orders->rowCount(), 4);
    QCOMPARE(orders->item(0, 1)->text(), QString("4")); // newest first
    QCOMPARE(orders->item(0, 0)->background().color(), QColor(0, 0, 128));
    QCOMPARE(tabs.findChild<QTableWidget*>("gridEntregas")->rowCount(), 2);
    QCOMPARE(tabs.findChild<QTableWidget*>("gridEntregadores")->rowCount(), 2);

    orders->setCurrentCell(0, 1);
    QTest::keyClick(orders, Qt::Key_Return);
    QCOMPARE(dialogs.texts(), QStringList{"Pedido já saíu para entrega"});
    orders->setCurrentCell(3, 1);
    QTest::keyClick(orders, Qt::Key_Return);
    QCOMPARE(opened, std::vector<qint64>{1});

    // Cancelling: refused while a courier has the order; a waiting one goes with its lines.
    dialogs.buttonAnswers = {Dialogs::Yes, Dialogs::Ok, Dialogs::Yes};
    orders->setCurrentCell(0, 1);
    QTest::keyClick(orders, Qt::Key_Delete);
    QCOMPARE(dialogs.texts().last(),
             QString("Este pedido já saiu para entrega ou foi pago: não pode ser cancelado."));
    QCOMPARE(orders->rowCount(), 4);
    orders->setCurrentCell(3, 1);
    QTest::keyClick(orders, Qt::Key_Delete);
    QCOMPARE(orders->rowCount(), 3);
    QCOMPARE(vbt::count(t.db(), "pedido where numped = 1"), 0);

    auto* timer = tabs.findChild<QTimer*>("tmAPP");
    timer->setInterval(10);
    tabs.setCurrentIndex(0);
    QTRY_VERIFY(tabs.findChild<QPushButton*>("BtnAPP00000006"));
    QVERIFY(tabs.findChild<QPushButton*>("BtnAPP00000007"));
    tabs.setCurrentIndex(1);
    QTRY_VERIFY(tabs.findChild<QPushButton*>("BtnDelivery00000010"));
    QVERIFY(tabs.findChild<QPushButton*>("BtnDelivery00000011"));
}

// What "Imprimir Delivery" of a window opened from the delivery tabs sends to the receipt printer:
// the courier's ticket of the order as saved, its payment method and courier included.
void DeliveryBoardTest::orderWindowPrintsTheTicket()
{
    TestDatabase t;
    fixture(t.db());
    vbt::PrinterFile printer;
    t.db().exec("insert into cadmoeda (codmoeda, moeda, tipo) values (1, 'DINHEIRO', 'D')");
    t.db().exec("update pedido set codmoeda = 1, codmotorista = 7 where numped = 1");
    t.db().exec("update cadcliente set tel1 = '(19) 99876-5432' where codcli = 1");
    const DeliveryOrderHandOver handOver = deliveryOrderHandOver(t.db(), AccountKind::Delivery, 1, {});
    handOver.print({AccountKind::Delivery, 100000001, 1});
    const QByteArray printed = printer.printed();
    for (const char* text : {"PEDIDO DELIVERY", "PEDIDO: 0001", "ANA", " * (19) 99876-5432",
                             "PAGAMENTO: DINHEIRO", "ENTREGADOR: ZE", "(+) TOTAL DA COMPRA"})
        QVERIFY2(printed.contains(text), text);
}

QTEST_MAIN(DeliveryBoardTest)
#include "tst_delivery_board.moc"
