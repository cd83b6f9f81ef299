// Times the statements the main screen runs all day against a small and a very large history, to
// show that their cost follows the open accounts and not the years of billed ones.
//
// Usage: veltro-bench [--rtt MS] [small-lines] [large-lines] [rounds]   (defaults 1000, 1000000 and 7)
//        veltro-bench --stations N [--seconds S] [small-lines] [large-lines]
// --rtt MS: afterwards, every path once more on the large history, straight and through a relay that
// delays each direction by MS/2, printed side by side.
// --stations N: only the large history, worked on by N workstations at once for S seconds (default
// 60) after one alone; see Stations.h.
// Each history has a database of its own and the two are timed in turns, small then large, once per
// round. A path's ratio is the median of its per-round ratios, so load from elsewhere that comes
// and goes during the run falls on both histories alike instead of on whichever was being timed.
// The runs are shared out among the rounds, so more rounds do not make the bench take longer.
// The server and credentials are found as the program finds them (sys.txt and conexao.ini beside
// the executable, then the fall-back folder). Both databases are created by the bench and dropped
// when it ends, also after an error or a Ctrl-C; only a killed bench leaves them behind.
#include "cash/core/AccountSettlement.h"
#include "cash/core/CashSummary.h"
#include "DelayRelay.h"
#include "delivery/core/DeliveryBoard.h"
#include "delivery/core/DeliveryOrder.h"
#include "foundation/core/AppConfig.h"
#include "foundation/core/SchemaUpgrade.h"
#include "foundation/core/Session.h"
#include "foundation/core/Tfrmmodulo.h"
#include "mainscreen/core/AccountReload.h"
#include "mainscreen/core/CounterOrders.h"
#include "mainscreen/core/TableMap.h"
#include "printing/core/Bill.h"
#include "service/core/AccountOpening.h"
#include "service/core/ComandaJoin.h"
#include "service/core/ComboSale.h"
#include "service/core/ConsumptionEntry.h"
#include "service/core/LineTransfer.h"
#include "service/core/OrderCharges.h"
#include "service/core/PizzaSale.h"
#include "Stations.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <stdexcept>
#include <vector>

using namespace vb;

namespace {

constexpr int kLinesPerAccount = 10;
constexpr int kOpenTables = 40;
constexpr int kOpenComandas = 30;
constexpr int kRows = 1000; // rows per INSERT
constexpr qint64 kHistoryBase = 1000000;
// One delivery customer per this many historic lines: 100,000 customers beside a million lines.
constexpr qint64 kLinesPerCustomer = 10;
// The customers start after the general consumer (1), who holds every historic order.
constexpr qint64 kFirstCustomer = 2;

// A customer's telephone as the screen's mask writes it, one number per customer.
QString phoneOf(qint64 customer)
{
    const QString digits = QStringLiteral("%1").arg(customer, 9, 10, QLatin1Char('0'));
    return QStringLiteral("(88)") + digits.left(5) + QLatin1Char('-') + digits.mid(5);
}

// Runs per measurement, set once from the number of rounds so that the whole bench takes about the
// same time however many rounds it is split into.
int warmUpRuns = 20;
int timedRuns = 201;

// A signal only asks the bench to stop: it stops at the next batch or run and drops its databases.
// A second one ends it at once.
volatile std::sig_atomic_t interrupted = 0;

void onSignal(int sig)
{
    interrupted = 1;
    std::signal(sig, SIG_DFL);
}

void stopIfInterrupted()
{
    if (interrupted) throw std::runtime_error("interrupted");
}

double median(std::vector<double> values)
{
    const size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + mid, values.end());
    if (values.size() % 2) return values[mid];
    return (values[mid] + *std::max_element(values.begin(), values.begin() + mid)) / 2;
}

void insertRows(Database& db, const QString& head, const std::vector<QString>& rows)
{
    for (size_t i = 0; i < rows.size(); i += kRows) {
        stopIfInterrupted();
        QString sql = head;
        for (size_t j = i; j < std::min(rows.size(), i + kRows); ++j) {
            if (j > i) sql += QLatin1Char(',');
            sql += rows[j];
        }
        db.exec(sql);
    }
}

// Accounts [first, first + count) with their orders, lines and order lines, every id derived
// from the account's index so no key has to be read back.
void seedAccounts(Database& db, qint64 first, qint64 count, bool billed)
{
    std::vector<QString> accounts, orders, lines, items, receipts;
    for (qint64 a = first; a < first + count; ++a) {
        QString type;
        qint64 number;
        if (billed) {
            type = a % 4 == 0 ? QStringLiteral("C") : QStringLiteral("M");
            number = type == QLatin1String("M") ? 1 + a % 165 : 1 + a % 400;
        } else {
            const qint64 k = a - first;
            type = k < kOpenTables ? QStringLiteral("M") : QStringLiteral("C");
            number = k < kOpenTables ? 1 + k * 4 % 165 : 1 + (k - kOpenTables);
        }
        const QString fat = billed ? QStringLiteral("1") : QStringLiteral("0");
        // Billed before the month of cash work both histories share, and closed on the day it was paid.
        const QString day = billed
                                ? QStringLiteral("date_sub(current_date, interval %1 day)").arg(40 + a % 1500)
                                : QStringLiteral("current_date");
        accounts.push_back(QStringLiteral("(%1,%2,%3,subtime(current_time,sec_to_time(%4)),3,'%5',%1,%6)")
                               .arg(a)
                               .arg(number)
                               .arg(day)
                               .arg(a % 3600)
                               .arg(type, fat));
        orders.push_back(QStringLiteral("(%1,%2,current_time,3,1,'I','S','%3',%4,'%5',%1,%6,%7,%8)")
                             .arg(a)
                             .arg(day)
                             .arg(billed ? QStringLiteral("F") : QStringLiteral("I"))
                             .arg(number)
                             .arg(type)
                             .arg(billed ? QStringLiteral("'S'") : QStringLiteral("'N'"))
                             .arg(billed ? 100.0 : 0.0)
                             .arg(billed ? day : QStringLiteral("null")));
        if (billed)
            receipts.push_back(
                QStringLiteral("(%1,%1,1,1,100,0,100,%2,'S',%2,1,'1',1,'CAIXA',1,'F',1,%2)").arg(a).arg(day));
        for (int l = 0; l < kLinesPerAccount; ++l) {
            const qint64 line = a * kLinesPerAccount + l;
            const int product = 1 + int(line % 20);
            const double price = 5.0 + product;
            lines.push_back(QStringLiteral("(%1,%2,%3,2,%4,%5,'%6',%7,%7,%8,'N')")
                                .arg(line)
                                .arg(price * 2)
                                .arg(product)
                                .arg(price)
                                .arg(number)
                                .arg(type)
                                .arg(a)
                                .arg(fat));
            items.push_back(QStringLiteral("(%1,%2,%3,%4,2,%5,%6,1,'S',%7,'%8')")
                                .arg(line)
                                .arg(a)
                                .arg(product)
                                .arg(number)
                                .arg(price)
                                .arg(price * 2)
                                .arg(line)
                                .arg(type));
        }
    }
    insertRows(
        db,
        QStringLiteral(
            "insert into r000001 (controle,codigo,data,hora,cod_funcionario,Tipo,NumPed,faturado) values "),
        accounts);
    insertRows(
        db,
        QStringLiteral(
            "insert into pedido (numped,dtpedido,hrpedido,codfunc,codcli,tipopedido,Estatistica,status,"
            "mesa,tipocomanda,controle,faturado,vltotal,dtfatura) values "),
        orders);
    insertRows(
        db,
        QStringLiteral("insert into contasreceber (numped,NumPedOrig,codcli,parcela,vltotal,vldesc,vlliq,"
                       "dtfaturamento,acertado,dtvencimento,moeda,moedaorig,codusur,nomeusur,codcaixa,"
                       "tipo,codfilial,cxencerrado) values "),
        receipts);
    insertRows(
        db,
        QStringLiteral(
            "insert into r000002 (codigo,total,cod_produto,qtde,unitario,cod_mesa,tipo,controle,numped,"
            "faturado,Novo) values "),
        lines);
    insertRows(db,
               QStringLiteral(
                   "insert into pedidoitens (coditem,numped,codprod,mesa,qt,punit,vlliq,codcli,Estatistica,"
                   "PkR000002,TipoMesa) values "),
               items);
}

// The same month of cash work on both histories: per day of the last thirty, orders of every kind
// paid in cash, by card and partly on the house, closed that day with a withdrawal and a supply;
// today's, still in the open cash.
void seedCashMonth(Database& db)
{
    db.exec(QStringLiteral("insert into cadmoeda (codmoeda, moeda, tipo) values (2, 'CARTAO', 'CC'), "
                           "(3, 'CORTESIA', 'PC')"));
    constexpr qint64 kFirst = 900000;
    constexpr int kPerDay = 25;
    std::vector<QString> orders, receipts, movements;
    static const char* const types[] = {"M", "C", "B", "D", "A"};
    for (int d = 0; d <= 30; ++d) {
        const QString day = QStringLiteral("date_sub(current_date, interval %1 day)").arg(d);
        const QString closed = d == 0 ? QStringLiteral("null") : day;
        for (int i = 0; i < kPerDay; ++i) {
            const qint64 numped = kFirst + d * kPerDay + i;
            orders.push_back(QStringLiteral("(%1,%2,'%3',50,5,2,1,56,4,%4)")
                                 .arg(numped)
                                 .arg(day)
                                 .arg(QLatin1String(types[i % 5]))
                                 .arg(closed));
            receipts.push_back(
                QStringLiteral("(%1,%2,40,%3,%4)").arg(numped).arg(1 + i % 2).arg(day).arg(closed));
            receipts.push_back(QStringLiteral("(%1,3,16,%2,%3)").arg(numped).arg(day).arg(closed));
        }
        movements.push_back(QStringLiteral("(%1,%2)").arg(10 + d).arg(closed));
    }
    insertRows(db,
               QStringLiteral("insert into pedido (numped,dtpedido,tipocomanda,vltotal,TaxGarcon,TaxCouvert,"
                              "vldesconto,vlliquido,VlTroco,cxencerrado) values "),
               orders);
    insertRows(
        db,
        QStringLiteral("insert into contasreceber (numped,moeda,vlliq,dtfaturamento,cxencerrado) values "),
        receipts);
    insertRows(db, QStringLiteral("insert into cadsangria (Valor,DtEncerramentoCaixa) values "), movements);
    insertRows(db, QStringLiteral("insert into cadabastecimento (Valor,DtEncerramentoCaixa) values "),
               movements);
}

// Bulk loading is much faster with the secondary indexes rebuilt once at the end, and without the
// triggers: the history is written as it was billed long ago.
void bulkLoad(Database& db, const std::function<void()>& load)
{
    static const char* const tables[] = {"r000001", "r000002", "pedido", "pedidoitens", "contasreceber"};
    for (const auto& trigger : SchemaUpgrade::triggers())
        db.exec(QStringLiteral("drop trigger if exists `%1`").arg(trigger.name));
    for (const char* t : tables)
        db.exec(QStringLiteral("alter table %1 disable keys").arg(QLatin1String(t)));
    load();
    for (const char* t : tables)
        db.exec(QStringLiteral("alter table %1 enable keys").arg(QLatin1String(t)));
    for (const char* t : tables)
        db.exec(QStringLiteral("analyze table %1").arg(QLatin1String(t)));
    for (const auto& trigger : SchemaUpgrade::triggers())
        db.exec(trigger.createStatement);
}

// What one run of each path costs in trips to the server (texts sent, each waiting for its answer)
// and in statements the server ran (several may travel in one text); the same on both histories,
// so counted once.
struct Cost {
    quint64 roundTrips = 0;
    qint64 serverStatements = 0;
};
std::map<QString, Cost> statementCounts;

qint64 questions(Database& db)
{
    return db.first(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"))->integer(QStringLiteral("Value"));
}

// Counts one run of `run` under `path` (the first time it is asked), then `after` puts back what the
// run changed.
void countStatements(Database& db, const QString& path, const std::function<void()>& run,
                     const std::function<void()>& after = {})
{
    if (statementCounts.count(path) == 0) {
        const qint64 before = questions(db);
        const quint64 tripsBefore = Database::roundTrips();
        run();
        const quint64 trips = Database::roundTrips() - tripsBefore;
        // The second SHOW counts itself.
        statementCounts[path] = {trips, questions(db) - before - 1};
        if (after) after();
    }
}

QString costText(const QString& path)
{
    const auto cost = statementCounts.find(path);
    if (cost == statementCounts.end()) return QString();
    return QStringLiteral(" statements=%1 server_statements=%2")
        .arg(cost->second.roundTrips)
        .arg(cost->second.serverStatements);
}

// `after` runs untimed after each run, to put things back as they were.
double medianMs(const std::function<void()>& run, const std::function<void()>& after = {})
{
    for (int i = 0; i < warmUpRuns; ++i) {
        run();
        if (after) after();
    }
    std::vector<double> samples;
    QElapsedTimer timer;
    for (int i = 0; i < timedRuns; ++i) {
        stopIfInterrupted();
        timer.start();
        run();
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (after) after();
    }
    return median(std::move(samples));
}

// Runs once per round on each database, so what its paths write must leave every round meeting
// the data the first one met:
// - the map, colouring, look-up and counter paths only read;
// - the reload rewrites the order lines' order number and the order's totals from the account's
//   ten lines, the same values every time;
// - the saved line is deleted after each run and its trigger takes the order line and the print
//   ticket written with it; what stays, the account's last-order time and the order's charges, is
//   written again the same way by every round's save and recomputed by its reload;
// - the transfer's two lines are moved back after each run, and both orders are recomputed from
//   the same lines every time;
// - the two comandas joined are removed after each run, lines, order lines, header and order, and
//   made again as they were;
// - the settlement is reopened after each run, its receipt deleted and its payment parts discarded;
//   with no waiter's percentage in the parameters it writes no service line.
// What does grow, the auto-increment keys and the gaps the deletes leave in the MyISAM files, grows
// by the same runs on both databases in every round, so it cannot favour one side.

std::map<QString, double> measure(Database& db)
{
    Session& session = Session::current();
    const qint64 table = 1;
    const auto open = AccountOpening(db).findOpen(table, AccountKind::Table);
    const AccountRef tableOne{AccountKind::Table, table, open ? open->ref.order : 0};
    std::map<QString, double> out;
    const auto refresh = [&db] { TableMap(db).refresh(); };
    countStatements(db, QStringLiteral("refresh"), refresh);
    out[QStringLiteral("refresh")] = medianMs(refresh);
    out[QStringLiteral("initial_colouring")] = medianMs([&db] { TableMap(db).initialColouring(); });
    const auto reload = [&] { AccountReload(db).readAndRecompute(tableOne, session.searchFieldName); };
    countStatements(db, QStringLiteral("reload"), reload);
    out[QStringLiteral("reload")] = medianMs(reload);
    out[QStringLiteral("open_lookup")] =
        medianMs([&db] { AccountOpening(db).findOpen(table, AccountKind::Table); });

    // A free table opened as its button opens it: looked up, then opened for the waiter chosen.
    // The opening's hold lasts until the entry closes and is let go outside the timing; the empty
    // account is removed again, so every run opens the same free table.
    {
        constexpr qint64 freeTable = 150;
        AccountOpening::Opened opened;
        const auto openTable = [&] {
            AccountOpening opening(db);
            if (opening.findOpen(freeTable, AccountKind::Table))
                throw std::runtime_error("open_table found its table open");
            opened = opening.openForWaiter(freeTable, AccountKind::Table, QStringLiteral("3"),
                                           QString::number(freeTable));
        };
        const auto remove = [&] {
            opened.hold.reset();
            if (!AccountOpening(db).removeIfEmpty({AccountKind::Table, freeTable, opened.order}))
                throw std::runtime_error("open_table could not remove its account");
        };
        countStatements(db, QStringLiteral("open_table"), openTable, remove);
        out[QStringLiteral("open_table")] = medianMs(openTable, remove);
    }

    // One line saved on a table that already has ten, as the consumption entry saves it; the line
    // is taken away again outside the timing so every save meets the same table.
    EntryAccount account;
    account.ref = tableOne;
    account.waiterCode = QStringLiteral("3");
    account.waiterLabel = QStringLiteral("ZECA");
    account.shown = true;
    ConsumptionEntry entry(db);
    const SaleProduct beer = *entry.loadByCode(QStringLiteral("7"), QStringLiteral("CODPROD"));
    qint64 saved = 0;
    out[QStringLiteral("line_save")] =
        medianMs([&] { saved = entry.saveLine(account, beer, 2, QString(), QStringLiteral("O"))->lineKey; },
                 [&] { db.exec(QStringLiteral("delete from r000002 where codigo = ?"), {saved}); });

    countStatements(
        db, QStringLiteral("line_save"),
        [&] { saved = entry.saveLine(account, beer, 2, QString(), QStringLiteral("O"))->lineKey; },
        [&] { db.exec(QStringLiteral("delete from r000002 where codigo = ?"), {saved}); });

    // The entry closed after one line: its ticket released to the kitchen and the line confirmed.
    // The line is saved before and taken away after, outside the timing.
    {
        const auto close = [&] { entry.close(account, {saved}); };
        const auto before = [&] {
            saved = entry.saveLine(account, beer, 2, QString(), QStringLiteral("O"))->lineKey;
        };
        const auto takeBack = [&] {
            db.exec(QStringLiteral("delete from r000002 where codigo = ?"), {saved});
            before();
        };
        before();
        countStatements(db, QStringLiteral("entry_close"), close, takeBack);
        out[QStringLiteral("entry_close")] = medianMs(close, takeBack);
        db.exec(QStringLiteral("delete from r000002 where codigo = ?"), {saved});
    }

    // The bill printed from the panel: the order brought up to date, the print settings read and the
    // bill composed (what reaches the printer is not waited on).
    {
        const auto bill = [&] {
            Bill(db).prepare(tableOne.order);
            PrintSettings settings;
            Bill(db).compose({tableOne, QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("CODPROD")},
                             settings, QDateTime::currentDateTime());
            settings.applyTo(session);
        };
        countStatements(db, QStringLiteral("bill"), bill);
        out[QStringLiteral("bill")] = medianMs(bill);
    }

    // A pizza of two flavours written when its window closes, on the same table; its flavours are
    // recorded again and its lines taken away outside the timing (the trigger takes their order
    // lines and tickets), so every save meets the same table.
    {
        PizzaSale pizza(db, tableOne, QStringLiteral("CODPROD"));
        const PizzaProduct calabresa = *pizza.pizza(QStringLiteral("21"));
        const PizzaProduct mussarela = *pizza.pizza(QStringLiteral("22"));
        auto compose = [&] {
            pizza.record(calabresa, 2, 2);
            pizza.record(mussarela, 2, 2);
        };
        std::vector<qint64> lines;
        auto save = [&] { lines = pizza.save(account, 2, QStringLiteral("O")).lineKeys; };
        auto takeBack = [&] {
            for (qint64 line : lines)
                db.exec(QStringLiteral("delete from r000002 where codigo = ?"), {line});
            compose();
        };
        compose();
        countStatements(db, QStringLiteral("pizza_save"), save, takeBack);
        out[QStringLiteral("pizza_save")] = medianMs(save, takeBack);
        db.exec(QStringLiteral("delete from r00002aux"));
    }
    // A combo of two fixed items and a step answered with a pizza, written together on the same
    // table; its lines are taken away outside the timing, so every sale meets the same table.
    {
        ComboSale combo(db);
        std::vector<ComboSale::Item> chosen;
        for (ComboSale::Item item : combo.items(1)) {
            if (item.step) {
                ComboSale::Item answer = combo.offered(1, item.id).front();
                answer.quantity = item.quantity;
                answer.unitPrice = item.unitPrice;
                item = answer;
            }
            chosen.push_back(item);
        }
        std::vector<qint64> lines;
        auto sell = [&] {
            lines = combo.sell(account, 1, chosen, 1, QString(), QStringLiteral("O")).saved.lineKeys;
        };
        auto takeBack = [&] {
            for (qint64 line : lines)
                db.exec(QStringLiteral("delete from r000002 where codigo = ?"), {line});
        };
        countStatements(db, QStringLiteral("combo_sale"), sell, takeBack);
        out[QStringLiteral("combo_sale")] = medianMs(sell, takeBack);
    }
    // The delivery tabs' lists, as each refresh reads them.
    {
        auto read = [&db] {
            DeliveryBoard board(db);
            if (board.orders().size() < 3) throw std::runtime_error("delivery_board lost an order");
            board.appOrders();
            board.runs(0);
            board.openBatches();
        };
        countStatements(db, QStringLiteral("delivery_board"), read);
        out[QStringLiteral("delivery_board")] = medianMs(read);
    }
    // A customer found by the telephone typed, with the history the screen shows beside her.
    {
        DeliveryOrder delivery(db);
        const QString phone = phoneOf(kFirstCustomer + 57);
        auto find = [&] {
            const auto customer = delivery.customerByPhone(phone);
            if (!customer) throw std::runtime_error("customer_by_phone found nobody");
            delivery.history(customer->code);
        };
        countStatements(db, QStringLiteral("customer_by_phone"), find);
        out[QStringLiteral("customer_by_phone")] = medianMs(find);
    }
    // A delivery order of two lines saved with its customer, as printing and closing save them; the
    // same values every run, so every save meets the same order.
    {
        DeliveryOrder delivery(db);
        // measure() runs once per round on each database: each keeps the order its first round made.
        static std::map<QString, AccountRef> orders;
        AccountRef& order = orders[db.databaseName()];
        if (order.order == 0) {
            order = delivery.start(AccountKind::Delivery, kFirstCustomer + 57, QStringLiteral("3"),
                                   QStringLiteral("1"), QStringLiteral("CAIXA"));
            EntryAccount d;
            d.ref = order;
            d.waiterCode = QStringLiteral("3");
            d.waiterLabel = QStringLiteral("DELIVERY");
            d.service = false;
            for (int i = 0; i < 2; ++i)
                entry.saveLine(d, beer, 1, QString(), QStringLiteral("O"));
        }
        DeliveryCustomer customer = *delivery.customer(kFirstCustomer + 57);
        DeliveryTerms terms;
        terms.customer = customer.code;
        terms.fee = 1;
        terms.payment = 1;
        terms.changeFor = Money::fromCents(10000);
        auto save = [&] {
            delivery.saveCustomer(customer);
            delivery.apply(order, terms);
        };
        countStatements(db, QStringLiteral("delivery_save"), save);
        out[QStringLiteral("delivery_save")] = medianMs(save);
    }
    // Two comandas of two lines each joined into the first, numbers the history has billed many
    // times; both are made again after each run, so every run joins the same.
    const auto comandaOfTwo = [&](qint64 number) {
        EntryAccount c;
        c.ref = {AccountKind::Comanda, number,
                 AccountOpening(db)
                     .findOrCreate(number, AccountKind::Comanda, QStringLiteral("3"), QString::number(number))
                     .order};
        c.waiterCode = QStringLiteral("3");
        c.waiterLabel = QStringLiteral("ZECA");
        for (int i = 0; i < 2; ++i)
            entry.saveLine(c, beer, 1, QString(), QStringLiteral("N"));
        return c.ref;
    };
    AccountRef joined = comandaOfTwo(301);
    comandaOfTwo(302);
    const auto remake = [&] {
        db.exec(QStringLiteral("delete from r000002 where controle = ?; "
                               "delete from pedidoitens where numped = ?; "
                               "delete r000001, pedido from r000001 join "
                               "pedido on pedido.numped = r000001.NumPed "
                               "where r000001.NumPed = ?"),
                {joined.order, joined.order, joined.order});
        joined = comandaOfTwo(301);
        comandaOfTwo(302);
    };
    const auto join = [&] { ComandaJoin(db).join({301, 302}); };
    countStatements(db, QStringLiteral("join"), join, remake);
    out[QStringLiteral("join")] = medianMs(join, remake);

    // The counter tab's list, every five seconds on each workstation that shows it.
    const auto counter = [&db] { CounterOrders(db).open(); };
    countStatements(db, QStringLiteral("counter_orders"), counter);
    out[QStringLiteral("counter_orders")] = medianMs(counter);

    // Two lines of table 1 moved to table 5, as the account view moves the lines ticked; moved back
    // outside the timing, so every run meets the same two tables.
    const auto five = AccountOpening(db).findOpen(5, AccountKind::Table);
    const AccountRef tableFive{AccountKind::Table, 5, five ? five->ref.order : 0};
    const std::vector<qint64> two = {tableOne.order * kLinesPerAccount,
                                     tableOne.order * kLinesPerAccount + 1};
    const auto transfer = [&] { LineTransfer(db).moveLines(tableOne, tableFive, two); };
    const auto moveBack = [&] { LineTransfer(db).moveLines(tableFive, tableOne, two); };
    countStatements(db, QStringLiteral("transfer"), transfer, moveBack);
    out[QStringLiteral("transfer")] = medianMs(transfer, moveBack);

    // The summary page of the open cash: its panel, its report and today's orders; and the cash
    // report of the last month's closings. They only read.
    const auto summary = [&db] {
        CashSummary cash(db);
        cash.panel();
        cash.report(CashScope::open());
        cash.periodOrders(QDate::currentDate(), QDate::currentDate(), false);
    };
    countStatements(db, QStringLiteral("cash_summary"), summary);
    out[QStringLiteral("cash_summary")] = medianMs(summary);
    const auto month = [&db] {
        CashSummary(db).report(CashScope::period(QDate::currentDate().addDays(-30), QDate::currentDate()));
    };
    countStatements(db, QStringLiteral("month_report"), month);
    out[QStringLiteral("month_report")] = medianMs(month);

    // A table paid in cash and released; put back open afterwards so every run settles the same. It
    // is paid what it owes as the panel reads it, or the settlement would refuse it as changed.
    const qint64 numped = tableOne.order;
    const Money total = OrderCharges(db, numped).due(tableOne).total();
    const SettlementClosing closing{
        tableOne, QStringLiteral("1"), 0, QStringLiteral("1"), QStringLiteral("CAIXA"), QStringLiteral("1")};
    // The settlement as its confirmation runs it; the payment is typed before, outside the timing.
    std::unique_ptr<AccountSettlement> settlement;
    const auto typePayment = [&] {
        settlement = std::make_unique<AccountSettlement>(db, numped, total);
        NewPayment cash;
        cash.method = settlement->methods().front();
        cash.amount = settlement->totals().balance;
        cash.firstDue = QDate::currentDate();
        settlement->add(cash, cash.amount);
    };
    const auto settle = [&] {
        if (settlement->settle(closing).outcome != AccountSettlement::Outcome::Settled)
            throw std::runtime_error("settle did not settle");
    };
    const auto reopen = [&] {
        settlement->discardParts();
        db.exec(QStringLiteral("delete from contasreceber where numped = ?"), {numped});
        db.exec(QStringLiteral("update r000001 set faturado = 0 where numped = ?"), {numped});
        // By the order number the lines carry in `controle`, which is indexed: a scan of the
        // whole history here would push the timed statements' pages out of the caches.
        db.exec(QStringLiteral("update r000002 set faturado = 0 where controle = ?"), {numped});
        db.exec(QStringLiteral("update pedido set faturado = 'N', dtfatura = null, vlliquido = ? where "
                               "numped = ?"),
                {total.toSql(), numped});
    };
    const auto reopenAndType = [&] {
        reopen();
        typePayment();
    };
    typePayment();
    countStatements(db, QStringLiteral("settle"), settle, reopenAndType);
    out[QStringLiteral("settle")] = medianMs(settle, reopenAndType);
    settlement->discardParts();
    return out;
}

// Drops the databases the bench created, however main() is left short of the process being killed.
class DropOnExit {
public:
    explicit DropOnExit(Database& server)
        : m_server(server)
    {}
    DropOnExit(const DropOnExit&) = delete;
    DropOnExit& operator=(const DropOnExit&) = delete;
    ~DropOnExit()
    {
        for (const QString& name : m_names)
            m_server.execIgnoringError(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
    }
    // Only a database this run created: the name of one left by another run is never dropped.
    void add(const QString& name) { m_names << name; }

private:
    Database& m_server;
    QStringList m_names;
};

// Creates database `name` with the schema, the open accounts and `historyLines` billed lines, and
// connects `db` to it.
// Delivery and app orders settled long ago, five to a courier's run, beside the same few of today
// on both databases: two waiting, one with its courier, two app orders.
void seedDeliveries(Database& db, qint64 settled)
{
    constexpr qint64 first = 500000000;
    std::vector<QString> orders, batches;
    // Settled ones are older than the month the cash paths read, and made out to customers the
    // telephone path does not look up.
    auto order = [&](qint64 n, const char* type, const char* status, qint64 batch, bool paid) {
        const QString day = paid
                                ? QStringLiteral("date_sub(current_date, interval %1 day)").arg(40 + n % 1500)
                                : QStringLiteral("current_date");
        orders.push_back(QStringLiteral("(%1,%2,'%3','%4','S',%5,%6,%7,%8,now(),current_time,%9,40,6)")
                             .arg(first + n)
                             .arg(first + n)
                             .arg(QLatin1String(type), QLatin1String(status))
                             .arg(paid ? kFirstCustomer + 60 + n % 40 : kFirstCustomer + n % 5)
                             .arg(batch)
                             .arg(paid ? day : QStringLiteral("null"), day)
                             .arg(type[0] == 'A' ? first + n : 0));
    };
    for (qint64 n = 0; n < settled; ++n) {
        order(n, n % 4 == 0 ? "A" : "D", "F", 1 + n / 5, true);
        if (n % 5 == 0)
            batches.push_back(QStringLiteral("(%1,'ENTREGA %1',3,date_sub(current_date, interval %2 day),"
                                             "current_time,'%3',date_sub(current_date, interval %2 day))")
                                  .arg(1 + n / 5)
                                  .arg(40 + n % 1500)
                                  .arg(n % 4 == 0 ? QStringLiteral("A") : QStringLiteral("D")));
    }
    const qint64 run = 1 + settled / 5 + 1;
    order(settled, "D", "A", 0, false);
    order(settled + 1, "D", "I", 0, false);
    order(settled + 2, "D", "S", run, false);
    order(settled + 3, "A", "A", 0, false);
    order(settled + 4, "A", "A", 0, false);
    batches.push_back(QStringLiteral("(%1,'ENTREGA %1',3,current_date,current_time,'D',null)").arg(run));
    insertRows(
        db,
        QStringLiteral(
            "insert into pedido (numped,mesa,tipocomanda,status,Estatistica,codcli,lote,dtfatura,dtpedido,"
            "HrPed,hrpedido,IdAPP,vlliquido,TaxEntrega) values "),
        orders);
    insertRows(db,
               QStringLiteral("insert into cadlote (codlote,lote,codmotorista,dtaberto,hraberto,tipocomanda,"
                              "dtprestacaodecontas) values "),
               batches);
    db.exec(QStringLiteral("analyze table pedido, cadlote"));
}

void createSeeded(Database& server, const Credentials& credentials, DropOnExit& dropped, Database& db,
                  const QString& name, qint64 historyLines)
{
    server.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(name));
    dropped.add(name);
    const auto pointAt = [&](Database& d) {
        d.setServer(server.server());
        d.setPort(credentials.port);
        d.setUserName(credentials.user);
        d.setTls(credentials.tls);
        d.setPassword(server.handle().password());
        d.setDatabaseName(name);
    };
    {
        QFile schema(QStringLiteral(VB_SOURCE_DIR "/schema/01_tables.sql"));
        if (!schema.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("schema/01_tables.sql"), QStringLiteral("0"));
        Database loader(QStringLiteral("bench-loader"));
        pointAt(loader);
        loader.connect();
        loader.exec(QString::fromUtf8(schema.readAll()));
    }
    pointAt(db);
    db.connect();
    SchemaUpgrade(db).createSchema();
    // As the next start would: the connect's own upgrade adds the columns of the tables the first
    // connect found missing, and the indexes that name them can then be built.
    db.disconnect();
    db.connect();
    SchemaUpgrade(db).rebuildOnShow();
    QStringList products;
    for (int p = 1; p <= 20; ++p)
        products << QStringLiteral("(%1,'PRODUTO %1','UN','N',%2,'N','N',0,0,0,0)").arg(p).arg(5 + p);
    products << QStringLiteral("(21,'PIZZA CALABRESA','UN','N',0,'N','S',30,40,50,60)")
             << QStringLiteral("(22,'PIZZA MUSSARELA','UN','N',0,'N','S',28,36.9,46.9,56.9)");
    db.exec(QStringLiteral("insert into cadprod (codprod, descricao, und, revenda, punit, excluido, pizza, "
                           "punitp, punitm, punitg, punitgg) values ") +
            products.join(QLatin1Char(',')));
    db.exec(QStringLiteral("insert into cadfunc (codfunc, nome, Apelido, recebecomissao, ativo) values "
                           "(3, 'ZECA', 'ZECA', 'S', 'S')"));
    db.exec(QStringLiteral("insert into cadCombo (CodCombo, Descricao, Ativo) values (1, 'COMBO', 'S')"));
    db.exec(QStringLiteral("insert into cadcomboitens (codcombo, codprod, qt, preco) values (1, 1, 2, 5), "
                           "(1, 2, 1, 4)"));
    db.exec(QStringLiteral("insert into cadpassos (id, codcombo, Descricao, qtmin, qtmax, Preco) values "
                           "(1, 1, 'PIZZA', 1, 1, 30)"));
    db.exec(
        QStringLiteral("insert into cadpassositens (idPassos, codprod, tamanho) values (1, 21, 'GRANDE')"));
    db.exec(QStringLiteral("insert into cadmoeda (codmoeda, moeda, tipo, txadministrativa) values "
                           "(1, 'DINHEIRO', 'D', 0)"));
    db.exec(QStringLiteral("insert into cadtaxaentrega (codtaxa, descricao, valor, VlEntregador) values "
                           "(1, 'CENTRO', 6, 3)"));

    QElapsedTimer seeding;
    seeding.start();
    bulkLoad(db, [&] {
        seedAccounts(db, 1, kOpenTables + kOpenComandas, false);
        seedAccounts(db, kHistoryBase, historyLines / kLinesPerAccount, true);
        seedCashMonth(db);
    });
    {
        std::vector<QString> customers;
        const qint64 count = std::max<qint64>(historyLines / kLinesPerCustomer, 100);
        for (qint64 c = kFirstCustomer; c < kFirstCustomer + count; ++c)
            customers.push_back(
                QStringLiteral("(%1,'CLIENTE %1','RUA %2','%3','BAIRRO %4','CRATO','CE','%5',%6)")
                    .arg(c)
                    .arg(c % 500)
                    .arg(c % 900)
                    .arg(c % 60)
                    .arg(phoneOf(c))
                    .arg(c % 3 == 0 ? QStringLiteral("'") + phoneOf(c + 500000000) + QLatin1Char('\'')
                                    : QStringLiteral("null")));
        db.exec(QStringLiteral("alter table cadcliente disable keys"));
        insertRows(
            db,
            QStringLiteral("insert into cadcliente (codcli, cliente, endereco, numero, bairro, cidade, uf,"
                           " tel1, tel2) values "),
            customers);
        db.exec(QStringLiteral("alter table cadcliente enable keys"));
        db.exec(QStringLiteral("analyze table cadcliente"));
    }
    seedDeliveries(db, std::max<qint64>(historyLines / kLinesPerAccount / 10, 10));
    std::fprintf(stderr, "seeded %s with %lld historic lines in %.1f s\n", qPrintable(name), historyLines,
                 seeding.elapsed() / 1000.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int rttMs = 0, stations = 0, seconds = 60;
    const auto option = [&args](const QString& name, int& value) {
        const qsizetype at = args.indexOf(name);
        if (at < 0) return true;
        bool ok = at + 1 < args.size();
        if (ok) value = args.at(at + 1).toInt(&ok);
        args.remove(at, std::min<qsizetype>(2, args.size() - at));
        return ok && value > 0;
    };
    const bool optionsOk = option(QStringLiteral("--rtt"), rttMs) &&
                           option(QStringLiteral("--stations"), stations) &&
                           option(QStringLiteral("--seconds"), seconds);
    const qint64 smallLines = args.size() > 0 ? args.at(0).toLongLong() : 1000;
    const qint64 largeLines = args.size() > 1 ? args.at(1).toLongLong() : 1000000;
    const int rounds = args.size() > 2 ? args.at(2).toInt() : 7;
    if (rounds < 1 || !optionsOk) {
        std::fprintf(stderr,
                     "usage: veltro-bench [--rtt MS] [small-lines] [large-lines] [rounds]\n"
                     "       veltro-bench --stations N [--seconds S] [--rtt MS] [small-lines] [large-lines]\n"
                     "rounds at least 1; MS, N and S above 0\n");
        return 2;
    }
    // About 20 warm-up and 201 timed runs per path and history over the whole bench, as one long
    // measurement had; an odd count keeps each median a real sample.
    timedRuns = std::max(5, 201 / rounds) | 1;
    warmUpRuns = std::max(3, (20 + rounds - 1) / rounds);

    const ConfigLocations where = ConfigLocations::forApplication();
    const auto sys = where.find(QStringLiteral("sys.txt"));
    if (!sys) {
        std::fprintf(stderr, "Não existe o arquivo de configuração do sistema (sys.txt)\n");
        return 1;
    }
    const Credentials credentials = Credentials::load(where);
    const QString name = QStringLiteral("veltro_bench_%1").arg(QCoreApplication::applicationPid());

    Database server(QStringLiteral("bench-server"));
    server.setServer(readFirstLine(*sys));
    server.setPort(credentials.port);
    server.setUserName(credentials.user);
    server.setTls(credentials.tls);
    server.setDatabaseName(QString());
    try {
        server.setPassword(credentials.firstPassword);
        server.connect();
    } catch (const DbError&) {
        server.setPassword(credentials.secondPassword);
        server.connect();
    }

    // Declared before the connections below, so it drops the databases after they are closed.
    DropOnExit dropped(server);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP})
        std::signal(sig, onSignal);
    int rc = 0;
    try {
        Tfrmmodulo smallModulo(QStringLiteral("bench-small"));
        Tfrmmodulo largeModulo(QStringLiteral("bench-large"));
        Database& smallDb = smallModulo.Conexao();
        Database& largeDb = largeModulo.Conexao();
        if (stations > 0) {
            // Only the large history: the crowd is measured where history would hurt most.
            createSeeded(server, credentials, dropped, largeDb, name + QStringLiteral("_large"), largeLines);
            largeDb.disconnect();
            if (rttMs <= 0) return runStations(largeDb, stations, seconds) ? 0 : 1;
            // Every station, and the one alone it is compared with, over the same Wi-Fi.
            DelayRelay relay(largeDb.server(), largeDb.port(), rttMs);
            Database far(QStringLiteral("bench-far"));
            far.useSettingsOf(largeDb);
            far.setServer(QStringLiteral("127.0.0.1"));
            far.setPort(relay.port());
            return runStations(far, stations, seconds, rttMs) ? 0 : 1;
        }
        createSeeded(server, credentials, dropped, smallDb, name + QStringLiteral("_small"), smallLines);
        createSeeded(server, credentials, dropped, largeDb, name + QStringLiteral("_large"), largeLines);

        // Per path, one entry per round.
        std::map<QString, std::vector<double>> smallMs, largeMs, ratios;
        for (int round = 1; round <= rounds; ++round) {
            QElapsedTimer took;
            took.start();
            const auto small = measure(smallDb);
            const auto large = measure(largeDb);
            QString shown;
            for (const auto& [path, ms] : small) {
                const double ratio = large.at(path) / ms;
                smallMs[path].push_back(ms);
                largeMs[path].push_back(large.at(path));
                ratios[path].push_back(ratio);
                shown += QStringLiteral(" %1=%2").arg(path).arg(ratio, 0, 'f', 2);
            }
            std::fprintf(stderr, "round %d/%d in %.1f s, ratios:%s\n", round, rounds, took.elapsed() / 1000.0,
                         qPrintable(shown));
        }

        for (const auto& [path, perRound] : ratios)
            std::printf("path=%s small_ms=%.3f large_ms=%.3f ratio=%.2f%s\n", qPrintable(path),
                        median(smallMs.at(path)), median(largeMs.at(path)), median(perRound),
                        qPrintable(costText(path)));

        if (rttMs > 0) {
            // The large history once more, straight and through the relay, side by side. Fewer runs:
            // every trip now costs the delay, and the median of a few is steady at that scale.
            DelayRelay relay(largeDb.server(), largeDb.port(), rttMs);
            Tfrmmodulo farModulo(QStringLiteral("bench-far"));
            Database& far = farModulo.Conexao();
            far.useSettingsOf(largeDb);
            far.setServer(QStringLiteral("127.0.0.1"));
            far.setPort(relay.port());
            far.connect();
            timedRuns = 11;
            warmUpRuns = 2;
            const auto near = measure(largeDb);
            const auto away = measure(far);
            for (const auto& [path, ms] : near)
                std::printf("path=%s ms_rtt0=%.3f ms_rtt%d=%.3f%s\n", qPrintable(path), ms, rttMs,
                            away.at(path), qPrintable(costText(path)));
            far.disconnect();
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(e.message()), qPrintable(e.statement().left(300)));
        rc = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        rc = 1;
    }
    return rc;
}
