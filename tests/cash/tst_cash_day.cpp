/*
 * End-to-end test of one trading day run over two connections to the same test database. It opens
 * 120 accounts of three kinds with plain lines, pizzas, combos and covers, then cancels lines,
 * moves lines, joins comandas and records an advance. It settles each account with a payment type
 * picked from its index, sends delivery orders out in courier runs settled on return, and records
 * withdrawals and supplies. It then checks that the day contains each of these features, that
 * CashSummary's open report equals sums read straight from the tables, and that the other
 * connection's panel agrees. After CashClosing it checks that the day's report equals the open one
 * and that the open scope is empty.
 */
#include "EntryFixtures.h"
#include "TestDatabase.h"

#include "cash/core/AccountSettlement.h"
#include "cash/core/Advances.h"
#include "cash/core/CashClosing.h"
#include "cash/core/CashMovements.h"
#include "cash/core/CashSummary.h"
#include "delivery/core/CourierSettlement.h"
#include "delivery/core/DeliveryOrder.h"
#include "delivery/core/DispatchBatch.h"
#include "foundation/core/Session.h"
#include "service/core/AccountView.h"
#include "service/core/ComandaJoin.h"
#include "service/core/LineTransfer.h"

#include <QtTest>

using namespace vb;
using vbt::count;
using vbt::TestDatabase;

namespace {

Money sumOf(Database& db, const char* sql)
{
    // Reads the first column as decimal text; when parsing yields no value, a default Money is
    // returned.
    return Money::fromDecimalText(db.first(sql)->at(0).toString()).value_or(Money());
}

PaymentMethod method(AccountSettlement& s, const char* type)
{
    // Returns the first method whose type code matches, or a default-constructed PaymentMethod
    // when none does.
    for (const PaymentMethod& m : s.methods())
        if (m.type == QLatin1String(type)) return m;
    return {};
}

} // namespace

class TstCashDay : public QObject {
    Q_OBJECT
private slots:
    void aWholeDayReconciles();

private:
    // Delivery orders taken on both workstations, couriers' runs built from them on both at once,
    // and the couriers back with cash, cards and change.
    void deliveries(Database& a, Database& b);
};

void TstCashDay::deliveries(Database& a, Database& b)
{
    a.exec("insert into cadcliente (codcli, cliente, bairro, cidade, uf) values (11, 'ANA', 'CENTRO', "
           "'CAMPINAS', 'SP'), (12, 'BETO', 'CAMBUI', 'CAMPINAS', 'SP')");
    // Fee row 1 is worth 6; each delivered order uses it through terms.fee, which yields the 12 ×
    // 600 cents checked later.
    a.exec("insert into cadtaxaentrega (codtaxa, descricao, valor, VlEntregador) values (1, 'CENTRO', 6, 3)");
    // Couriers 7 and 8 are the drivers the two runs are created for.
    a.exec("insert into cadfunc (codfunc, nome, Apelido, Motorista, Ativo) values (7, 'JOSE MOTOS', 'ZE', 'S', "
           "'S'), (8, 'RUI MOTOS', 'RUI', 'S', 'S')");
    std::vector<qint64> taken;
    // Thirteen orders, even ones on a and odd ones on b, alternating customers 11 and 12.
    for (int i = 0; i < 13; ++i) {
        Database& db = i % 2 ? b : a;
        DeliveryOrder orders(db);
        const AccountRef ref = orders.start(AccountKind::Delivery, 11 + i % 2, "0", "1", "CAIXA");
        EntryAccount account{ref, "0", "DELIVERY"};
        account.service = false;
        ConsumptionEntry entry(db);
        std::vector<qint64> written{
            entry.saveLine(account, *entry.loadByCodprod(2, "CODPROD"), 1 + i % 2, "", "O")->lineKey};
        // Orders 1, 5 and 9 also get a pizza.
        if (i % 4 == 1) {
            const auto pizza = entry.savePizza(account,
                                               {{3, 0.5, Money::fromCents(5000), Money::fromCents(2500)},
                                                {4, 0.5, Money::fromCents(4400), Money::fromCents(2200)}},
                                               7000 + i, "GRANDE", "O");
            written.insert(written.end(), pizza.lineKeys.begin(), pizza.lineKeys.end());
        }
        DeliveryTerms terms;
        terms.customer = 11 + i % 2;
        terms.fee = 1;
        // Orders 2, 7 and 12 get a 2.50 discount; orders 0, 3, 6, 9 and 12 ask for change for
        // 200.00.
        if (i % 5 == 2) terms.discount = Money::fromCents(250);
        if (i % 3 == 0) terms.changeFor = Money::fromCents(20000);
        orders.apply(ref, terms);
        // Order 12 is cancelled, so twelve orders reach dispatch, matching ordersDelivery later.
        if (i == 12) {
            // Taken by telephone and called off.
            orders.cancel(ref);
            continue;
        }
        orders.close(ref, written);
        taken.push_back(ref.order);
    }

    // Both workstations build a run at once from the same waiting orders: each order ends in one.
    DispatchBatch here(a), there(b);
    const qint64 runs[] = {here.create(AccountKind::Delivery, 7, "CAIXA"),
                           there.create(AccountKind::Delivery, 8, "CAIXA")};
    const std::vector<DispatchOrder> waiting = here.waiting();
    QCOMPARE(waiting.size(), taken.size());
    // Each order is offered to both runs from different connections; the second add must throw
    // DispatchRefused, so every order ends in exactly one run.
    for (size_t i = 0; i < waiting.size(); ++i) {
        DispatchBatch& first = i % 2 ? there : here;
        DispatchBatch& second = i % 2 ? here : there;
        first.add(runs[i % 2], waiting[i].order);
        QVERIFY_THROWS_EXCEPTION(DispatchRefused, second.add(runs[1 - i % 2], waiting[i].order));
    }
    here.leave(runs[0]);
    there.leave(runs[1]);

    const Cashier cashier{"1", "CAIXA", "1"};
    for (int r = 0; r < 2; ++r) {
        // Each run is settled on the connection that created it.
        Database& db = r ? b : a;
        CourierSettlement run(db, runs[r]);
        int k = 0;
        for (const RunOrder& order : run.orders()) {
            CourierOrderPayment payment(db, runs[r], order);
            const auto methods = payment.methods();
            const auto of = [&](const char* type) {
                // The find_if result is dereferenced, so each type asked for must be among the
                // methods.
                return *std::find_if(methods.begin(), methods.end(),
                                     [type](const PaymentMethod& m) { return m.type == QLatin1String(type); });
            };
            NewPayment pay;
            pay.firstDue = QDate::currentDate();
            // Every third order in a run (k = 3, 6, …) first takes a card share in two
            // instalments; instalments is reset so the remainder is a single payment.
            if (++k % 3 == 0) {
                // Half on the card in two instalments, the rest in cash.
                pay.method = of("CC");
                pay.instalments = 2;
                pay.amount = payment.totals().balance.share(2, 1);
                QCOMPARE(payment.add(pay), CourierOrderPayment::AddResult::Added);
                pay.instalments = 1;
            }
            // The rest of the balance is paid by PX when k is a multiple of 4, otherwise by D.
            pay.method = of(k % 4 == 0 ? "PX" : "D");
            pay.amount = payment.totals().balance;
            QCOMPARE(payment.add(pay), CourierOrderPayment::AddResult::Added);
            QCOMPARE(payment.close(cashier), CourierOrderPayment::Outcome::Closed);
        }
        QCOMPARE(run.close("1").outcome, CourierSettlement::Closing::Closed);
    }
    QCOMPARE(count(a, "pedido where tipocomanda = 'D' and faturado = 'S' and status = 'F'"), int(taken.size()));
    // The four orders with change are 0, 3, 6 and 9; order 12 was cancelled.
    QCOMPARE(count(a, "pedido where tipocomanda = 'D' and VlTroco > 0 and faturado = 'S'"), 4);
    QCOMPARE(count(a, "cadlote where dtprestacaodecontas is null"), 0);
}

// One day of a restaurant on two workstations: tables, comandas and counter orders with service,
// cover, pizzas, combos, lines cancelled and moved, comandas joined, accounts emptied, advances, discounts,
// instalments, split payments and some on the house, delivery orders sent out in couriers' runs and
// settled on their return, withdrawals and supplies; then the closing. The figures
// of the reports and of the panel are what the receipts and the drawer hold, to the centavo.
void TstCashDay::aWholeDayReconciles()
{
    TestDatabase t;
    Database& a = t.db();
    auto b = t.openClient("b");
    vbt::addZecaAndTwoProducts(a);
    a.exec("insert into cadCombo (CodCombo, Descricao, Ativo) values (1, 'COMBO CHURRASCO', 'S')");
    a.exec("insert into cadprod (codprod, descricao, und, punit, excluido, pizza, punitg) values "
           "(3, 'PIZZA CALABRESA', 'UN', 0, 'N', 'S', 50), (4, 'PIZZA MUSSARELA', 'UN', 0, 'N', 'S', 44)");
    // Waiter commission and cover value are what make the later TaxGarcon and TaxCouvert checks
    // find orders.
    a.exec("update cadparametros set ComissaoGarcon = 10, VlCovert = 7.5");
    a.exec("delete from cadmoeda");
    // Code 5, type PC, is left out of the money sum below.
    a.exec("insert into cadmoeda (codmoeda, moeda, tipo, txadministrativa) values (1, 'DINHEIRO', 'D', 0), "
           "(2, 'PIX', 'PX', 0), (3, 'CREDITO', 'CC', 0), (4, 'DEBITO', 'CD', 0), (5, 'CORTESIA', 'PC', 0)");
    // The session user is cleared and set as the cashier; user is a reference, so later uses see
    // these values.
    Session::current().user = {};
    Session::current().user.loginName = "CAIXA";
    Session::current().user.userCode = "1";
    const LoggedUser& user = Session::current().user;

    struct Open {
        EntryAccount account;
        Database* db;
    };
    std::vector<Open> accounts;
    const AccountKind kinds[] = {AccountKind::Table, AccountKind::Comanda, AccountKind::Counter};
    // Accounts alternate connections and cycle Table, Comanda, Counter; the number is 1 + i / 3,
    // so i = 0, 1, 2 all use number 1, each in a different kind. Product 1 gets quantity 1 to 3,
    // and even accounts also get product 2.
    for (int i = 0; i < 120; ++i) {
        Database& db = i % 2 ? *b : a;
        const AccountKind kind = kinds[i % 3];
        const EntryAccount acc = vbt::openForEntry(db, 1 + i / 3, kind, "3", "ZECA");
        std::vector<std::pair<QString, double>> lines{{"1", double(1 + i % 3)}};
        if (i % 2 == 0) lines.push_back({"2", 1});
        vbt::enterAndClose(db, acc, lines);
        // Indexes 2, 14, …, 110 give ten pizzas, matching the check for at least ten invoiced
        // pizza lines.
        if (i % 12 == 2) {
            // A pizza of two halves.
            ConsumptionEntry entry(db);
            const auto pizza = entry.savePizza(acc,
                                               {{3, 0.5, Money::fromCents(5000), Money::fromCents(2500)},
                                                {4, 0.5, Money::fromCents(4400), Money::fromCents(2200)}},
                                               5000 + i, "GRANDE", "O");
            entry.close(acc, pizza.lineKeys);
        }
        // Indexes 7, 19, …, 115 give ten combos.
        if (i % 12 == 7) {
            // A combo: two beers and a steak at the combo's prices.
            ConsumptionEntry entry(db);
            const auto combo =
                entry.saveCombo(acc,
                                {{1, Money::fromCents(200), Money::fromCents(800), false, {}},
                                 {2, Money::fromCents(100), Money::fromCents(2500), false, {}}},
                                1, 900000 + i, {}, "O");
            entry.close(acc, combo.lineKeys);
        }
        if (i % 6 == 0) {
            // A cover for two at some tables.
            EntryAccount covered = acc;
            covered.people = 2;
            ConsumptionEntry(db).addCover(covered);
        }
        accounts.push_back({acc, &db});
    }
    for (int i = 0; i < 120; ++i) {
        Database& db = *accounts[size_t(i)].db;
        const EntryAccount& acc = accounts[size_t(i)].account;
        // i = 0 matches both tests and loses only one line, since the i % 8 branch trims the list;
        // 17, 34, 51, 85, 102 and 119 lose every line.
        if (i % 8 == 0 || i % 17 == 0) {
            // A line cancelled; every line of some accounts.
            auto lines = AccountView(db).lines(acc.ref, "CODPROD");
            if (i % 8 == 0) lines.resize(1);
            ConsumptionEntry(db).cancelLines(acc, lines, false);
        }
        // Indexes 5, 15, …, 115 move their lines to the account three places on; the last target
        // is 118, inside the 120.
        if (i % 10 == 5) LineTransfer(db).moveLines(acc.ref, accounts[size_t(i + 3)].account.ref);
    }
    // Two pairs of comandas paid together: each second one goes onto the first.
    ComandaJoin(a).join({accounts[31].account.ref.number, accounts[37].account.ref.number});
    ComandaJoin(*b).join({accounts[70].account.ref.number, accounts[73].account.ref.number});
    // An advance of 5.00 on account 13, paid with the first method the settlement offers.
    Advances(*b, accounts[13].account.ref.order)
        .add({AccountSettlement(*b, accounts[13].account.ref.order, Money()).methods().front(),
              Money::fromCents(500), QDate::currentDate()},
             Money::fromCents(100000), user);

    for (int i = 0; i < 120; ++i) {
        // Payment goes through a different connection than the one that opened most accounts, so
        // both see each other's data.
        Database& db = i % 3 ? a : *b;
        if (i == 37 || i == 73) continue;
        const AccountRef ref = accounts[size_t(i)].account.ref;
        const Money total = OrderCharges(db, ref.order).due(ref).total();
        // Accounts emptied by cancellation or transfer have nothing due and are skipped.
        if (total.isZero()) continue;
        AccountSettlement s(db, ref.order, total);
        NewPayment pay;
        pay.firstDue = QDate::currentDate();
        // Order of tests decides ties: i = 0 and 99 take PC, i = 18 takes CC, i = 36 takes CC
        // before CD.
        const char* type = i % 11 == 0  ? "PC"
                           : i % 9 == 0 ? "CC"
                           : i % 4 == 0 ? "CD"
                           : i % 3 == 0 ? "PX"
                                        : "D";
        pay.method = method(s, type);
        if (i % 9 == 0) pay.instalments = 2;
        Money balance = s.totals().balance;
        // Every fifth account first pays one share of the balance by PX; the balance is re-read
        // before the main payment.
        if (i % 5 == 0) {
            NewPayment half = pay;
            half.method = method(s, "PX");
            half.amount = balance.share(2, 2);
            QCOMPARE(s.add(half, balance), AccountSettlement::AddResult::Added);
            balance = s.totals().balance;
        }
        if (i % 7 == 0) pay.discount = Money::fromCents(100);
        // The discount is taken off the amount paid, so balance still gets settled in full.
        pay.amount = balance - pay.discount;
        QCOMPARE(s.add(pay, balance), AccountSettlement::AddResult::Added);
        QCOMPARE(s.settle({ref, "1", 0, "1", "CAIXA", "1"}).outcome, AccountSettlement::Outcome::Settled);
    }
    deliveries(a, *b);
    for (const auto& [kind, cents] :
         {std::pair{CashMovementKind::Withdrawal, 12345}, std::pair{CashMovementKind::Supply, 20000},
          std::pair{CashMovementKind::Withdrawal, 5055}}) {
        CashMovement m;
        m.employee = 3;
        m.cashEmployee = 3;
        m.value = Money::fromCents(cents);
        m.note = "TROCO";
        // Supplies go through b, withdrawals through a: 200.00 in, 123.45 + 50.55 = 174.00 out,
        // leaving 26.00 in the drawer.
        CashMovements(kind == CashMovementKind::Supply ? *b : a, kind).save(m, user, "1");
    }

    // Every item sold is paid or cancelled.
    QCOMPARE(count(a, "r000002 where cancelado = 0 and ifnull(faturado, 0) = 0"), 0);
    // What the day was made of.
    QVERIFY(count(a, "pedido where vldesconto <> 0 and tipocomanda = 'M'") > 0);
    QVERIFY(count(a, "pedido where TaxGarcon > 0") > 50);
    QVERIFY(count(a, "contasreceber where parcela = '2'") > 0);
    QVERIFY(count(a, "contasreceber where moeda = 5") > 0);
    QVERIFY(count(a, "r000002 where cancelado = 1") > 10);
    QVERIFY(count(a, "r000002 where complemento like 'Transf.%'") > 0);
    QVERIFY(count(a, "adiantamento") == 1);
    QVERIFY(count(a, "pedido where TaxCouvert > 0") > 10);
    QVERIFY(count(a, "r000002 where codpizza > 0 and faturado = 1") >= 10);
    QVERIFY(count(a, "r000002 where combocontrol > 0 and faturado = 1") >= 10);
    QCOMPARE(count(a, "pedido where numped in (?, ?)",
                   {accounts[37].account.ref.order, accounts[73].account.ref.order}),
             0);
    const Money money =
        sumOf(a, "select sum(vlliq) from contasreceber where cxencerrado is null and moeda <> 5");
    const Money drawer =
        sumOf(a, "select sum(Valor) from cadabastecimento where DtEncerramentoCaixa is null") -
        sumOf(a, "select sum(Valor) from cadsangria where DtEncerramentoCaixa is null");
    const CashReport open = CashSummary(a).report(CashScope::open());
    QCOMPARE(open.receiptsTotal, money);
    QCOMPARE(open.total, money + drawer);
    // The panel read on the other connection must show the same total.
    QCOMPARE(CashSummary(*b).panel().total, open.total);
    QCOMPARE(open.ordersDelivery, 12);
    // Twelve delivered orders at the 6.00 fee give 7200 cents.
    QCOMPARE(open.deliveryFee, Money::fromCents(12 * 600));
    QCOMPARE(open.change, sumOf(a, "select sum(VlTroco) from pedido where tipocomanda = 'D' and faturado = 'S'"));

    // Closing runs on b while the reports read through a.
    QCOMPARE(CashClosing(*b).close(), CashClosing::Result::Closed);
    const CashReport closed = CashSummary(a).report(CashScope::day(QDate::currentDate()));
    QCOMPARE(closed.total, open.total);
    QCOMPARE(closed.receipts, open.receipts);
    QCOMPARE(closed.orderCount(), open.orderCount());
    // After closing, nothing is left in the open scope, neither in the report nor on the panel.
    QCOMPARE(CashSummary(a).report(CashScope::open()).total, Money());
    QCOMPARE(CashSummary(a).panel().total, Money());
}

QTEST_MAIN(TstCashDay)
#include "tst_cash_day.moc"
