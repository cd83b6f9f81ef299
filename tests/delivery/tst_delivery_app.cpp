/*
 * Drives the delivery window in its app-order mode, each test on a fresh test database that init
 * fills from fixture and cleanup drops, with the session user set to code 7, login CAIXA. The
 * board test opens the window as a modal from the board's "Pedido APP" button and steers it from a
 * whenModal callback. It then reads the saved order and waits for the board's polling to show a
 * button for it. The postal-code test builds the window itself from a hand-over whose print and
 * lookup are lambdas, so printing only records the account and lookups go to LocalService, a
 * loopback HTTP server. A second window then reopens the same order by number.
 */
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "WindowDriver.h"

#include "catalogue/ui/TfrmLoc_produto.h"
#include "delivery/core/DeliveryOrder.h"
#include "delivery/ui/DeliveryBoardView.h"
#include "delivery/ui/DeliveryPages.h"
#include "delivery/ui/TfrmDelivery.h"
#include "foundation/core/Session.h"
#include "foundation/core/TextRules.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

using namespace vb;
using vbt::child;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;

namespace {
// The company in CRATO/CE; the fee CENTRO 6,00; cash; the general consumer (1); a can at 6,00 sold
// on the apps at 7,50, a bottle at 7,00 (9,00 on the apps) and a water at 3,00 with no app price of
// its own.
void fixture(Database& db)
{
    // Order numbers start at 7000, well apart from the other keys, so a check that reads the order
    // number where the account number belongs, or the other way round, fails instead of passing by
    // coincidence.
    db.exec("alter table pedido auto_increment = 7000");
    db.exec(
        "delete from cadempresa; insert into cadempresa (codempresa, cidade, uf) values (1, 'CRATO', 'CE')");
    db.exec(
        "insert into cadtaxaentrega (codtaxa, descricao, valor, VlEntregador) values (1, 'CENTRO', 6, 3)");
    db.exec("delete from cadmoeda; insert into cadmoeda (codmoeda, moeda, tipo) values (1, 'DINHEIRO', 'D')");
    // Customer 1 is the general consumer; the app order in appOrderFromTheBoard keeps codcli 1
    // while the name typed goes to the order's own xcliente column.
    db.exec("delete from cadparametos; insert into cadparametos (codfilial, CodCliConsumidor) values (1, 1)");
    db.exec("update cadparametros set codtaxa = 0");
    db.exec("insert into cadcliente (codcli, cliente) values (1, 'CONSUMIDOR')");
    // AGUA's punitAPP of 0 makes the window fall back to punit, so the water costs 3,00 and the
    // board test's total is 7,50 + 3,00 + fee 6,00 = 16,50.
    db.exec("insert into cadprod (codprod, descricao, und, punit, punitAPP, excluido, pizza) values"
            " (1, 'REFRIGERANTE LATA', 'UN', 6, 7.5, 'N', 'N'), (2, 'AGUA', 'UN', 3, 0, 'N', 'N'),"
            " (3, 'REFRIGERANTE 2L', 'UN', 7, 9, 'N', 'N')");
}

// A postal-code service on this machine that answers every CEP with one address.
class LocalService : public QObject {
public:
    // Listens on a port the system picks on the loopback interface; base() reads that port back.
    // Each accepted socket gets its own readyRead handler, with the socket itself as the
    // connection's context.
    LocalService()
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                // The request is read and dropped, path and CEP included, so any lookup gets the
                // same body.
                socket->readAll();
                const QByteArray body = R"({"cep":"63100-000","logradouro":"Rua Santa Luzia",)"
                                        R"("complemento":"","bairro":"Pimenta","localidade":"Crato",)"
                                        R"("uf":"CE","ibge":"2304103"})";
                // Content-Length is counted from the body and the connection is marked to close,
                // so the client can tell where the reply ends; disconnectFromHost closes once the
                // write is flushed.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        });
    }
    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/ws/").arg(server.serverPort())); }
    QTcpServer server;
};

// retype replaces whatever the code box held, and Return runs the search: one match loads the
// product into the entry fields, several open TfrmLoc_produto, which a whenModal callback must
// then answer.
void enterProduct(QWidget& w, const QString& code)
{
    auto* box = child<QLineEdit>(w, "ed_produto_codigo");
    vbt::retype(box, code);
    QTest::keyClick(box, Qt::Key_Return);
}

// setCurrentIndex from code does not emit activated, which Qt sends only on a user's choice, so it
// is emitted by hand to make the window react as if the entry were picked.
void chooseIn(QComboBox* box, const QString& text)
{
    const int at = box->findText(text);
    QVERIFY(at >= 0);
    box->setCurrentIndex(at);
    Q_EMIT box->activated(at);
}

// Focus first, then the whole text at once, then Return, which starts the window's postal-code
// handling.
void typeCep(QWidget& w, const QString& cep)
{
    auto* box = child<QLineEdit>(w, "xcep");
    box->setFocus();
    box->setText(cep);
    QTest::keyClick(box, Qt::Key_Return);
}
} // namespace

class DeliveryAppTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void appOrderFromTheBoard();
    void appDeliveryFromThePostalCode();

private:
    // Created in init and reset in cleanup, so every test starts from the fixture with no orders
    // left by another.
    std::unique_ptr<TestDatabase> t;
};

void DeliveryAppTest::init()
{
    t = std::make_unique<TestDatabase>();
    fixture(t->db());
    Session::current().user.userCode = "7";
    Session::current().user.loginName = "CAIXA";
    Session::current().companyCode.clear();
}

void DeliveryAppTest::cleanup()
{
    t.reset();
}

// "Pedido APP" on the board: the app's tab only, the order started by "Novo Pedido", printing
// refused until the app's id and the customer's name are there, the items at their app price, and
// the order's button on the board once the window is closed.
void DeliveryAppTest::appOrderFromTheBoard()
{
    Database& db = t->db();
    ScriptedDialogs dialogs;
    QTabWidget tabs;
    // The five tabs in the order the main window builds them; attachDeliveryBoard is given no
    // callbacks, and the app order window still opens from btnPedidoAPP below.
    tabs.addTab(appOrdersPage(db), "APLICATIVOS");
    tabs.addTab(deliveryControlPage(), "CONTROLE DE ENTREGAS");
    tabs.addTab(deliveryOrdersPage(db), "DELIVERY");
    tabs.addTab(deliveriesPage(), "ENTREGAS");
    tabs.addTab(couriersPage(), "ENTREGADORES");
    attachDeliveryBoard(&tabs, db, {});
    tabs.show();
    QVERIFY(QTest::qWaitForWindowActive(&tabs));

    // Filled inside the modal callback and read after exec returns, so the database checks can
    // find the order the window started.
    std::optional<AccountRef> ref;
    bool opened = false;
    // A check that fails inside the window returns early: the window is then put away, so the
    // test reports instead of waiting on it.
    auto drive = [&](TfrmDelivery* w) {
        opened = true;
        auto* pages = child<QTabWidget>(*w, "pgDelivery");
        QCOMPARE(pages->count(), 1);
        QCOMPARE(pages->tabText(0), QString("Dados da Entrega"));
        auto* appId = child<QLineEdit>(*w, "IdAPP");
        // Before "Novo Pedido APP" there is no account and the app id cannot be typed.
        QVERIFY(!appId->isEnabled());
        QVERIFY(!w->account());

        // Starting the app order gives an account of kind App, enables the app id and moves focus
        // to it, and disables the plain new-order button.
        child<QPushButton>(*w, "btnNovoPedidoAPP")->click();
        QVERIFY(w->account());
        ref = w->account();
        QCOMPARE(ref->kind, AccountKind::App);
        QVERIFY(appId->isEnabled());
        QCOMPARE(w->focusWidget(), appId);
        QVERIFY(!child<QPushButton>(*w, "btnNovoPedido")->isEnabled());

        auto* print = child<QPushButton>(*w, "btnImprimirDelivery");
        // Printing is refused once per missing field, app id first, then customer name, and each
        // refusal focuses the field to fill; the count of two proves no third message came.
        print->click();
        QCOMPARE(dialogs.texts(), QStringList{"Por favor, informe o ID do APP"});
        QCOMPARE(w->focusWidget(), appId);
        vbt::retype(appId, "4711");
        print->click();
        QCOMPARE(dialogs.texts().last(), QString("Por favor, informe o CLIENTE"));
        QCOMPARE(w->focusWidget(), child<QLineEdit>(*w, "xcliente"));
        QCOMPARE(dialogs.texts().size(), 2);

        // An accented name with an apostrophe, checked unchanged in the saved order below.
        child<QLineEdit>(*w, "xcliente")->setText(QString::fromUtf8("JOÃO D'ÁVILA"));
        child<QLineEdit>(*w, "xendereco")->setText("RUA DO CAFE");
        child<QLineEdit>(*w, "xnumero")->setText("12");
        child<QLineEdit>(*w, "xbairro")->setText("CENTRO");
        child<QLineEdit>(*w, "xreferencia")->setText("PORTAO AZUL");

        enterProduct(*w, "1");
        // The can's punitAPP of 7,50 is used in place of its counter price 6,00.
        QCOMPARE(child<QLineEdit>(*w, "ed_unitario")->text(), QString("7,50"));
        child<QPushButton>(*w, "btnGravar")->click();
        // No app price of its own: the counter price.
        enterProduct(*w, "2");
        QCOMPARE(child<QLineEdit>(*w, "ed_unitario")->text(), QString("3,00"));
        child<QPushButton>(*w, "btnGravar")->click();
        chooseIn(child<QComboBox>(*w, "CodTaxa"), "CENTRO");
        QCOMPARE(child<QLineEdit>(*w, "ed_total_comanda")->text(), QString("16,50"));
        // Closing through btnFechar saves the order with STATUS A, which the checks after exec
        // read.
        child<QPushButton>(*w, "btnFechar")->click();
    };
    vbt::whenModal<TfrmDelivery>([&](TfrmDelivery* w) {
        drive(w);
        if (w->isVisible()) w->done(QDialog::Rejected);
    });
    // The click blocks in the modal's exec until the callback above has closed the window.
    child<QPushButton>(tabs, "btnPedidoAPP")->click();
    QVERIFY(opened);
    QVERIFY(ref);
    QCOMPARE(dialogs.texts().size(), 2);

    const Row o = vbt::order(db, ref->order);
    QCOMPARE(o.text("tipocomanda"), QString("A"));
    QCOMPARE(o.text("STATUS"), QString("A"));
    QCOMPARE(o.integer("IdAPP"), 4711);
    QCOMPARE(o.integer("codcli"), 1);
    QCOMPARE(o.text("xcliente"), QString::fromUtf8("JOÃO D'ÁVILA"));
    QCOMPARE(o.text("xendereco"), QString("RUA DO CAFE"));
    QCOMPARE(o.text("xnumero"), QString("12"));
    QCOMPARE(o.text("xbairro"), QString("CENTRO"));
    QCOMPARE(o.text("xreferencia"), QString("PORTAO AZUL"));
    QCOMPARE(o.number("vlliquido"), 16.5);
    // One line at the app price on the account number, with type A, and one account header for
    // that number.
    QCOMPARE(vbt::count(db, "r000002 where cod_mesa = ? and tipo = 'A' and unitario = 7.5", {ref->number}),
             1);
    QCOMPARE(vbt::count(db, "r000001 where codigo = ? and tipo = 'A'", {ref->number}), 1);

    auto* timer = tabs.findChild<QTimer*>("tmAPP");
    QVERIFY(timer);
    // tmAPP polls for app orders; its interval is cut to 10 ms, and switching to tab 1 and back
    // makes the app tab the shown one again.
    timer->setInterval(10);
    tabs.setCurrentIndex(1);
    tabs.setCurrentIndex(0);
    // The button is named "BtnAPP" plus the order number padded to 8 characters; QTRY_VERIFY keeps
    // retrying while the timer runs.
    QTRY_VERIFY(tabs.findChild<QPushButton*>("BtnAPP" + text::leftPad(QString::number(ref->order), 8)));
}

// The app tab's postal code: a whole one fills the address from the service, one not typed whole
// puts the order in the company's town; what was typed is saved and shown again on reopening.
void DeliveryAppTest::appDeliveryFromThePostalCode()
{
    Database& db = t->db();
    LocalService service;
    ScriptedDialogs dialogs;
    std::vector<AccountRef> printed;
    DeliveryOrderHandOver h;
    h.kind = AccountKind::App;
    h.waiterCode = "0";
    h.print = [&printed](const AccountRef& ref) { printed.push_back(ref); };
    const QUrl base = service.base();
    h.lookupPostalCode = [&base](const QString& cep) { return PostalCodeClient(base, 800).lookup(cep); };
    qint64 order = 0;
    {
        // Scoped so this window is destroyed before the order is reopened in a second one.
        TfrmDelivery w(db, h);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        child<QPushButton>(w, "btnNovoPedidoAPP")->click();
        QVERIFY(w.account());
        order = w.account()->order;

        typeCep(w, "631");
        QCOMPARE(child<QLineEdit>(w, "xcidade")->text(), QString("CRATO"));
        QCOMPARE(child<QLineEdit>(w, "xuf")->text(), QString("CE"));
        // The company's CRATO/CE are cleared so the next step shows the service's reply filling
        // them.
        child<QLineEdit>(w, "xcidade")->clear();
        child<QLineEdit>(w, "xuf")->clear();

        // The reply's "Rua Santa Luzia" and "Pimenta" come back in capitals, and focus moves to
        // the house number.
        typeCep(w, "63100000");
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('|')));
        QCOMPARE(child<QLineEdit>(w, "xendereco")->text(), QString("RUA SANTA LUZIA"));
        QCOMPARE(child<QLineEdit>(w, "xbairro")->text(), QString("PIMENTA"));
        QCOMPARE(child<QLineEdit>(w, "xcidade")->text(), QString("CRATO"));
        QCOMPARE(child<QLineEdit>(w, "xuf")->text(), QString("CE"));
        QVERIFY(child<QLineEdit>(w, "xnumero")->hasFocus());

        // With the service away the address is typed by hand.
        service.server.close();
        typeCep(w, "63100000");
        // One message and focus on the street; what the service filled earlier stays, as the saved
        // xendereco shows.
        QCOMPARE(dialogs.texts(), QStringList{"O serviço de CEP não respondeu. Digite o endereço à mão."});
        QVERIFY(child<QLineEdit>(w, "xendereco")->hasFocus());

        child<QLineEdit>(w, "xnumero")->setText("90");
        child<QLineEdit>(w, "IdAPP")->setText("88");
        child<QLineEdit>(w, "xcliente")->setText("MARIA");
        // Several products found: each is offered, and taken, at its app price.
        QStringList offered;
        // Reads every row as description (column 2) plus price (column 4), picks the can by that
        // text and confirms the choice.
        vbt::whenModal<TfrmLoc_produto>([&offered](TfrmLoc_produto* lookup) {
            auto* grid = lookup->findChild<QTableWidget*>("grid");
            for (int r = 0; r < grid->rowCount(); ++r)
                offered << grid->item(r, 2)->text() + " " + grid->item(r, 4)->text();
            grid->selectRow(offered.indexOf("REFRIGERANTE LATA 7,50"));
            lookup->choose();
        });
        enterProduct(w, "REFRI");
        QCOMPARE(offered.size(), 2);
        QVERIFY2(offered.contains("REFRIGERANTE 2L 9,00"), qPrintable(offered.join('|')));
        QCOMPARE(child<QLineEdit>(w, "ed_unitario")->text(), QString("7,50"));
        child<QPushButton>(w, "btnGravar")->click();
        chooseIn(child<QComboBox>(w, "CodTaxa"), "CENTRO");
        child<QPushButton>(w, "btnImprimirDelivery")->click();
        // With fee, name and app id all present the print callback runs once, with the window's
        // own account.
        QCOMPARE(printed.size(), size_t(1));
        QCOMPARE(printed.front(), *w.account());
        // The ticket reads the order as saved.
        const Row o = vbt::order(db, order);
        QCOMPARE(o.integer("IdAPP"), 88);
        QCOMPARE(o.text("xcliente"), QString("MARIA"));
        // Typed as "63100000", saved formatted as "63.100-000".
        QCOMPARE(o.text("xcep"), QString("63.100-000"));
        QCOMPARE(o.text("xendereco"), QString("RUA SANTA LUZIA"));
        QCOMPARE(o.text("xnumero"), QString("90"));
        QCOMPARE(o.text("xcidade"), QString("CRATO"));
        QCOMPARE(o.text("xuf"), QString("CE"));
        w.closeOrder();
    }

    // With an order number in the hand-over, openHandedOver loads that order instead of starting
    // one.
    h.order = order;
    TfrmDelivery again(db, h);
    QVERIFY(again.openHandedOver());
    QCOMPARE(child<QLineEdit>(again, "IdAPP")->text(), QString("88"));
    QCOMPARE(child<QLineEdit>(again, "xcliente")->text(), QString("MARIA"));
    QCOMPARE(child<QLineEdit>(again, "xbairro")->text(), QString("PIMENTA"));
    // Reopened, the order is already an app order: the app id can be edited and a new app order
    // cannot be started.
    QVERIFY(child<QLineEdit>(again, "IdAPP")->isEnabled());
    QVERIFY(!child<QPushButton>(again, "btnNovoPedidoAPP")->isEnabled());
    again.closeOrder();
}

QTEST_MAIN(DeliveryAppTest)
#include "tst_delivery_app.moc"
