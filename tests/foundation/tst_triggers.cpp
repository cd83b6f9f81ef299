/*
 * Exercises the database triggers by writing rows straight into the tables and reading back what
 * the triggers leave in cadprod stock, pedido, pedidoitens and the imprimir print queue. Each slot
 * gets a fresh TestDatabase from init, seeded with three products and the service and cover rates,
 * and cleanup drops it so no test sees another's rows. Rows with origem 'A' stand for writes from
 * another client, and one test opens a second connection to make them. The expected values are
 * traced from the seeded stock and rates.
 */
#include "TestDatabase.h"

#include <QtTest>

using namespace vb;
using vbt::count;
using vbt::TestDatabase;

namespace {
// Reads a product's current stock. The result of first() is dereferenced without a check, so it is
// only called for the product codes that init seeds.
double stock(Database& db, int product)
{
    return db.first("select qtestoque from cadprod where codprod = ?", {product})->number("qtestoque");
}
} // namespace

// QtTest runs each private slot as a test, calling init before it and cleanup after it, and feeds
// each _data slot's rows to the test of the same name.
class TriggersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void orderLinesMoveStock_data();
    void orderLinesMoveStock();
    void recipeUseMovesStock();
    void accountsFromOtherClientsGetTheirOrder_data();
    void accountsFromOtherClientsGetTheirOrder();
    void everyLineIsQueuedForPrinting();
    void linesFromOtherClientsGetOrderLineAndTotals();
    void deliveryLinesFromOtherClientsOnlyQueue();
    void nullServiceRateLeavesCommissionNull();
    void deletingALineRemovesItsTraces();
    void cancellingALineRequeuesIt();
    void movingALineRepointsItsOrderLine();

private:
    // Owned per test: made in init and reset in cleanup, so every slot starts from the same seeded
    // database.
    std::unique_ptr<TestDatabase> t;
};

void TriggersTest::init()
{
    t = std::make_unique<TestDatabase>();
    Database& db = t->db();
    // Products 1 and 3 are revenda 'S' and product 2 is 'N'. The tests expect stock to move only
    // for the 'S' products, so product 2 stays at 10 throughout.
    db.exec(
        "insert into cadprod (codprod, descricao, revenda, qtestoque, punit) values "
        "(1, 'REFRIGERANTE LATA', 'S', 10, 6), (2, 'PICANHA', 'N', 10, 89.9), (3, 'CARVAO', 'S', 100, 0)");
    // Rates that the order-line triggers read: a 10 percent waiter commission and a cover of 5,
    // used in linesFromOtherClientsGetOrderLineAndTotals.
    db.exec("update cadparametros set ComissaoGarcon = 10, VlCovert = 5");
}

void TriggersTest::cleanup()
{
    t.reset();
}

// Inserting 3 units moves stock only for a stock product on a line counted in sales: 10 - 3 = 7
// for product 1 with 'S'. Product 2 and the 'C' line leave it at 10.
void TriggersTest::orderLinesMoveStock_data()
{
    QTest::addColumn<int>("product");
    QTest::addColumn<QString>("estatistica");
    QTest::addColumn<double>("afterInsert");
    QTest::newRow("stock product counted in sales") << 1 << "S" << 7.0;
    QTest::newRow("product not kept in stock") << 2 << "S" << 10.0;
    QTest::newRow("cancelled order") << 1 << "C" << 10.0;
}

void TriggersTest::orderLinesMoveStock()
{
    QFETCH(int, product);
    QFETCH(QString, estatistica);
    QFETCH(double, afterInsert);
    Database& db = t->db();
    // The same row is deleted afterwards and stock must be back at 10 in every data row, so a
    // delete undoes what the insert did and changes nothing where the insert changed nothing.
    const qint64 item =
        db.insert("insert into pedidoitens (numped, codprod, qt, Estatistica) values (1, ?, 3, ?)",
                  {product, estatistica});
    QCOMPARE(stock(db, product), afterInsert);
    db.exec("delete from pedidoitens where coditem = ?", {item});
    QCOMPARE(stock(db, product), 10.0);
}

void TriggersTest::recipeUseMovesStock()
{
    Database& db = t->db();
    // Using 2.5 of stock product 3 in a recipe takes 100 down to 97.5, while the second row uses
    // non-stock product 2 and leaves it at 10. Deleting only the first row brings product 3 back
    // to 100.
    const qint64 use =
        db.insert("insert into cadcomposicaoitens (codprodvenda, codproduso, qtde) values (2, 3, 2.5)");
    db.insert("insert into cadcomposicaoitens (codprodvenda, codproduso, qtde) values (1, 2, 1)");
    QCOMPARE(stock(db, 3), 97.5);
    QCOMPARE(stock(db, 2), 10.0); // not a stock product
    db.exec("delete from cadcomposicaoitens where codcompoId = ?", {use});
    QCOMPARE(stock(db, 3), 100.0);
}

// origem 'A' marks an account opened by another client and a null origem one opened by this
// program. Only tables and comandas from another client get an order; deliveries never do.
void TriggersTest::accountsFromOtherClientsGetTheirOrder_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QVariant>("origem");
    QTest::addColumn<bool>("creates");
    QTest::newRow("table from another client") << "M" << QVariant("A") << true;
    QTest::newRow("comanda from another client") << "C" << QVariant("A") << true;
    QTest::newRow("delivery from another client") << "D" << QVariant("A") << false;
    QTest::newRow("opened by this program") << "M" << QVariant() << false;
}

void TriggersTest::accountsFromOtherClientsGetTheirOrder()
{
    QFETCH(QString, tipo);
    QFETCH(QVariant, origem);
    QFETCH(bool, creates);
    Database& db = t->db();
    // Account for table 12 opened by employee 3. The expected order copies these values, takes the
    // account's id as controle and fixes codcli 1, tipopedido 'I', Estatistica 'S', status 'I' and
    // a zero stay time.
    const qint64 controle =
        db.insert("insert into r000001 (codigo, data, hora, cod_funcionario, Tipo, origem) "
                  "values (12, current_date, current_time, 3, ?, ?)",
                  {tipo, origem});
    const Rows orders = db.select("select * from pedido");
    // Cast to size_t because QCOMPARE needs both sides of the same type as Rows::size().
    QCOMPARE(orders.size(), size_t(creates ? 1 : 0));
    if (!creates) return;
    const Row& p = orders.front();
    QCOMPARE(p.integer("controle"), controle);
    QCOMPARE(p.integer("mesa"), 12);
    QCOMPARE(p.text("tipocomanda"), tipo);
    QCOMPARE(p.integer("codfunc"), 3);
    QCOMPARE(p.integer("codcli"), 1);
    QCOMPARE(p.text("tipopedido"), QString("I"));
    QCOMPARE(p.text("Estatistica"), QString("S"));
    QCOMPARE(p.text("status"), QString("I"));
    QCOMPARE(p.date("dtpedido"), QDate::currentDate());
    QVERIFY(!p.isNull("HrChegada"));
    QCOMPARE(p.text("HrPermanencia"), QString("00:00:00"));
}

void TriggersTest::everyLineIsQueuedForPrinting()
{
    Database& db = t->db();
    // A line with no origem: the trigger still queues it, under the line's own id, and copies
    // impresso 'O' into the queue's impressao.
    const qint64 line =
        db.insert("insert into r000002 (cod_produto, qtde, unitario, total, cod_mesa, tipo, controle, "
                  "numped, impresso, codpizza, tamanho, garcon, codfunc, obs) "
                  "values (2, 2, 89.9, 179.8, 12, 'M', 500, 500, 'O', 7, 'G', 'ZECA', 3, 'SEM SAL')");
    const Rows queue = db.select("select * from imprimir");
    QCOMPARE(queue.size(), size_t(1));
    const Row& q = queue.front();
    QCOMPARE(q.integer("codigo"), line);
    QCOMPARE(q.integer("CodProd"), 2);
    QCOMPARE(q.integer("mesa"), 12);
    QCOMPARE(q.text("Tipo"), QString("M"));
    QCOMPARE(q.text("obs"), QString("SEM SAL"));
    QCOMPARE(q.number("qtde"), 2.0);
    // unitario is read through text() and converted, so the comparison is made on the number
    // rather than on its formatting.
    QCOMPARE(q.text("unitario").toDouble(), 89.9);
    QCOMPARE(q.integer("codpizza"), 7);
    QCOMPARE(q.text("tamanho"), QString("G"));
    QCOMPARE(q.text("garcon"), QString("ZECA"));
    QCOMPARE(q.text("impressao"), QString("O"));
    // This program writes its own order lines: none from the trigger.
    QCOMPARE(count(db, "pedidoitens"), 0);
}

void TriggersTest::linesFromOtherClientsGetOrderLineAndTotals()
{
    Database& db = t->db();
    // A second connection under another client name makes the writes. The checks read back through
    // the first connection.
    auto other = t->openClient("outro-cliente");
    const qint64 controle = other->insert("insert into r000001 (codigo, data, hora, Tipo, origem) "
                                          "values (12, current_date, current_time, 'M', 'A')");
    // The order that the r000001 trigger made is found through the account's controle.
    const qint64 numped =
        db.first("select numped from pedido where controle = ?", {controle})->integer("numped");
    // Moves the arrival time back an hour so the stay time written on the next recomputation is at
    // least 01:00:00.
    other->exec("update pedido set HrChegada = now() - interval 1 hour where numped = ?", {numped});
    const qint64 first =
        other->insert("insert into r000002 (cod_produto, qtde, unitario, cod_mesa, tipo, controle, numped, "
                      "codfunc, origem) values (2, 2, 89.9, 12, 'M', ?, ?, 3, 'A')",
                      {controle, numped});
    // A complement on the first line counts in the next recomputation.
    other->exec(
        "insert into cadcomplementoitens (codcompl, cod_mesa, PkR000002, valor) values (1, 12, ?, 4.5)",
        {first});
    // The second line recomputes the order and picks up the 4.5 complement added after the first
    // line.
    other->insert("insert into r000002 (cod_produto, qtde, unitario, cod_mesa, tipo, controle, numped, "
                  "codfunc, origem) "
                  "values (1, 3, 6.333, 12, 'M', ?, ?, 3, 'A')",
                  {controle, numped});

    // Worked values: 2 x 89.9 = 179.8 with 10 percent commission 17.98, and 3 x 6.333 = 18.999
    // stored rounded.
    const Rows items = db.select("select * from pedidoitens order by coditem");
    QCOMPARE(items.size(), size_t(2));
    QCOMPARE(items[0].integer("PkR000002"), first);
    QCOMPARE(items[0].integer("numped"), numped);
    QCOMPARE(items[0].integer("mesa"), 12);
    QCOMPARE(items[0].text("TipoMesa"), QString("M"));
    QCOMPARE(items[0].number("vlliq"), 179.8);
    QCOMPARE(items[0].number("vlcomissao"), 17.98);
    QCOMPARE(items[0].number("perComissao"), 10.0);
    QCOMPARE(items[1].number("vlliq"), 19.0);     // round(18.999, 2)
    QCOMPARE(items[1].number("vlcomissao"), 1.9); // round(1.8999, 2)

    // Order sums: 179.8 + 19.0 = 198.8 products, service 19.88 (10 percent), cover 5 from
    // cadparametros, other 4.5 from the complement, net 228.18.
    const Row p = *db.first("select * from pedido where numped = ?", {numped});
    QCOMPARE(p.number("vltotal"), 198.8);
    QCOMPARE(p.number("TaxGarcon"), 19.88);
    QCOMPARE(p.number("TaxCouvert"), 5.0);
    QCOMPARE(p.number("VlOutras"), 4.5);
    QCOMPARE(p.number("vlliquido"), 198.8 + 19.88 + 5.0 + 4.5);
    QVERIFY(!p.isNull("HrSaidaCli"));
    QVERIFY(p.text("HrPermanencia") >= QString("01:00:00"));
    // Stock moved for the stock product through the order line.
    QCOMPARE(stock(db, 1), 7.0);
}

// Table 900 delivery line from another client: it is queued for printing but gets no order line.
void TriggersTest::deliveryLinesFromOtherClientsOnlyQueue()
{
    Database& db = t->db();
    db.insert("insert into r000002 (cod_produto, qtde, unitario, cod_mesa, tipo, controle, numped, origem) "
              "values (2, 1, 50, 900, 'D', 1, 1, 'A')");
    QCOMPARE(count(db, "imprimir"), 1);
    QCOMPARE(count(db, "pedidoitens"), 0);
}

// With no commission rate, the order line keeps perComissao 0 and a null vlcomissao, while its net
// value is still 1 x 50.
void TriggersTest::nullServiceRateLeavesCommissionNull()
{
    Database& db = t->db();
    db.exec("update cadparametros set ComissaoGarcon = null");
    db.insert("insert into r000002 (cod_produto, qtde, unitario, cod_mesa, tipo, controle, numped, origem) "
              "values (2, 1, 50, 12, 'M', 1, 1, 'A')");
    const Row item = *db.first("select * from pedidoitens");
    QCOMPARE(item.number("perComissao"), 0.0);
    QVERIFY(item.isNull("vlcomissao"));
    QCOMPARE(item.number("vlliq"), 50.0);
}

void TriggersTest::deletingALineRemovesItsTraces()
{
    // Two lines for order 40 whose order lines each take 2 units of product 1, so stock is 10 - 4
    // = 6 before the delete.
    Database& db = t->db();
    // Held for an entry still open: the kitchen never saw it.
    const qint64 line = db.insert(
        "insert into r000002 (cod_produto, qtde, unitario, cod_mesa, tipo, controle, numped, impresso) "
        "values (1, 2, 6, 12, 'M', 40, 40, 'O')");
    const qint64 other =
        db.insert("insert into r000002 (cod_produto, qtde, unitario, cod_mesa, tipo, controle, numped) "
                  "values (1, 1, 6, 12, 'M', 40, 40)");
    for (qint64 l : {line, other})
        db.exec(
            "insert into pedidoitens (numped, codprod, qt, Estatistica, PkR000002) values (40, 1, 2, 'S', ?)",
            {l});
    QCOMPARE(stock(db, 1), 6.0);
    // Deleting one line removes only its order line and its queue entry. Stock goes back by that
    // order line's 2 units to 8.
    db.exec("delete from r000002 where codigo = ?", {line});
    QCOMPARE(count(db, "pedidoitens where PkR000002 = ?", {line}), 0);
    QCOMPARE(count(db, "imprimir where codigo = ?", {line}), 0);
    QCOMPARE(count(db, "pedidoitens where PkR000002 = ?", {other}), 1);
    QCOMPARE(count(db, "imprimir where codigo = ?", {other}), 1);
    QCOMPARE(stock(db, 1), 8.0);
}

void TriggersTest::cancellingALineRequeuesIt()
{
    Database& db = t->db();
    // The queue entry is first marked printed so that the trigger's reset to 'N' on cancel can be
    // seen. The cancel flag is copied to the queue and the line's order line is deleted.
    const qint64 line =
        db.insert("insert into r000002 (cod_produto, qtde, unitario, cod_mesa, tipo, controle, numped, "
                  "impresso) values (2, 1, 89.9, 12, 'M', 40, 40, 'O')");
    db.exec("update imprimir set impressao = 'S' where codigo = ?", {line});
    db.exec("insert into pedidoitens (numped, codprod, qt, Estatistica, PkR000002) values (40, 2, 1, 'S', ?)",
            {line});
    db.exec("update r000002 set cancelado = 1 where codigo = ?", {line});
    const Row q = *db.first("select * from imprimir where codigo = ?", {line});
    QCOMPARE(q.text("impressao"), QString("N"));
    QCOMPARE(q.integer("cancelado"), 1);
    QCOMPARE(count(db, "pedidoitens where PkR000002 = ?", {line}), 0);
}

void TriggersTest::movingALineRepointsItsOrderLine()
{
    Database& db = t->db();
    // Moving the line to table 15 and account 41 must carry its order line along: mesa follows
    // cod_mesa and numped follows the new controle.
    const qint64 line =
        db.insert("insert into r000002 (cod_produto, qtde, unitario, cod_mesa, tipo, controle, numped) "
                  "values (2, 1, 89.9, 12, 'M', 40, 40)");
    db.exec("update imprimir set impressao = 'S' where codigo = ?", {line});
    db.exec("insert into pedidoitens (numped, codprod, mesa, qt, Estatistica, PkR000002) values (40, 2, 12, "
            "1, 'S', ?)",
            {line});
    db.exec("update r000002 set cod_mesa = 15, controle = 41, transf_mesa = 12 where codigo = ?", {line});
    const Row item = *db.first("select * from pedidoitens where PkR000002 = ?", {line});
    QCOMPARE(item.integer("mesa"), 15);
    QCOMPARE(item.integer("numped"), 41);
    // Not a cancellation: the ticket stays as it was.
    QCOMPARE(db.first("select impressao from imprimir where codigo = ?", {line})->text("impressao"),
             QString("S"));
}

// GUI-less main: these tests use only the database, so no widget application is created.
QTEST_GUILESS_MAIN(TriggersTest)
#include "tst_triggers.moc"
