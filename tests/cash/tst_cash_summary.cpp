/*
 * Checks CashSummary against one hand-built day: day() writes orders of each kind, their receipts
 * by payment method and the drawer's supplies and withdrawals, some of them dated yesterday and
 * already closed. Each slot seeds a fresh TestDatabase and then reads one of four things: the open
 * cash's panel, a report for a CashScope, the printed lines from cashReportLines, or the
 * periodOrders list. Every expected amount is worked out by hand from the rows in day(), so a
 * change to the seed must be carried into each comparison. reais() and money() turn doubles and
 * SQL sums into Money, so results compare with QCOMPARE.
 */
#include "TestDatabase.h"

#include "cash/core/CashSummary.h"
#include "foundation/core/Database.h"

#include <QtTest>

using namespace vb;
using vbt::TestDatabase;

namespace {

// Builds the expected Money from a plain amount in reais, e.g. reais(312) for the panel's total.
Money reais(double v)
{
    return Money::fromDouble(v);
}

// A small day: tables (one with a discount), comandas (one with a discount, one closed
// yesterday), a counter order wholly on the house and one partly on the house; the drawer's
// movements of today and of yesterday's closing.
void day(Database& db)
{
    // The payment methods are cleared first, so codes 1 to 5 below are the only ones; CORTESIA,
    // with type PC, is the on-the-house method that the summary does not count as money.
    db.exec("delete from cadmoeda");
    db.exec("insert into cadmoeda (codmoeda, moeda, tipo) values (1, 'DINHEIRO', 'D'), (2, 'PIX', 'PX'), "
            "(3, 'CREDITO', 'CC'), (4, 'DEBITO', 'CD'), (5, 'CORTESIA', 'PC')");
    // Types are M, C and B, and 206 is dated yesterday; for every row vlliquido = vltotal +
    // TaxGarcon + TaxCouvert - vldesconto, e.g. 202: 50 + 5 - 5 = 50 and 203: 30 + 4 = 34. 203 and
    // 206 carry change given (VlTroco 6 and 3).
    db.exec("insert into pedido (numped, tipocomanda, dtpedido, vltotal, TaxGarcon, TaxCouvert, vldesconto, "
            "vlliquido, VlTroco) values "
            "(201, 'M', current_date, 100, 10, 0, 0, 110, 0), "
            "(202, 'M', current_date, 50, 5, 0, 5, 50, 0), "
            "(203, 'C', current_date, 30, 0, 4, 0, 34, 6), "
            "(204, 'B', current_date, 20, 0, 0, 0, 20, 0), "
            "(205, 'B', current_date, 40, 0, 0, 0, 40, 0), "
            "(206, 'C', current_date - interval 1 day, 70, 0, 0, 0, 70, 3), "
            "(207, 'C', current_date, 20, 0, 0, 2, 18, 0)");
    // A null cxencerrado marks a receipt of the open cash. 204 is paid wholly in CORTESIA, 205 is
    // split 30 on credit and 10 on the house, and 206's receipt was closed yesterday.
    db.exec("insert into contasreceber (numped, moeda, vlliq, cxencerrado) values "
            "(201, 1, 110, null), (202, 2, 50, null), (203, 4, 34, null), (204, 5, 20, null), "
            "(205, 3, 30, null), (205, 5, 10, null), (206, 1, 70, current_date - interval 1 day), "
            "(207, 1, 18, null)");
    // Each drawer table gets one open movement and one closed yesterday, so scopes can be told
    // apart by 100/30 against 50/20.
    db.exec("insert into cadabastecimento (Valor, DtEncerramentoCaixa) values (100, null), "
            "(50, current_date - interval 1 day)");
    db.exec("insert into cadsangria (Valor, DtEncerramentoCaixa) values (30, null), "
            "(20, current_date - interval 1 day)");
}

Money money(Database& db, const char* sql)
{
    // Reads the first column of the first row as decimal text; text that does not parse becomes a
    // zero Money instead of failing.
    return Money::fromDecimalText(db.first(sql)->at(0).toString()).value_or(Money());
}

} // namespace

// Each slot builds its own TestDatabase and seed, so no slot depends on what another wrote.
class TstCashSummary : public QObject {
    Q_OBJECT
private slots:
    void panelOfTheOpenCash();
    void reportOfTheOpenCash();
    void eachReportItsOwnCash();
    void reportText();
    void periodOrders();
};

void TstCashSummary::panelOfTheOpenCash()
{
    TestDatabase t;
    Database& db = t.db();
    day(db);
    const CashPanel p = CashSummary(db).panel();
    // Orders wholly on the house are no sale; the on-the-house part of 205 is not money either.
    QCOMPARE(p.tables, reais(160));
    // 204 is paid wholly on the house and drops out; 205 counts only its 30 on credit, not its 40.
    QCOMPARE(p.counter, reais(30));
    // 203's 34 plus 207's 18; 206 belongs to yesterday's closed cash.
    QCOMPARE(p.comandas, reais(52));
    QCOMPARE(p.delivery, Money());
    // 201's 110 plus 207's 18, both paid in DINHEIRO.
    QCOMPARE(p.cash, reais(128));
    QCOMPARE(p.pix, reais(50));
    QCOMPARE(p.credit, reais(30));
    QCOMPARE(p.debit, reais(34));
    // Only the drawer's movements still open.
    QCOMPARE(p.supplies, reais(100));
    QCOMPARE(p.withdrawals, reais(30));
    // Receipts 128 + 50 + 30 + 34 = 242, plus the open supply of 100, minus the open withdrawal of
    // 30, gives 312.
    QCOMPARE(p.total, reais(312));
    // The total is what the receipts of money and the drawer's movements make.
    QCOMPARE(p.total,
             money(db, "select sum(vlliq) from contasreceber where cxencerrado is null and moeda <> 5") +
                 reais(100) - reais(30));
}

void TstCashSummary::reportOfTheOpenCash()
{
    TestDatabase t;
    Database& db = t.db();
    day(db);
    const CashReport c = CashSummary(db).report(CashScope::open());
    QCOMPARE(c.salesCounter, reais(30));
    // Unlike the panel's 52, comandas are taken at vltotal here: 30 + 20.
    QCOMPARE(c.salesComanda, reais(50));
    // Net of the service charge and of the table's discount...
    QCOMPARE(c.salesTable, reais(145));
    // TaxGarcon of 201 and 202: 10 + 5.
    QCOMPARE(c.service, reais(15));
    QCOMPARE(c.cover, reais(4));
    // ...so only the comanda's discount is taken off again.
    QCOMPARE(c.discounts, reais(2));
    // 204's 20 plus the 10 of 205 paid in CORTESIA, over 2 orders.
    QCOMPARE(c.onTheHouse, reais(30));
    QCOMPARE(c.onTheHouseCount, 2);
    QCOMPARE(c.supplies, reais(100));
    QCOMPARE(c.withdrawals, reais(30));
    QCOMPARE(c.total, reais(312));
    // The credit label comes from the method's type CC, not from the cadmoeda name CREDITO;
    // CORTESIA is not listed, and the vector must match in this order.
    const std::vector<std::pair<QString, Money>> receipts{{"CARTÃO DE CRÉDITO", reais(30)},
                                                          {"CARTÃO DE DÉBITO", reais(34)},
                                                          {"DINHEIRO", reais(128)},
                                                          {"PIX", reais(50)}};
    QCOMPARE(c.receipts, receipts);
    // Also equals the sales side: 30 + 50 + 145 + 15 service + 4 cover - 2 discount = 242.
    QCOMPARE(c.receiptsTotal, reais(242));
    QCOMPARE(c.total, c.receiptsTotal + c.supplies - c.withdrawals);
    // Only 1 counter order is counted although 204 and 205 are both type B; the 7 expected from
    // orderCount() is these 1 + 2 + 2 plus the 2 orders on the house.
    QCOMPARE(c.ordersCounter, 1);
    QCOMPARE(c.ordersComanda, 2);
    QCOMPARE(c.ordersTable, 2);
    QCOMPARE(c.orderCount(), 7);
}

void TstCashSummary::eachReportItsOwnCash()
{
    TestDatabase t;
    Database& db = t.db();
    day(db);
    const QDate yesterday = QDate::currentDate().addDays(-1);
    CashSummary summary(db);
    // The change given belongs to the orders of the report's own cash.
    QCOMPARE(summary.report(CashScope::open()).change, reais(6));
    // A day scope and a period scope that reaches today both give yesterday's closed cash only;
    // the period does not take in the movements still open today.
    for (const CashScope& scope :
         {CashScope::day(yesterday), CashScope::period(yesterday.addDays(-3), QDate::currentDate())}) {
        const CashReport c = summary.report(scope);
        QCOMPARE(c.change, reais(3));
        QCOMPARE(c.salesComanda, reais(70));
        QCOMPARE(c.salesTable, Money());
        QCOMPARE(c.supplies, reais(50));
        QCOMPARE(c.withdrawals, reais(20));
        // 206's 70 plus yesterday's supply of 50, minus its withdrawal of 20.
        QCOMPARE(c.total, reais(100));
        QCOMPARE(c.onTheHouseCount, 0);
        QCOMPARE(c.orderCount(), 1);
    }
    // A day with no rows gives a zero total and no orders rather than an error.
    const CashReport empty = summary.report(CashScope::day(yesterday.addDays(-10)));
    QCOMPARE(empty.total, Money());
    QCOMPARE(empty.orderCount(), 0);
}

void TstCashSummary::reportText()
{
    TestDatabase t;
    Database& db = t.db();
    day(db);
    // A fixed moment keeps the DATA/HORA line predictable.
    const QDateTime now(QDate(2026, 3, 4), QTime(21, 5, 6));
    const QStringList lines =
        cashReportLines(CashSummary(db).report(CashScope::open()), CashScope::open(), "MARIA", now);
    for (const QString& line : lines)
        QVERIFY2(line.size() <= 47, qPrintable(line));
    // Amounts are printed with comma decimals after dot leaders, and order counts as two digits
    // (02, 07); each line must appear exactly as written.
    for (const char* expected : {"              FECHAMENTO DE CAIXA", "DATA/HORA...: 04/03/2026 21:05:06",
                                 "IMPRESSO POR: MARIA", "(+) VENDAS MESA..........................145,00",
                                 "( ) POR CONTA DA CASA.....................30,00",
                                 "(-) DESCONTOS..............................2,00",
                                 "(=) TOTAL DO CAIXA.......................312,00",
                                 "CARTÃO DE CRÉDITO.........................30,00",
                                 "(=) TOTAL RECEBIMENTOS...................242,00",
                                 "VALOR DE TROCO.............................6,00",
                                 "(+) PEDIDOS POR CONTA DA CASA................02",
                                 "(=) TOTAL DE PEDIDOS.........................07"})
        QVERIFY2(lines.contains(QString::fromUtf8(expected)), expected);
    const QDate from(2026, 3, 1);
    // An empty CashReport with a period scope still prints the date range and a zero total.
    const QStringList period =
        cashReportLines(CashReport(), CashScope::period(from, from.addDays(2)), "MARIA", now);
    QVERIFY(period.contains("PERIODO.....: 01/03/2026 A 03/03/2026"));
    QVERIFY(period.contains("(=) TOTAL DO CAIXA.........................0,00"));
}

void TstCashSummary::periodOrders()
{
    TestDatabase t;
    Database& db = t.db();
    day(db);
    // 208 has a net of zero and 209 has an unknown type 'X'; neither gets a receipt.
    db.exec("insert into pedido (numped, tipocomanda, dtpedido, vlliquido, mesa) values "
            "(208, 'M', current_date, 0, 3), (209, 'X', current_date, 12, 0)");
    CashSummary summary(db);
    const QDate today = QDate::currentDate();
    const auto all = summary.periodOrders(today, today, false);
    QStringList seen;
    Money total;
    for (const PeriodOrder& o : all) {
        seen << QString::number(o.order) + o.type;
        total += o.net;
    }
    // Nothing of zero; a type the list does not know reads NULL.
    QCOMPARE(seen, QStringList({"201MESA", "202MESA", "203COMANDA", "204BALCÃO", "205BALCÃO", "207COMANDA",
                                "209NULL"}));
    // 110 + 50 + 34 + 20 + 40 + 18 + 12 = 284; the list sums vlliquido, including 204 and the
    // whole of 205.
    QCOMPARE(total, reais(284));
    // Only the open cash: 206 is of yesterday anyway, 209 has no receipt.
    QCOMPARE(int(summary.periodOrders(today.addDays(-1), today, true).size()), 6);
}

QTEST_MAIN(TstCashSummary)
#include "tst_cash_summary.moc"
