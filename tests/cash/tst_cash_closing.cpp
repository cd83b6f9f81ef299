/*
 * Tests of CashClosing against a fresh TestDatabase per case, each seeded with one receipt per
 * payment type on its own order. The first case runs one closing and checks which receipts,
 * orders, withdrawals, supplies and payables get stamped with the closing date and how cheques and
 * deposits are settled. The second enables settling cheques and cards at closing and checks that a
 * later closing picks up only the order added since. The third holds the closing's server lock on
 * a second connection and expects Busy with nothing stamped, then Closed once the lock is gone.
 */
#include "TestDatabase.h"

#include "cash/core/CashClosing.h"
#include "foundation/core/ServerLock.h"

#include <QtTest>

using namespace vb;
using vbt::count;
using vbt::TestDatabase;

namespace {

// Payment methods of every type the closing tells apart, and one receipt of each on its own order.
void receipts(Database& db)
{
    // Emptying the method table first leaves codes 1 to 5 below as the only payment methods.
    db.exec("delete from cadmoeda");
    db.exec("insert into cadmoeda (codmoeda, moeda, tipo) values (1, 'DINHEIRO', 'D'), (2, 'CHEQUE', 'CH'), "
            "(3, 'CARTAO', 'CC'), (4, 'FIADO', 'PO'), (5, 'DEPOSITO', 'DB')");
    // Account 31 and cash method 1 are what the assertions expect to see on receipts; the 'N'
    // flags leave cheques and cards unsettled by the closing, and the second case flips them to
    // 'S'.
    db.exec("update cadparametos set contavendamerc = 31, moedadinheiro = 1, BaixaCHEncerramento = 'N', "
            "BaixaCartEncerramento = 'N' where codfilial = 1");
    // order: method, settled, due, invoiced
    db.exec("insert into pedido (numped, status) values (101, 'I'), (102, 'I'), (103, 'I'), (104, 'I'), "
            "(105, 'I'), (106, 'I'), (107, 'I')");
    // Receipt 105 (type PO, due in ten days) is the one expected to stay out of the closing; 107
    // was invoiced two days ago.
    db.exec(
        "insert into contasreceber (numped, moeda, CodFilial, vlliq, acertado, dtfaturamento, dtvencimento, "
        "dtquitacao) values "
        "(101, 1, 1, 50, 'S', current_date, current_date, current_date), "
        "(102, 2, 1, 80, 'S', current_date, current_date + interval 1 day, null), "
        "(103, 2, 1, 70, 'S', current_date, current_date, null), "
        "(104, 3, 1, 90, 'S', current_date, current_date + interval 30 day, null), "
        "(105, 4, 1, 40, 'S', current_date, current_date + interval 10 day, null), "
        "(106, 5, 1, 60, 'S', current_date, current_date, null), "
        "(107, 3, 1, 20, 'S', current_date - interval 2 day, current_date, null)");
}

QString column(Database& db, const char* sql)
{
    // Takes the first column of the first row as text; the result is dereferenced, so the query
    // must return a row.
    return db.first(sql)->at(0).toString();
}

} // namespace

class TstCashClosing : public QObject {
    Q_OBJECT
private slots:
    void stampsWhatThePeriodHolds();
    void aSecondClosingTakesOnlyWhatCameSince();
    void oneClosingAtATime();
};

void TstCashClosing::stampsWhatThePeriodHolds()
{
    TestDatabase t;
    Database& db = t.db();
    receipts(db);
    db.exec("insert into cadsangria (Valor) values (10)");
    db.exec("insert into cadabastecimento (Valor) values (20)");
    // Three payables: paid and worth 30, unpaid, and paid but worth zero; only the first should be
    // stamped.
    db.exec("insert into contaspagar (valor, CodFilial, dtpagamento) values (30, 1, current_date), "
            "(40, 1, null), (0, 1, current_date)");
    CashClosing closing(db);
    QCOMPARE(closing.close(), CashClosing::Result::Closed);
    QCOMPARE(closing.date(), QDate::currentDate());

    // Every receipt but the one to pay later belongs to this closing; those not already settled in
    // cash go under the sales account.
    QCOMPARE(count(db, "contasreceber where cxencerrado = current_date"), 6);
    // The five are 102, 103, 104, 106 and 107; 101, already settled in cash, is left out of the
    // account check.
    QCOMPARE(count(db, "contasreceber where cxencerrado = current_date and codconta = 31 and numped <> 101"),
             5);
    QCOMPARE(count(db, "contasreceber where cxencerrado is null and numped = 105"), 1);
    // Cheques: due tomorrow waits to be cleared, due today is cleared; cash and deposits settled,
    // the deposit as cash.
    QCOMPARE(column(db, "select StatusCH from contasreceber where numped = 102"), QString("CP"));
    QCOMPARE(column(db, "select StatusCH from contasreceber where numped = 103"), QString("CA"));
    QCOMPARE(count(db, "contasreceber where numped in (101, 106) and dtquitacao = current_date"), 2);
    // The deposit's method becomes code 1, the one set as moedadinheiro above.
    QCOMPARE(column(db, "select moeda from contasreceber where numped = 106"), QString("1"));
    // With both flags 'N', cheques and card receipts stay unsettled.
    QCOMPARE(count(db, "contasreceber where numped in (102, 103, 104, 107) and dtquitacao is null"), 4);
    // Every order with a receipt is stamped, the one paid later too.
    QCOMPARE(count(db, "pedido where cxencerrado = current_date and hrencerrado is not null"), 7);
    // The drawer: withdrawals and supplies; payables only when paid and worth something.
    QCOMPARE(count(db, "cadsangria where DtEncerramentoCaixa = current_date"), 1);
    QCOMPARE(count(db, "cadabastecimento where DtEncerramentoCaixa = current_date"), 1);
    QCOMPARE(count(db, "contaspagar where DtEncerramentoCaixa is not null"), 1);
    QCOMPARE(count(db, "contaspagar where DtEncerramentoCaixa is not null and valor = 30"), 1);
}

void TstCashClosing::aSecondClosingTakesOnlyWhatCameSince()
{
    TestDatabase t;
    Database& db = t.db();
    receipts(db);
    db.exec(
        "update cadparametos set BaixaCHEncerramento = 'S', BaixaCartEncerramento = 'S' where codfilial = 1");
    QCOMPARE(CashClosing(db).close(), CashClosing::Result::Closed);
    // Cheques settled on their invoicing date; only today's card receipt.
    QCOMPARE(count(db, "contasreceber where numped in (102, 103) and dtquitacao = dtfaturamento"), 2);
    QCOMPARE(count(db, "contasreceber where numped = 104 and dtquitacao = current_date"), 1);
    QCOMPARE(count(db, "contasreceber where numped = 107 and dtquitacao is null"), 1);
    const QString firstTime = column(db, "select hrencerrado from pedido where numped = 101");

    // A fixed hour on the closed orders shows whether the second closing stamps them again.
    db.exec("update pedido set hrencerrado = '01:00:00' where numped between 101 and 107");
    db.exec("insert into pedido (numped, status) values (108, 'I')");
    // Order 108 arrives after the first closing, already paid in cash.
    db.exec("insert into contasreceber (numped, moeda, CodFilial, vlliq, dtquitacao) values "
            "(108, 1, 1, 15, current_date)");
    QCOMPARE(CashClosing(db).close(), CashClosing::Result::Closed);
    QCOMPARE(count(db, "pedido where numped = 108 and cxencerrado = current_date"), 1);
    // All seven earlier orders keep the fixed hour, so the second closing stamped only 108.
    QCOMPARE(count(db, "pedido where numped between 101 and 107 and hrencerrado = '01:00:00'"), 7);
    QVERIFY(!firstTime.isEmpty());
}

void TstCashClosing::oneClosingAtATime()
{
    TestDatabase t;
    Database& db = t.db();
    receipts(db);
    auto other = t.openClient("other");
    {
        // Another workstation is in the middle of its closing.
        const ServerLock busy(*other, QStringLiteral("/caixa/encerramento"), 0);
        QVERIFY(busy.held());
        QCOMPARE(CashClosing(db).close(), CashClosing::Result::Busy);
        QCOMPARE(count(db, "contasreceber where cxencerrado is not null"), 0);
        QCOMPARE(count(db, "pedido where cxencerrado is not null"), 0);
    }
    // Once busy is destroyed at the end of the block, the same data closes normally.
    QCOMPARE(CashClosing(db).close(), CashClosing::Result::Closed);
    QCOMPARE(count(db, "pedido where cxencerrado is not null"), 7);
}

QTEST_MAIN(TstCashClosing)
#include "tst_cash_closing.moc"
