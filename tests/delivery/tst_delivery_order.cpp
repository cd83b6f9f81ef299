/*
 * Unit and window tests of delivery orders, each on a fresh test database that init fills from
 * fixture and cleanup drops, with the session user set to code 7, login CAIXA. Most tests build a
 * TfrmDelivery from handOver() and type a telephone to find or create the customer and start the
 * order. They then drive products, fee and amounts through the widgets and read the pedido,
 * r000001, r000002, pedidoitens and imprimir rows back. Nested pizza, combo and product-lookup
 * dialogs are answered from whenModal callbacks, while ScriptedDialogs records every message and
 * answers questions from buttonAnswers. Two tests open a second connection with openClient to act
 * as another workstation.
 */
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "WindowDriver.h"

#include "catalogue/ui/TfrmLoc_produto.h"
#include "delivery/core/DeliveryOrder.h"
#include "delivery/ui/TfrmDelivery.h"
#include "foundation/core/Session.h"
#include "service/ui/TfrmPassosCombo.h"
#include "service/ui/TfrmVendaPizza.h"
#include "service/ui/TfrmVendasCombo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTreeWidget>
#include <QtTest>

using namespace vb;
using vbt::child;
using vbt::count;
using vbt::ScriptedDialogs;
using vbt::TestDatabase;

namespace {
// Order numbers from 7000; the company in CRATO/CE; fees CENTRO 6,00 and PIRAJA 8,00; cash and card; courier
// PEDRINHO; the general consumer (1) and ANA D'ÁVILA (20) at (88)99999-1234; a drink at 6,00 and 7,00, a
// pizza, and "COMBO DUPLO": 2 REFRIGERANTE at 5,00.
void fixture(Database& db)
{
    // Years of orders: order numbers run well ahead of the account headers' own keys.
    db.exec("alter table pedido auto_increment = 7000");
    db.exec(
        "delete from cadempresa; insert into cadempresa (codempresa, cidade, uf) values (1, 'CRATO', 'CE')");
    // Two fees: CENTRO carries the totals in most tests, PIRAJA is chosen only in the printing
    // test.
    db.exec("insert into cadtaxaentrega (codtaxa, descricao, valor, VlEntregador) values (1, 'CENTRO', 6, 3),"
            " (2, 'PIRAJA', 8, 4)");
    // Cash and card; choosing CARTAO is what zeroes the change in feeDiscountAndChange.
    db.exec("delete from cadmoeda; insert into cadmoeda (codmoeda, moeda, tipo) values (1, 'DINHEIRO', 'D'),"
            " (2, 'CARTAO', 'CC')");
    db.exec("insert into cadfunc (codfunc, nome, Apelido, ativo, Motorista) values (5, 'PEDRO', 'PEDRINHO', "
            "'S', 'S')");
    db.exec("delete from cadparametos; insert into cadparametos (codfilial, CodCliConsumidor) values (1, 1)");
    // A waiter commission of 10 is set, so the checks that delivery lines carry no commission and
    // the order no TaxGarcon are checks against a live setting.
    db.exec("update cadparametros set codtaxa = 0, ComissaoGarcon = 10");
    // The name with an apostrophe and accent is bound as a parameter, and comes back unchanged in
    // the window and the search tests.
    db.exec("insert into cadcliente (codcli, cliente, tel1, endereco, bairro, cidade, uf) values"
            " (1, 'CONSUMIDOR', null, null, null, null, null),"
            " (20, ?, '(88)99999-1234', 'RUA A', 'CENTRO', 'CRATO', 'CE')",
            {QString::fromUtf8("ANA D'ÁVILA")});
    // The pizza's punit is 0: its price comes from the size columns 30, 40, 50 and 60, and the
    // size at index 2 picked in pizzaComboAndDrink gives 50,00.
    db.exec("insert into cadprod (codprod, descricao, und, punit, excluido, pizza, punitp, punitm, punitg, "
            "punitgg)"
            " values (1, 'REFRIGERANTE LATA', 'UN', 6, 'N', 'N', 0, 0, 0, 0),"
            " (2, 'REFRIGERANTE 2L', 'UN', 7, 'N', 'N', 0, 0, 0, 0),"
            " (4, 'PIZZA CALABRESA', 'UN', 0, 'N', 'S', 30, 40, 50, 60)");
    // The combo's own price is 0; its two drinks at 5,00 each make the 10,00 it adds to the order.
    db.exec("insert into cadCombo (CodCombo, Descricao, Ativo, Preco) values (1, 'COMBO DUPLO', 'S', 0)");
    db.exec("insert into cadcomboitens (codcombo, codprod, qt, preco) values (1, 1, 2, 5)");
}

// A postal-code service on this machine that answers every CEP with one address.
class LocalService : public QObject {
public:
    LocalService()
    {
        // Any request gets one fixed JSON reply, including the ibge value that saveCustomer stores
        // as codmunicipio.
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                const QByteArray body = R"({"cep":"63100-000","logradouro":"Rua Santa Luzia",)"
                                        R"("complemento":"","bairro":"Pimenta","localidade":"Crato",)"
                                        R"("uf":"CE","ibge":"2304103"})";
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        });
    }
    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/ws/").arg(server.serverPort())); }
    QTcpServer server;
};

// print in the hand-over appends here, so a test can check how many tickets were asked for and for
// which account.
struct Printed {
    std::vector<AccountRef> orders;
};

// order 0 is for a window that starts its own order; a non-zero number is for openHandedOver.
// print is set only when printed is given.
DeliveryOrderHandOver handOver(Printed* printed = nullptr, qint64 order = 0)
{
    DeliveryOrderHandOver h;
    h.order = order;
    h.waiterCode = "0";
    if (printed) h.print = [printed](const AccountRef& ref) { printed->orders.push_back(ref); };
    return h;
}

void show(QWidget& w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Return after setting the whole text starts the telephone search, as a person finishing the field
// would.
void typePhone(TfrmDelivery& w, const QString& phone)
{
    auto* box = child<QLineEdit>(w, "edtTelefone");
    box->setFocus();
    box->setText(phone);
    QTest::keyClick(box, Qt::Key_Return);
}

void enterProduct(TfrmDelivery& w, const QString& code)
{
    auto* box = child<QLineEdit>(w, "ed_produto_codigo");
    vbt::retype(box, code);
    QTest::keyClick(box, Qt::Key_Return);
}

void chooseIn(QComboBox* box, const QString& text)
{
    const int at = box->findText(text);
    QVERIFY(at >= 0);
    box->setCurrentIndex(at);
    Q_EMIT box->activated(at);
}

// setText alone does not emit editingFinished, which is when the window takes the amount, so it is
// emitted here.
void setAmount(QLineEdit* box, const QString& amount)
{
    box->setText(amount);
    Q_EMIT box->editingFinished();
}

QString text(TfrmDelivery& w, const char* name)
{
    return child<QLineEdit>(w, name)->text();
}
} // namespace

class DeliveryOrderTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void knownCustomerByTelephone();
    void newCustomerTakesTheCompanysPlace();
    void addressFromThePostalCode();
    void searchesBindWhatIsTyped();
    void pizzaComboAndDrink();
    void ambiguousSearchLoadsTheChosenProduct();
    void feeDiscountAndChange();
    void ordersStartedInTheSameSecondStayApart();
    void oneWorkstationAtATime();
    void printingNeedsFeeAndName();
    void aFailedSaveStays();
    void closingSendsTheWholeOrderToTheKitchen();
    void cancellingAnItemKeepsTheTotalsTrue();
    void cancelling();

private:
    std::unique_ptr<TestDatabase> t;
};

void DeliveryOrderTest::init()
{
    t = std::make_unique<TestDatabase>();
    fixture(t->db());
    Session::current().user.userCode = "7";
    Session::current().user.loginName = "CAIXA";
    Session::current().companyCode.clear();
}

void DeliveryOrderTest::cleanup()
{
    t.reset();
}

void DeliveryOrderTest::knownCustomerByTelephone()
{
    Database& db = t->db();
    // An earlier order of hers counts in the history.
    db.exec("insert into pedido (numped, codcli, Estatistica, dtpedido, vlliquido) values (500, 20, 'S', "
            "'2026-11-02', 42.5)");
    db.exec("insert into pedidoitens (numped, codprod, qt) values (500, 4, 2)");
    ScriptedDialogs dialogs;
    TfrmDelivery w(db, handOver());
    w.show();
    // A known number fills the customer without any message and starts the order straight away.
    typePhone(w, "(88)99999-1234");
    QVERIFY(dialogs.texts().isEmpty());
    QCOMPARE(text(w, "cliente"), QString::fromUtf8("ANA D'ÁVILA"));
    QCOMPARE(text(w, "endereco"), QString("RUA A"));
    QCOMPARE(child<QLabel>(w, "lbHistQuantidade")->text(), QString("1"));
    QCOMPARE(child<QLabel>(w, "lbHistTotal")->text(), QString("42,50"));
    QCOMPARE(child<QTableWidget>(w, "gridUltimos")->item(0, 0)->text(), QString("PIZZA CALABRESA"));

    // The order is started for her at once, on an account of its own above the board's threshold.
    QVERIFY(w.account());
    const AccountRef ref = *w.account();
    QCOMPARE(ref.kind, AccountKind::Delivery);
    QVERIFY(ref.number > DeliveryOrder::FirstAccount);
    const Row o = vbt::order(db, ref.order);
    QCOMPARE(o.integer("codcli"), 20);
    QCOMPARE(o.integer("mesa"), ref.number);
    QCOMPARE(o.text("STATUS"), QString("I"));
    QCOMPARE(o.text("tipopedido"), QString("E"));
    QCOMPARE(o.text("usuariodig"), QString("CAIXA"));
    QCOMPARE(count(db, "r000001 where codigo = ? and tipo = 'D' and NumPed = ?", {ref.number, ref.order}), 1);
    QVERIFY(!child<QPushButton>(w, "btnNovoPedido")->isEnabled());
    w.closeOrder(); // refused: no fee
    QVERIFY(w.isVisible());
    QCOMPARE(dialogs.texts(), QStringList{"Por favor, informar uma Taxa de Entrega"});
}

void DeliveryOrderTest::newCustomerTakesTheCompanysPlace()
{
    Database& db = t->db();
    ScriptedDialogs dialogs;
    TfrmDelivery w(db, handOver());
    show(w);
    // A telephone not typed whole is not looked for.
    typePhone(w, "(88)9999");
    QCOMPARE(dialogs.texts(), QStringList{"Digite o telefone completo: (99)99999-9999."});
    QVERIFY(!w.account());
    // An unknown whole number creates the customer at once, in the company's town and state,
    // registered today, and moves focus to the name.
    typePhone(w, "(88)98888-7777");
    const auto c = db.first("select * from cadcliente where tel1 = '(88)98888-7777'");
    QVERIFY(c);
    QCOMPARE(c->text("cidade"), QString("CRATO"));
    QCOMPARE(c->text("uf"), QString("CE"));
    QCOMPARE(c->date("dtcadastro"), QDate::currentDate());
    QCOMPARE(text(w, "cidade"), QString("CRATO"));
    QVERIFY(child<QLineEdit>(w, "cliente")->hasFocus());
    QCOMPARE(vbt::order(db, w.account()->order).integer("codcli"), c->integer("codcli"));
    // The same number a second time finds the customer it created.
    QCOMPARE(DeliveryOrder(db).customerByPhone("(88)98888-7777")->code, c->integer("codcli"));
}

void DeliveryOrderTest::addressFromThePostalCode()
{
    Database& db = t->db();
    LocalService service;
    ScriptedDialogs dialogs;
    DeliveryOrderHandOver h = handOver();
    QUrl base = service.base();
    // base is declared before the window and captured by reference, so it outlives every lookup
    // the window makes.
    h.lookupPostalCode = [&base](const QString& cep) { return PostalCodeClient(base, 800).lookup(cep); };
    TfrmDelivery w(db, h);
    show(w);
    typePhone(w, "(88)98888-7777");
    auto* cep = child<QLineEdit>(w, "cep");
    cep->setFocus();
    cep->setText("63100000");
    QTest::keyClick(cep, Qt::Key_Return);
    QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('|')));
    QCOMPARE(text(w, "endereco"), QString("RUA SANTA LUZIA"));
    QCOMPARE(text(w, "bairro"), QString("PIMENTA"));
    QCOMPARE(text(w, "cidade"), QString("CRATO"));
    QCOMPARE(text(w, "uf"), QString("CE"));
    child<QLineEdit>(w, "numero")->setText("12");
    child<QLineEdit>(w, "cliente")->setText("JOAO");
    // saveCustomer writes the street, the ibge value as codmunicipio and the CEP formatted, though
    // "63100000" was typed.
    QVERIFY(w.saveCustomer());
    const Row c = *db.first("select * from cadcliente where tel1 = '(88)98888-7777'");
    QCOMPARE(c.text("endereco"), QString("RUA SANTA LUZIA"));
    QCOMPARE(c.text("codmunicipio"), QString("2304103"));
    QCOMPARE(c.text("cep"), QString("63.100-000"));

    // With the service away the person is told, and the address is typed by hand.
    service.server.close();
    // bairro is cleared so the hand-typed SEMINARIO, not the service's PIMENTA, is what the second
    // save must store.
    child<QLineEdit>(w, "bairro")->setText("");
    QTest::keyClick(cep, Qt::Key_Return);
    QCOMPARE(dialogs.texts(), QStringList{"O serviço de CEP não respondeu. Digite o endereço à mão."});
    QVERIFY(child<QLineEdit>(w, "endereco")->hasFocus());
    child<QLineEdit>(w, "bairro")->setText("SEMINARIO");
    QVERIFY(w.saveCustomer());
    QCOMPARE(db.first("select bairro from cadcliente where tel1 = '(88)98888-7777'")->text("bairro"),
             QString("SEMINARIO"));
}

void DeliveryOrderTest::searchesBindWhatIsTyped()
{
    Database& db = t->db();
    DeliveryOrder order(db);
    // Text that would widen a statement built from it finds nothing.
    QVERIFY(!order.customerByPhone("x' or '1'='1"));
    QCOMPARE(order.customerByPhone("(88)99999-1234")->name, QString::fromUtf8("ANA D'ÁVILA"));
    // A customer's texts, quotes and all, go back as typed.
    DeliveryCustomer c = *order.customer(20);
    c.address = QString::fromUtf8("RUA D'ÁGUA 10% _B\\");
    order.saveCustomer(c);
    QCOMPARE(order.customer(20)->address, c.address);
}

void DeliveryOrderTest::pizzaComboAndDrink()
{
    Database& db = t->db();
    ScriptedDialogs dialogs;
    TfrmDelivery w(db, handOver());
    w.show();
    typePhone(w, "(88)99999-1234");
    const AccountRef ref = *w.account();

    // A single match for code 1 loads it straight into the entry fields; btnGravar adds the line.
    enterProduct(w, "1");
    QCOMPARE(text(w, "ed_produto_nome"), QString("REFRIGERANTE LATA"));
    child<QPushButton>(w, "btnGravar")->click();

    // Code 4 is a pizza: its window opens on the Return in the quantity box below, and the
    // callback picks size index 2 (50,00), one flavour of the same pizza, records it and closes.
    enterProduct(w, "4");
    bool pizza = false;
    vbt::whenModal<TfrmVendaPizza>([&](TfrmVendaPizza* p) {
        pizza = true;
        auto* sizes = child<QComboBox>(*p, "cbTamanho");
        sizes->setCurrentIndex(2);
        Q_EMIT sizes->activated(2);
        child<QSpinBox>(*p, "qtdSabores")->setValue(1);
        auto* code = child<QLineEdit>(*p, "ed_produto_codigo");
        vbt::retype(code, "4");
        QTest::keyClick(code, Qt::Key_Return);
        child<QPushButton>(*p, "btnGravar")->click();
        child<QPushButton>(*p, "btnFechar")->click();
    });
    QTest::keyClick(child<QLineEdit>(w, "ed_qtde"), Qt::Key_Return);
    QVERIFY(pizza);

    bool combo = false;
    vbt::whenModal<TfrmVendasCombo>([&](TfrmVendasCombo* sale) {
        combo = true;
        child<QSpinBox>(*sale, "edtQt")->setValue(1);
        child<QPushButton>(*sale, "btnInserir")->click();
        if (sale->isVisible()) sale->reject();
    });
    // Typing X in the empty code box opens the combo sale; the callback takes one combo and
    // rejects the dialog if inserting left it open.
    QTest::keyClick(child<QLineEdit>(w, "ed_produto_codigo"), Qt::Key_X);
    QVERIFY(combo);
    QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join('|')));

    // Drink 6,00, the pizza 50,00 and the combo's two drinks at 5,00.
    QCOMPARE(child<QTreeWidget>(w, "grid_consumo")->topLevelItemCount(), 3);
    // 6,00 + 50,00 + 2 × 5,00 = 66,00; no fee is chosen, so gross and net agree.
    QCOMPARE(text(w, "ed_total_comanda_bruto"), QString("66,00"));
    QCOMPARE(text(w, "ed_total_comanda"), QString("66,00"));
    // Every line carries the order number, as the rest of the system reads the order by it; none
    // carries service; all wait for the kitchen until the window closes.
    QCOMPARE(count(db, "r000002 where cod_mesa = ? and tipo = 'D'", {ref.number}), 3);
    QCOMPARE(count(db, "r000002 where cod_mesa = ? and controle = ? and numped = ? and impresso = 'O'",
                   {ref.number, ref.order, ref.order}),
             3);
    QCOMPARE(count(db, "pedidoitens where numped = ? and mesa = ? and perComissao = 0 and vlcomissao = 0",
                   {ref.order, ref.number}),
             3);
    QCOMPARE(count(db, "imprimir where mesa = ? and impressao = 'O'", {ref.number}), 3);
    const Row o = vbt::order(db, ref.order);
    QCOMPARE(o.number("vltotal"), 66.0);
    QCOMPARE(o.number("vlliquido"), 66.0);
    // No service charge, despite ComissaoGarcon 10 in the parameters.
    QCOMPARE(o.number("TaxGarcon"), 0.0);
}

void DeliveryOrderTest::ambiguousSearchLoadsTheChosenProduct()
{
    Database& db = t->db();
    ScriptedDialogs dialogs;
    TfrmDelivery w(db, handOver());
    w.show();
    QStringList offered;
    // The lookup lists the products matching "REFRI"; the callback collects column 2 and selects
    // the 2L.
    vbt::whenModal<TfrmLoc_produto>([&offered](TfrmLoc_produto* lookup) {
        auto* grid = lookup->findChild<QTableWidget*>("grid");
        for (int r = 0; r < grid->rowCount(); ++r)
            offered << grid->item(r, 2)->text();
        grid->selectRow(offered.indexOf("REFRIGERANTE 2L"));
        lookup->choose();
    });
    enterProduct(w, "REFRI");
    QVERIFY(offered.contains("REFRIGERANTE LATA"));
    QCOMPARE(text(w, "ed_produto_nome"), QString("REFRIGERANTE 2L"));
    QCOMPARE(text(w, "ed_unitario"), QString("7,00"));
    // A product typed before any customer starts the order for the general consumer.
    QCOMPARE(vbt::order(db, w.account()->order).integer("codcli"), 1);
    QCOMPARE(text(w, "cliente"), QString("CONSUMIDOR"));
}

void DeliveryOrderTest::feeDiscountAndChange()
{
    Database& db = t->db();
    ScriptedDialogs dialogs;
    TfrmDelivery w(db, handOver());
    w.show();
    typePhone(w, "(88)99999-1234");
    const qint64 order = w.account()->order;
    // Two 2L drinks: 14,00.
    for (int i = 0; i < 2; ++i) {
        enterProduct(w, "2");
        child<QPushButton>(w, "btnGravar")->click();
    }
    chooseIn(child<QComboBox>(w, "CodTaxa"), "CENTRO");
    // Fee 6,00 gives 20,00, discount 1,00 gives 19,00, and change for 50,00 is 50,00 − 19,00 =
    // 31,00; each value is saved to the order at once, as the row read next shows.
    QCOMPARE(text(w, "TaxEntrega"), QString("6,00"));
    setAmount(child<QLineEdit>(w, "vldesconto"), "1,00");
    QCOMPARE(text(w, "ed_total_comanda"), QString("19,00"));
    setAmount(child<QLineEdit>(w, "TrocoPara"), "50,00");
    QCOMPARE(text(w, "VlTroco"), QString("31,00"));
    Row o = vbt::order(db, order);
    QCOMPARE(o.integer("codtaxa"), 1);
    QCOMPARE(o.number("TaxEntrega"), 6.0);
    QCOMPARE(o.number("vldesconto"), 1.0);
    QCOMPARE(o.number("vlliquido"), 19.0);
    QCOMPARE(o.number("TrocoPara"), 50.0);
    QCOMPARE(o.number("VlTroco"), 31.0);

    // A discount above the order and a change below it are refused; the order keeps its values.
    setAmount(child<QLineEdit>(w, "vldesconto"), "20,01");
    setAmount(child<QLineEdit>(w, "TrocoPara"), "18,99");
    QCOMPARE(dialogs.texts(), (QStringList{"O desconto não pode ser maior que o total do pedido.",
                                           "O valor de \"Troco para\" é menor que o total do pedido."}));
    QCOMPARE(text(w, "vldesconto"), QString("1,00"));
    QCOMPARE(text(w, "TrocoPara"), QString("50,00"));
    o = vbt::order(db, order);
    QCOMPARE(o.number("vldesconto"), 1.0);
    QCOMPARE(o.number("TrocoPara"), 50.0);

    // Paid by card, there is no change to carry.
    chooseIn(child<QComboBox>(w, "codMoeda"), "CARTAO");
    QCOMPARE(text(w, "TrocoPara"), QString("0,00"));
    QCOMPARE(text(w, "VlTroco"), QString("0,00"));
    QCOMPARE(vbt::order(db, order).number("VlTroco"), 0.0);
    QCOMPARE(vbt::order(db, order).integer("codmoeda"), 2);
}

void DeliveryOrderTest::ordersStartedInTheSameSecondStayApart()
{
    Database& db = t->db();
    // A second connection to the same database plays another workstation.
    auto other = t->openClient("second");
    DeliveryOrder here(db);
    DeliveryOrder there(*other);
    // Two orders started one after the other, for customers 20 and 1; their account numbers must
    // differ even within one second.
    const AccountRef a = here.start(AccountKind::Delivery, 20, "0", "7", "CAIXA");
    const AccountRef b = there.start(AccountKind::Delivery, 1, "0", "7", "CAIXA");
    QVERIFY(a.number != b.number);
    QVERIFY(a.number > DeliveryOrder::FirstAccount && b.number > DeliveryOrder::FirstAccount);
    // Each station's line stays on its own order.
    EntryAccount ea{a, "0", "DELIVERY"};
    ea.service = false;
    EntryAccount eb{b, "0", "DELIVERY"};
    eb.service = false;
    ConsumptionEntry(db).saveLine(ea, *ConsumptionEntry(db).loadByCodprod(1, "CODPROD"), 1, "", "O");
    ConsumptionEntry(*other).saveLine(eb, *ConsumptionEntry(*other).loadByCodprod(2, "CODPROD"), 1, "", "O");
    // 6,00 for the can on a, 7,00 for the 2L on b, and one line only on a's account and order.
    QCOMPARE(here.totals(a).products, Money::fromCents(600));
    QCOMPARE(there.totals(b).products, Money::fromCents(700));
    QCOMPARE(count(db, "r000002 where cod_mesa = ? and controle = ?", {a.number, a.order}), 1);
}

void DeliveryOrderTest::oneWorkstationAtATime()
{
    Database& db = t->db();
    auto other = t->openClient("second");
    ScriptedDialogs dialogs;
    TfrmDelivery here(db, handOver());
    here.show();
    typePhone(here, "(88)99999-1234");
    const qint64 order = here.account()->order;

    // The second station, given the same order number, is refused while the first keeps it open.
    TfrmDelivery there(*other, handOver(nullptr, order));
    QVERIFY(!there.openHandedOver());
    QCOMPARE(dialogs.texts(), QStringList{"Este pedido está aberto em outra estação."});

    // Once this station lets it go, the other one opens it.
    chooseIn(child<QComboBox>(here, "CodTaxa"), "CENTRO");
    here.closeOrder();
    QVERIFY(!here.isVisible());
    TfrmDelivery later(*other, handOver(nullptr, order));
    // The later window loads customer and fee back from the saved order.
    QVERIFY(later.openHandedOver());
    QCOMPARE(child<QLineEdit>(later, "cliente")->text(), QString::fromUtf8("ANA D'ÁVILA"));
    QCOMPARE(child<QComboBox>(later, "CodTaxa")->currentText(), QString("CENTRO"));
}

void DeliveryOrderTest::printingNeedsFeeAndName()
{
    Database& db = t->db();
    ScriptedDialogs dialogs;
    Printed printed;
    TfrmDelivery w(db, handOver(&printed));
    w.show();
    typePhone(w, "(88)98888-7777");
    // First click: no fee yet; second click after PIRAJA: the new customer has no name. Nothing is
    // printed after either.
    child<QPushButton>(w, "btnImprimirDelivery")->click();
    chooseIn(child<QComboBox>(w, "CodTaxa"), "PIRAJA");
    child<QPushButton>(w, "btnImprimirDelivery")->click();
    QCOMPARE(dialogs.texts(),
             (QStringList{"Por favor, informar uma Taxa de Entrega", "Por favor, informe o CLIENTE"}));
    QVERIFY(printed.orders.empty());
    child<QLineEdit>(w, "cliente")->setText("JOAO");
    // With a name the ticket is asked for once, for this window's account.
    child<QPushButton>(w, "btnImprimirDelivery")->click();
    QCOMPARE(printed.orders.size(), size_t(1));
    QCOMPARE(printed.orders.front(), *w.account());
    // What was typed is saved before the ticket reads it.
    QCOMPARE(db.first("select cliente from cadcliente where tel1 = '(88)98888-7777'")->text("cliente"),
             QString("JOAO"));
}

void DeliveryOrderTest::aFailedSaveStays()
{
    Database& db = t->db();
    ScriptedDialogs dialogs;
    Printed printed;
    TfrmDelivery w(db, handOver(&printed));
    w.show();
    typePhone(w, "(88)99999-1234");
    chooseIn(child<QComboBox>(w, "CodTaxa"), "CENTRO");
    enterProduct(w, "1");
    child<QPushButton>(w, "btnGravar")->click();
    const AccountRef ref = *w.account();
    // Another program took a column of the customer away: the customer cannot be saved.
    t->openClient("admin")->exec("alter table cadcliente drop column pontoreferencia");
    child<QLineEdit>(w, "cliente")->setText("ANA MARIA");
    // Printing and closing each try to save the customer first; each fails, shows a message
    // starting "O cliente não foi salvo" and stops, so nothing is printed and the window stays.
    child<QPushButton>(w, "btnImprimirDelivery")->click();
    QVERIFY(printed.orders.empty());
    w.closeOrder();
    QVERIFY(w.isVisible());
    QCOMPARE(dialogs.asked.size(), 2);
    for (const auto& asked : dialogs.asked)
        QVERIFY2(asked.text.startsWith("O cliente não foi salvo"), qPrintable(asked.text));
    // The kitchen has not been sent anything, and what was typed is still on the screen.
    QCOMPARE(count(db, "imprimir where mesa = ? and impressao = 'O'", {ref.number}), 1);
    QCOMPARE(vbt::order(db, ref.order).text("STATUS"), QString("I"));
    QCOMPARE(text(w, "cliente"), QString("ANA MARIA"));
}

void DeliveryOrderTest::closingSendsTheWholeOrderToTheKitchen()
{
    Database& db = t->db();
    ScriptedDialogs dialogs;
    TfrmDelivery w(db, handOver());
    w.show();
    typePhone(w, "(88)99999-1234");
    chooseIn(child<QComboBox>(w, "CodTaxa"), "CENTRO");
    enterProduct(w, "1");
    child<QPushButton>(w, "btnGravar")->click();
    enterProduct(w, "2");
    child<QPushButton>(w, "btnGravar")->click();
    const AccountRef ref = *w.account();
    QCOMPARE(count(db, "imprimir where mesa = ? and impressao = 'O'", {ref.number}), 2);
    // Escape closes the window: tickets go from 'O' to 'N', lines lose their Novo mark and the
    // order gets STATUS A.
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QCOMPARE(count(db, "imprimir where mesa = ? and impressao = 'N'", {ref.number}), 2);
    QCOMPARE(count(db, "r000002 where cod_mesa = ? and Novo = 'N'", {ref.number}), 2);
    const Row o = vbt::order(db, ref.order);
    QCOMPARE(o.text("STATUS"), QString("A"));
    // 6,00 + 7,00 + fee 6,00.
    QCOMPARE(o.number("vlliquido"), 19.0);
}

void DeliveryOrderTest::cancellingAnItemKeepsTheTotalsTrue()
{
    Database& db = t->db();
    ScriptedDialogs dialogs;
    TfrmDelivery w(db, handOver());
    show(w);
    typePhone(w, "(88)99999-1234");
    chooseIn(child<QComboBox>(w, "CodTaxa"), "CENTRO");
    for (const char* code : {"1", "2"}) {
        enterProduct(w, code);
        child<QPushButton>(w, "btnGravar")->click();
    }
    setAmount(child<QLineEdit>(w, "vldesconto"), "15,00");
    // 6,00 + 7,00 + fee 6,00 = 19,00, less 15,00 = 4,00.
    QCOMPARE(text(w, "ed_total_comanda"), QString("4,00"));
    // The drink at 7,00 taken back: 6,00 and the fee no longer bear a discount of 15,00.
    auto* grid = child<QTreeWidget>(w, "grid_consumo");
    // Column 1 holds the check box that marks a line for btnCancelarItem; row 1 is the 2L, and Yes
    // answers the confirmation.
    grid->topLevelItem(1)->setCheckState(1, Qt::Checked);
    dialogs.buttonAnswers = {Dialogs::Yes};
    child<QPushButton>(w, "btnCancelarItem")->click();
    QCOMPARE(grid->topLevelItemCount(), 1);
    QCOMPARE(text(w, "ed_total_comanda_bruto"), QString("6,00"));
    QCOMPARE(text(w, "vldesconto"), QString("0,00"));
    // 6,00 + fee 6,00 = 12,00, with the discount back at 0.
    QCOMPARE(text(w, "ed_total_comanda"), QString("12,00"));
    const Row o = vbt::order(db, w.account()->order);
    QCOMPARE(o.number("vltotal"), 6.0);
    QCOMPARE(o.number("vldesconto"), 0.0);
    QCOMPARE(o.number("vlliquido"), 12.0);
    // A line the kitchen never saw simply goes, ticket and all.
    QCOMPARE(count(db, "imprimir where mesa = ?", {w.account()->number}), 1);
}

void DeliveryOrderTest::cancelling()
{
    Database& db = t->db();
    ScriptedDialogs dialogs;
    // The drink's can is booked out of stock when the order closes.
    db.exec(
        "insert into cadprod (codprod, descricao, und, punit, excluido) values (9, 'LATA', 'UN', 0, 'N')");
    // Product 1 uses one of product 9 per sale through cadcomposicao.
    db.exec("insert into cadcomposicao (codprodvenda, codproduso, qtde) values (1, 9, 1)");
    // An order the kitchen has been sent: reopened and cancelled, the kitchen gets the cancellation.
    AccountRef sent;
    {
        TfrmDelivery w(db, handOver());
        w.show();
        typePhone(w, "(88)99999-1234");
        chooseIn(child<QComboBox>(w, "CodTaxa"), "CENTRO");
        enterProduct(w, "1");
        child<QPushButton>(w, "btnGravar")->click();
        sent = *w.account();
        // Closing sends the line to the kitchen and books the can out: one cadcomposicaoitens row.
        w.closeOrder();
    }
    QCOMPARE(count(db, "cadcomposicaoitens where codproduso = 9"), 1);
    {
        TfrmDelivery w(db, handOver(nullptr, sent.order));
        QVERIFY(w.openHandedOver());
        w.show();
        // Yes answers "Deseja cancelar esse pedido?"; the success message follows and the window
        // closes.
        dialogs.buttonAnswers = {Dialogs::Yes};
        child<QPushButton>(w, "btnCancelarPedido")->click();
        QVERIFY(!w.isVisible());
    }
    QCOMPARE(dialogs.texts(), (QStringList{"Deseja cancelar esse pedido?", "Pedido excluído com sucesso"}));
    // Order, header, lines and items all go, while the kitchen gets one ticket marked 'N' with
    // cancelado 1.
    QCOMPARE(count(db, "pedido where numped = ?", {sent.order}), 0);
    QCOMPARE(count(db, "r000001 where codigo = ?", {sent.number}), 0);
    QCOMPARE(count(db, "r000002 where cod_mesa = ?", {sent.number}), 0);
    QCOMPARE(count(db, "pedidoitens where numped = ?", {sent.order}), 0);
    QCOMPARE(count(db, "imprimir where mesa = ? and impressao = 'N' and cancelado = 1", {sent.number}), 1);
    // The can goes back to stock with the line.
    QCOMPARE(count(db, "cadcomposicaoitens where codproduso = 9"), 0);

    // Orders dispatched in a batch or paid stay as they are.
    dialogs.asked.clear();
    DeliveryOrder orders(db);
    // Two more orders set up without the window: one put in batch 3 with STATUS S, one with a
    // contasreceber row.
    const AccountRef dispatched = orders.start(AccountKind::Delivery, 20, "0", "7", "CAIXA");
    db.exec("update pedido set lote = 3, STATUS = 'S' where numped = ?", {dispatched.order});
    const AccountRef paid = orders.start(AccountKind::Delivery, 20, "0", "7", "CAIXA");
    db.exec("insert into contasreceber (numped) values (?)", {paid.order});
    for (const AccountRef& ref : {dispatched, paid}) {
        TfrmDelivery w(db, handOver(nullptr, ref.order));
        QVERIFY(w.openHandedOver());
        w.show();
        dialogs.buttonAnswers = {Dialogs::Yes};
        // Each cancellation is refused after Yes: the window stays open and the order and its
        // header remain.
        child<QPushButton>(w, "btnCancelarPedido")->click();
        QVERIFY(w.isVisible());
        QCOMPARE(count(db, "pedido where numped = ?", {ref.order}), 1);
        QCOMPARE(count(db, "r000001 where codigo = ?", {ref.number}), 1);
    }
    QCOMPARE(dialogs.texts().count("Este pedido já saiu para entrega ou foi pago: não pode ser cancelado."),
             2);
}

QTEST_MAIN(DeliveryOrderTest)
#include "tst_delivery_order.moc"
