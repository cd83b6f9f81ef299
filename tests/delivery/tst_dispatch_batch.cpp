/*
 * Tests DispatchBatch, which puts orders waiting for a courier into a run: a cadlote row that each
 * order points to through pedido.lote. It also tests TfrmGerarEntrega, the window that drives
 * DispatchBatch from the delivery board. Each test builds a fresh TestDatabase, loads the same
 * eight-order fixture and reads the rows back: status 'A' while waiting, 'S' inside a run, and
 * lote holding the run's code or 0. Refusals are matched word for word, the race runs two
 * connections through vbt::TwoStations, and the window test scripts buttons and keys from a
 * handler that runs while the dialog is modal.
 */
#include "TestDatabase.h"

#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TwoStations.h"

#include "delivery/core/DispatchBatch.h"
#include "delivery/ui/DeliveryBoardView.h"
#include "delivery/ui/DeliveryPages.h"
#include "delivery/ui/TfrmGerarEntrega.h"
#include "foundation/core/Session.h"
#include "foundation/ui/TfrmImpressao.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>

#include <QtTest>

using namespace vb;
using vbt::TestDatabase;

namespace {
// Three orders waiting for a courier, in three districts, and the orders that must not be offered.
void fixture(Database& db)
{
    db.exec("insert into cadcliente (codcli, cliente, endereco, numero, bairro, cidade, uf) values "
            "(1, 'ANA', 'RUA A', '10', 'CENTRO', 'CAMPINAS', 'SP'), "
            "(2, 'BETO', 'RUA B', '20', 'CAMBUI', 'CAMPINAS', 'SP')");
    // Codes 7 and 8 are drivers (Motorista 'S') and 9 is not; run 99 belongs to 8.
    db.exec("insert into cadfunc (codfunc, nome, Apelido, Motorista, Ativo) values (7, 'JOSE MOTOS', 'ZE', "
            "'S', 'S'), (8, 'PAULO', 'PAULINHO', 'S', 'S'), (9, 'CIDA', 'CIDA', 'N', 'S')");
    // Binds ten values in placeholder order. vltotal is total minus the fixed 6 fee, so vlliquido
    // equals total. TrocoPara is total plus change, or 0 without change, and only app orders get
    // an IdAPP. For order 2 that gives vltotal 24, vlliquido 30, VlTroco 20 and TrocoPara 50.
    // Every order carries the typed customer CAIO in BOSQUE, which shows only where codcli is 0.
    // extra is pasted after the values clause.
    auto order = [&db](qint64 numped, const char* type, qint64 customer, const char* status, double total,
                       double change, const char* extra = "") {
        db.exec(
            QString(
                "insert into pedido (numped, mesa, tipocomanda, codcli, status, estatistica, HrPed, "
                "HrChegada, dtpedido, vltotal, TaxEntrega, VlDesconto, vlliquido, VlTroco, TrocoPara, lote,"
                " IdAPP, xcliente, xendereco, xnumero, xbairro, xcidade, xuf) values (?, ?, ?, ?, ?, 'S', "
                "now(), now() - interval 25 minute, curdate(), ? - 6, 6, 0, ?, ?, ?, 0, ?, 'CAIO', "
                "'AV. C', '30', 'BOSQUE', 'VALINHOS', 'SP')%1")
                .arg(extra),
            {numped, 100000000 + numped, type, customer, status, total, total, change,
             change > 0 ? total + change : 0, *type == 'A' ? 5000 + numped : 0});
    };
    // Every arrival is 25 minutes ago, the stay that leavingStampsTheOrders expects.
    order(1, "D", 1, "A", 50, 0);  // CENTRO
    order(2, "D", 2, "A", 30, 20); // CAMBUI, pays with 50
    order(3, "A", 0, "A", 40, 10); // BOSQUE, the app's customer typed on the order
    order(4, "D", 1, "I", 25, 0);  // still being typed
    order(5, "D", 1, "F", 25, 0);  // settled
    order(6, "D", 1, "A", 25, 0);  // paid at the cashier
    // Order 6 keeps status 'A' and is held back only by being invoiced.
    db.exec("update pedido set dtfatura = curdate(), faturado = 'S' where numped = 6");
    order(7, "D", 1, "S", 25, 0); // with another courier
    // Order 7 points to run 99, written next for courier 8, so it reads as taken elsewhere.
    db.exec("update pedido set lote = 99 where numped = 7");
    db.exec("insert into cadlote (codlote, lote, codmotorista, dtaberto, hraberto, tipocomanda) values "
            "(99, 'ENTREGA 99', 8, curdate(), current_time, 'D')");
    order(8, "D", 1, "A", 25, 0); // cancelled
    // Order 8 keeps status 'A'; only estatistica 'C' marks it cancelled.
    db.exec("update pedido set estatistica = 'C' where numped = 8");
}

// Keeps the given order, so each comparison checks both membership and sorting.
std::vector<qint64> numbers(const std::vector<DispatchOrder>& orders)
{
    std::vector<qint64> out;
    for (const DispatchOrder& o : orders)
        out.push_back(o.order);
    return out;
}

// Reads the row fresh each time, so it sees what DispatchBatch just wrote.
QString status(Database& db, qint64 order)
{
    return vbt::order(db, order).text("status");
}

qint64 batchOf(Database& db, qint64 order)
{
    return vbt::order(db, order).integer("lote");
}
} // namespace

// Each slot is one QtTest case; ordersThatCannotLeave runs once per row of
// ordersThatCannotLeave_data.
class DispatchBatchTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void runOfThreeOrders();
    void ordersThatCannotLeave_data();
    void ordersThatCannotLeave();
    void cancellingReturnsTheOrders();
    void twoWorkstationsNeverShareAnOrder();
    void leavingStampsTheOrders();
    void windowFromTheBoard();
};

// Three orders in, one out: the run holds two, the one taken out waits again, and what the courier
// collects is each total plus the change carried.
void DispatchBatchTest::runOfThreeOrders()
{
    TestDatabase t;
    fixture(t.db());
    DispatchBatch dispatch(t.db());
    // By district, then number; typed, settled, paid, taken and cancelled orders are not offered.
    QCOMPARE(numbers(dispatch.waiting()), (std::vector<qint64>{3, 2, 1}));

    // A Delivery run is stored with tipocomanda 'D', and 7 is the courier code.
    const qint64 batch = dispatch.create(AccountKind::Delivery, 7, "MARIA");
    // named is 1 when the run's name starts with the login, today's date as dd/mm/yyyy, and a
    // space.
    const Row row =
        *t.db().first("select *, lote like concat('MARIA - ', date_format(curdate(), '%d/%m/%Y'), "
                      "' %') named from cadlote where codlote = ?",
                      {batch});
    QCOMPARE(row.text("tipocomanda"), QString("D"));
    QCOMPARE(row.integer("codmotorista"), 7);
    QCOMPARE(row.date("dtaberto"), QDate::currentDate());
    QCOMPARE(row.date("datalote"), QDate::currentDate());
    QCOMPARE(row.integer("named"), 1);

    for (qint64 o : {1, 2, 3})
        dispatch.add(batch, o);
    dispatch.add(batch, 3); // a second click on the same order changes nothing
    // Order 2 goes back to 'A' with lote 0, so the statuses of 1, 2 and 3 read S, A, S. A second
    // takeOut throws because the order is no longer in the run.
    dispatch.takeOut(batch, 2);
    QCOMPARE(status(t.db(), 1) + status(t.db(), 2) + status(t.db(), 3), QString("SAS"));
    QCOMPARE(batchOf(t.db(), 2), 0);
    QVERIFY_THROWS_EXCEPTION(DispatchRefused, dispatch.takeOut(batch, 2));

    // ofBatch sorts like waiting: BOSQUE's order 3 comes before CENTRO's order 1.
    const auto run = dispatch.ofBatch(batch);
    QCOMPARE(numbers(run), (std::vector<qint64>{3, 1}));
    // Order 3 has no customer code, so the typed name and address show. Order 1 shows its
    // cadcliente row.
    QCOMPARE(run[0].customer + "|" + run[0].address + "|" + run[0].city, QString("CAIO|AV. C|VALINHOS"));
    QCOMPARE(run[1].customer + "|" + run[1].address + "|" + run[1].city, QString("ANA|RUA A|CAMPINAS"));
    // subtotal is vltotal: 40 minus the 6 fee gives 34.00.
    QCOMPARE(run[0].subtotal, Money::fromCents(3400));
    // orders adds vlliquido, 40 + 50 = 90. change is order 3's 10, since order 1 carries none.
    // toCollect is 90 + 10 = 100.
    const DispatchTotals totals = dispatchTotals(run);
    QCOMPARE(totals.count, 2);
    QCOMPARE(totals.orders, Money::fromCents(9000));
    QCOMPARE(totals.change, Money::fromCents(1000));
    QCOMPARE(totals.toCollect, Money::fromCents(10000));
    QCOMPARE(numbers(dispatch.waiting()), (std::vector<qint64>{2}));

    // Only the run's courier changes; its orders stay as they were.
    dispatch.saveCourier(batch, 8);
    QCOMPARE(
        t.db().first("select codmotorista from cadlote where codlote = ?", {batch})->integer("codmotorista"),
        8);
}

void DispatchBatchTest::ordersThatCannotLeave_data()
{
    QTest::addColumn<qint64>("order");
    QTest::addColumn<QString>("message");
    // Each row pairs an order with the exact text the person is shown.
    QTest::newRow("being typed") << qint64(4) << "O pedido 4 ainda está sendo digitado.";
    QTest::newRow("settled") << qint64(5) << "O pedido 5 não está mais aguardando entrega.";
    QTest::newRow("paid") << qint64(6) << "O pedido 6 não está mais aguardando entrega.";
    QTest::newRow("in another run") << qint64(7)
                                    << "O pedido 7 já foi adicionado à entrega 99 em outra estação.";
    QTest::newRow("cancelled") << qint64(8) << "O pedido 8 não está mais aguardando entrega.";
    // No order 404 exists, so this row has no row to compare afterwards.
    QTest::newRow("gone") << qint64(404) << "Este pedido foi excluído em outra estação.";
    // Order 1 could otherwise be added; only the lock held by the second client refuses it.
    QTest::newRow("open on a screen") << qint64(1) << "Este pedido está aberto em outra estação.";
}

// An order is added only while it waits for a courier; otherwise the person is told why and the
// order keeps what it had.
void DispatchBatchTest::ordersThatCannotLeave()
{
    QFETCH(qint64, order);
    QFETCH(QString, message);
    TestDatabase t;
    fixture(t.db());
    // Another workstation has order 1 on its screen.
    const auto other = t.openClient("estacao-pedido");
    // Held for the whole test on a second connection, so it is still in force when add runs.
    const DeliveryOrderLock onScreen(*other, 1);
    DispatchBatch dispatch(t.db());
    const qint64 batch = dispatch.create(AccountKind::Delivery, 7, "MARIA");
    // No status is read for 404, since that order has no row.
    const QString before = order == 404 ? QString() : status(t.db(), order);
    try {
        dispatch.add(batch, order);
        QFAIL("added");
    } catch (const DbError& refused) {
        QCOMPARE(refused.message(), message);
    }
    // The refused order keeps its status, and its lote never becomes the new run.
    if (order != 404) {
        QCOMPARE(status(t.db(), order), before);
        QVERIFY(batchOf(t.db(), order) != batch);
    }
}

// Every order goes back to waiting and the run goes; a run with a settled order is kept whole.
void DispatchBatchTest::cancellingReturnsTheOrders()
{
    TestDatabase t;
    fixture(t.db());
    DispatchBatch dispatch(t.db());
    const qint64 batch = dispatch.create(AccountKind::App, 7, "MARIA");
    dispatch.add(batch, 1);
    dispatch.add(batch, 3);
    // Settling order 3 makes cancel refuse the whole run: order 1 keeps its run and the cadlote
    // row stays.
    t.db().exec("update pedido set status = 'F' where numped = 3");
    QVERIFY_THROWS_EXCEPTION(DispatchRefused, dispatch.cancel(batch));
    QCOMPARE(batchOf(t.db(), 1), batch);
    QCOMPARE(vbt::count(t.db(), "cadlote where codlote = ?", {batch}), 1);

    t.db().exec("update pedido set status = 'S' where numped = 3");
    // With order 3 back at 'S', cancel returns both orders to 'A' with lote 0 and deletes the run.
    dispatch.cancel(batch);
    QCOMPARE(status(t.db(), 1) + status(t.db(), 3), QString("AA"));
    QCOMPARE(batchOf(t.db(), 1) + batchOf(t.db(), 3), 0);
    QCOMPARE(vbt::count(t.db(), "cadlote where codlote = ?", {batch}), 0);
    QCOMPARE(numbers(dispatch.waiting()), (std::vector<qint64>{3, 2, 1}));

    // With nothing waiting, no run is written.
    t.db().exec("update pedido set status = 'I'");
    // All orders are 'I', so create refuses; only the fixture's run 99 stays in cadlote.
    QVERIFY_THROWS_EXCEPTION(DispatchRefused, dispatch.create(AccountKind::Delivery, 7, "MARIA"));
    QCOMPARE(vbt::count(t.db(), "cadlote where codlote <> 99"), 0);
}

// Two workstations build runs from the same waiting orders at the same moment: each order ends in
// exactly one run, and for each the workstation that came second is told.
void DispatchBatchTest::twoWorkstationsNeverShareAnOrder()
{
    TestDatabase t;
    fixture(t.db());
    // Read once before the stations start. Three orders wait, so play runs four rounds: round 0
    // creates the runs and each later round offers one order.
    const std::vector<qint64> waiting = numbers(DispatchBatch(t.db()).waiting());
    // Indexed by station; each slot is written in round 0 and read by the same station later.
    qint64 batches[2] = {0, 0};
    // The two stations may run callbacks at once, so the counter is atomic and the list is guarded
    // by toldLock.
    std::atomic<int> refusals{0};
    QStringList told;
    std::mutex toldLock;
    vbt::TwoStations stations(t);
    const int failures = stations.play(int(waiting.size()) + 1, [&](Database& db, int station, int round) {
        DispatchBatch dispatch(db);
        if (round == 0) {
            batches[station] = dispatch.create(AccountKind::Delivery, 7, QString("ESTACAO%1").arg(station));
            return;
        }
        try {
            // Both stations offer the same order in the same round, so exactly one of them can win
            // it.
            dispatch.add(batches[station], waiting[size_t(round - 1)]);
        } catch (const DispatchRefused& refused) {
            ++refusals;
            const std::lock_guard<std::mutex> hold(toldLock);
            told << refused.message();
        }
    });
    QCOMPARE(failures, 0);
    // One refusal per order: three orders, three refusals, each saying it happened at another
    // station.
    QCOMPARE(refusals.load(), int(waiting.size()));
    for (const QString& message : told)
        QVERIFY2(message.endsWith("em outra estação."), qPrintable(message));
    size_t inRuns = 0;
    for (qint64 b : batches)
        inRuns += DispatchBatch(t.db()).ofBatch(b).size();
    // The two runs together hold each waiting order once: none is lost or doubled.
    QCOMPARE(inRuns, waiting.size());
    for (qint64 o : waiting) {
        const qint64 b = batchOf(t.db(), o);
        QVERIFY(b == batches[0] || b == batches[1]);
    }
}

// Leaving stamps each order with its leaving time and its stay; a stay the server cannot hold is
// left empty, and the order keeps its run.
void DispatchBatchTest::leavingStampsTheOrders()
{
    TestDatabase t;
    fixture(t.db());
    // Started long ago: more than the largest time the column holds.
    t.db().exec("update pedido set HrChegada = '2001-01-01 10:00:00' where numped = 2");
    DispatchBatch dispatch(t.db());
    const qint64 batch = dispatch.create(AccountKind::Delivery, 7, "MARIA");
    for (qint64 o : {2, 1, 3})
        dispatch.add(batch, o);
    // Orders were added in the order 2, 1, 3; leave stamps each one no matter the order of adding.
    dispatch.leave(batch);

    for (qint64 o : {1, 2, 3}) {
        const Row r = vbt::order(t.db(), o);
        QVERIFY(!r.isNull("HrSaidaCli"));
        QCOMPARE(r.integer("lote"), batch);
        QCOMPARE(r.text("status"), QString("S"));
    }
    // Order 2's stay of many years is too long for the column, so it stays null; its leaving time,
    // run and status are still set.
    QVERIFY(vbt::order(t.db(), 2).isNull("HrPermanencia"));
    for (qint64 o : {1, 3}) {
        const QTime stay = vbt::order(t.db(), o).time("HrPermanencia");
        // Arrival was 25 minutes before the fixture ran, and the 24–27 minute window allows for
        // clock time between steps.
        QVERIFY2(stay >= QTime(0, 24) && stay <= QTime(0, 27), qPrintable(stay.toString()));
    }
}

// From the board's "Gerar Entrega" to the courier leaving, through the window's buttons; the
// board's open runs show the new one when the window closes.
void DispatchBatchTest::windowFromTheBoard()
{
    TestDatabase t;
    fixture(t.db());
    // The login names the run, a non-waiter may open the window, and 48 is the print line width.
    Session::current().user.loginName = "MARIA";
    Session::current().user.waiter = false;
    Session::current().printWidth = 48;
    vbt::ScriptedDialogs dialogs;
    QTabWidget tabs;
    tabs.addTab(deliveryOrdersPage(t.db()), "DELIVERY");
    tabs.addTab(deliveriesPage(), "ENTREGAS");
    tabs.addTab(appOrdersPage(t.db()), "APLICATIVOS");
    tabs.addTab(deliveryControlPage(), "CONTROLE DE ENTREGAS");
    tabs.addTab(couriersPage(), "ENTREGADORES");
    attachDeliveryBoard(&tabs, t.db(), {});
    tabs.show();
    tabs.setCurrentIndex(1);
    tabs.setCurrentIndex(0);
    // Only run 99 is open before the window is used.
    QCOMPARE(tabs.findChild<QTableWidget*>("gridEntregas")->rowCount(), 1); // the other courier's run

    bool driven = false;
    QStringList printed;
    // A failed QCOMPARE or QVERIFY returns from this lambda early, so driven stays false and the
    // test fails at the check after the click.
    auto drive = [&](TfrmGerarEntrega* w) {
        auto click = [w](const char* name) {
            QPushButton* b = w->findChild<QPushButton*>(name);
            QVERIFY2(b && b->isEnabled(), name);
            QTest::mouseClick(b, Qt::LeftButton);
        };
        auto* situation = w->findChild<QLabel*>("lblSituacao");
        auto* waiting = w->findChild<QTableWidget*>("gridPendentes");
        auto* inRun = w->findChild<QTableWidget*>("gridMontados");
        QCOMPARE(w->windowTitle(), QString("Montagem de Entrega"));
        QCOMPARE(situation->text(), QString("NAVEGANDO"));
        QCOMPARE(waiting->rowCount(), 3);
        QVERIFY(!w->findChild<QPushButton*>("btnAdicionar")->isEnabled());
        // Opens with PAULINHO, courier 8, selected; this is the courier later found saved on the
        // run.
        QCOMPARE(w->findChild<QComboBox*>("cbEntregador")->currentText(), QString("PAULINHO"));
        // The window must fit a 1024×768 screen.
        QVERIFY(w->frameGeometry().width() <= 1024 && w->frameGeometry().height() <= 768);

        click("btnGerarEntrega");
        QCOMPARE(situation->text(), QString("EDITANDO"));
        QVERIFY(!w->findChild<QPushButton*>("btnGerarEntrega")->isEnabled());
        // Leaving an empty run is refused; the window stays.
        QTest::keyClick(waiting, Qt::Key_Escape);
        QCOMPARE(dialogs.texts().last(), QString("Não há pedidos a serem entregues"));
        QVERIFY(w->isVisible());

        // The waiting grid lists orders 3, 2, 1, so row 1 is order 2.
        waiting->setCurrentCell(1, 1); // order 2, CAMBUI
        click("btnAdicionar");
        waiting->setCurrentCell(0, 1);
        QTest::keyClick(waiting, Qt::Key_Return); // order 3
        QCOMPARE(waiting->rowCount(), 1);
        QCOMPARE(inRun->rowCount(), 2);
        QCOMPARE(w->findChild<QLabel*>("lblQtEntregasMontados")->text(), QString("02"));
        // 100,00 is (30 + 20) from order 2 plus (40 + 10) from order 3. The 50,00 still waiting is
        // order 1.
        QCOMPARE(w->findChild<QLabel*>("lblValorEntregaMontados")->text(), QString("100,00"));
        QCOMPARE(w->findChild<QLabel*>("lblValorPedidosPendentes")->text(), QString("50,00"));
        // Printing stays disabled until the run is saved.
        QVERIFY(!w->findChild<QPushButton*>("btnImprimir")->isEnabled());

        click("btnSalvar");
        QVERIFY(!w->findChild<QPushButton*>("btnAdicionar")->isEnabled());
        // Registered before the click, so the handler runs inside the print dialog's modal loop.
        // It copies the memo lines, then rejects.
        vbt::whenModal<TfrmImpressao>([&](TfrmImpressao* p) {
            printed = p->memo()->toPlainText().split('\n');
            p->reject();
        });
        click("btnImprimir");
        // Escape after saving closes the window, and the checks below find order 3 stamped as
        // gone.
        QTest::keyClick(w->findChild<QPushButton*>("btnImprimir"), Qt::Key_Escape);
        driven = true;
    };
    // Registered before the board button is clicked, so drive runs while the window is modal.
    vbt::whenModal<TfrmGerarEntrega>([&](TfrmGerarEntrega* w) {
        drive(w);
        // A failed check leaves the window open: close it so the failure is reported.
        if (w->isVisible()) w->reject();
    });
    QTest::mouseClick(tabs.findChild<QPushButton*>("btnGerarEntrega"), Qt::LeftButton);
    QVERIFY(driven);

    // A 48-wide line: the 17-letter title, after 15 spaces, sits at (48 − 17) / 2 rounded down.
    QCOMPARE(printed.value(1), QString(15, ' ') + "LISTA DE ENTREGAS");
    QVERIFY(printed.contains("PEDIDO: 0003"));
    // Label of 17 characters, 25 dots and 6 digits fill the 48 columns.
    QVERIFY(printed.contains("(=) VALOR ENTREGA" + QString(25, '.') + "100,00"));
    const qint64 batch = batchOf(t.db(), 2);
    QCOMPARE(batchOf(t.db(), 3), batch);
    QCOMPARE(
        t.db().first("select codmotorista from cadlote where codlote = ?", {batch})->integer("codmotorista"),
        8);
    QVERIFY(!vbt::order(t.db(), 3).isNull("HrSaidaCli"));
    // After the window closes, the board lists run 99 and the new run.
    QCOMPARE(tabs.findChild<QTableWidget*>("gridEntregas")->rowCount(), 2);

    // A waiter may not put runs together.
    Session::current().user.waiter = true;
    // With waiter set, the board refuses before any window opens.
    QTest::mouseClick(tabs.findChild<QPushButton*>("btnGerarEntrega"), Qt::LeftButton);
    QCOMPARE(dialogs.texts().last(),
             QString("Usuário cadastrado como GARÇON, não tem direito sobre essa rotina"));
    // Reset so that later code running in the same process starts from a non-waiter.
    Session::current().user.waiter = false;
}

QTEST_MAIN(DispatchBatchTest)
#include "tst_dispatch_batch.moc"
