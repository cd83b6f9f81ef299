// Times the statements the main screen runs all day against a small and a very large history, to
// show that their cost follows the open accounts and not the years of billed ones.
//
// Usage: veltro-bench [small-lines] [large-lines]   (defaults 1000 and 1000000)
// The server and credentials are found as the program finds them (sys.txt and conexao.ini beside
// the executable, then the fall-back folder). A database of its own is created and dropped.
#include "cash/core/AccountSettlement.h"
#include "foundation/core/AppConfig.h"
#include "foundation/core/SchemaUpgrade.h"
#include "foundation/core/Session.h"
#include "foundation/core/Tfrmmodulo.h"
#include "mainscreen/core/AccountReload.h"
#include "mainscreen/core/CounterOrders.h"
#include "mainscreen/core/TableMap.h"
#include "service/core/AccountOpening.h"
#include "service/core/ConsumptionEntry.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <vector>

using namespace vb;

namespace {

constexpr int kLinesPerAccount = 10;
constexpr int kOpenTables = 40;
constexpr int kOpenComandas = 30;
constexpr int kRows = 1000; // rows per INSERT
constexpr qint64 kHistoryBase = 1000000;

void insertRows(Database& db, const QString& head, const std::vector<QString>& rows)
{
    for (size_t i = 0; i < rows.size(); i += kRows) {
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
        const QString day = billed ? QStringLiteral("date_sub(current_date, interval %1 day)").arg(a % 1500)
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
                QStringLiteral("(%1,%1,1,1,100,0,100,%2,'S',%2,1,'1',1,'CAIXA',1,'F',1)").arg(a).arg(day));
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
                       "tipo,codfilial) values "),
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

// `after` runs untimed after each run, to put things back as they were.
double medianMs(const std::function<void()>& run, const std::function<void()>& after = {})
{
    for (int i = 0; i < 20; ++i) {
        run();
        if (after) after();
    }
    std::vector<double> samples;
    QElapsedTimer timer;
    for (int i = 0; i < 201; ++i) {
        timer.start();
        run();
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (after) after();
    }
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

std::map<QString, double> measure(Database& db)
{
    Session& session = Session::current();
    const qint64 table = 1;
    const auto open = AccountOpening(db).findOpen(table, AccountKind::Table);
    const AccountRef tableOne{AccountKind::Table, table, open ? open->ref.order : 0};
    std::map<QString, double> out;
    out[QStringLiteral("refresh")] = medianMs([&db] { TableMap(db).refresh(); });
    out[QStringLiteral("initial_colouring")] = medianMs([&db] { TableMap(db).initialColouring(); });
    out[QStringLiteral("reload")] =
        medianMs([&] { AccountReload(db).readAndRecompute(tableOne, session.searchFieldName); });
    out[QStringLiteral("open_lookup")] =
        medianMs([&db] { AccountOpening(db).findOpen(table, AccountKind::Table); });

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
        medianMs([&] { saved = entry.saveLine(account, beer, 2, QString(), QStringLiteral("O"))->line; },
                 [&] { db.exec(QStringLiteral("delete from r000002 where codigo = ?"), {saved}); });

    // The counter tab's list, every five seconds on each workstation that shows it.
    out[QStringLiteral("counter_orders")] = medianMs([&db] { CounterOrders(db).open(); });

    // A table paid in cash and released; put back open afterwards so every run settles the same.
    const qint64 numped = tableOne.order;
    const Money total =
        Money::fromDouble(db.first(QStringLiteral("select vlliquido from pedido where numped = ?"), {numped})
                              ->number(QStringLiteral("vlliquido")));
    const SettlementClosing closing{
        tableOne, QStringLiteral("1"), 0, QStringLiteral("1"), QStringLiteral("CAIXA"), QStringLiteral("1")};
    out[QStringLiteral("settle")] = medianMs(
        [&] {
            AccountSettlement settlement(db, numped, total);
            NewPayment cash;
            cash.method = settlement.methods().front();
            cash.amount = settlement.totals().balance;
            cash.firstDue = QDate::currentDate();
            settlement.add(cash, cash.amount);
            settlement.settle(closing);
            settlement.discardParts();
        },
        [&] {
            db.exec(QStringLiteral("delete from contasreceber where numped = ?"), {numped});
            db.exec(QStringLiteral("update r000001 set faturado = 0 where numped = ?"), {numped});
            db.exec(QStringLiteral("update r000002 set faturado = 0 where numped = ?"), {numped});
            db.exec(QStringLiteral("update pedido set faturado = 'N', dtfatura = null, vlliquido = ? where "
                                   "numped = ?"),
                    {total.toSql(), numped});
        });
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 smallLines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1000;
    const qint64 largeLines = argc > 2 ? QString::fromLocal8Bit(argv[2]).toLongLong() : 1000000;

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
    server.setDatabaseName(QString());
    try {
        server.setPassword(credentials.firstPassword);
        server.connect();
    } catch (const DbError&) {
        server.setPassword(credentials.secondPassword);
        server.connect();
    }
    server.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(name));

    int rc = 0;
    try {
        Tfrmmodulo modulo(QStringLiteral("bench"));
        Database& db = modulo.Conexao();
        db.setServer(server.server());
        db.setPort(credentials.port);
        db.setUserName(credentials.user);
        db.setPassword(server.handle().password());
        db.setDatabaseName(name);
        {
            QFile schema(QStringLiteral(VB_SOURCE_DIR "/schema/01_tables.sql"));
            if (!schema.open(QIODevice::ReadOnly))
                throw DbError(QStringLiteral("schema/01_tables.sql"), QStringLiteral("0"));
            Database loader(QStringLiteral("bench-loader"));
            loader.setServer(server.server());
            loader.setPort(credentials.port);
            loader.setUserName(credentials.user);
            loader.setPassword(server.handle().password());
            loader.setDatabaseName(name);
            loader.connect();
            loader.exec(QString::fromUtf8(schema.readAll()));
        }
        db.connect();
        SchemaUpgrade(db).createSchema();
        SchemaUpgrade(db).rebuildOnShow();
        QStringList products;
        for (int p = 1; p <= 20; ++p)
            products << QStringLiteral("(%1,'PRODUTO %1','UN','N',%2,'N')").arg(p).arg(5 + p);
        db.exec(QStringLiteral(
                    "insert into cadprod (codprod, descricao, und, revenda, punit, excluido) values ") +
                products.join(QLatin1Char(',')));
        db.exec(QStringLiteral("insert into cadfunc (codfunc, nome, Apelido, recebecomissao, ativo) values "
                               "(3, 'ZECA', 'ZECA', 'S', 'S')"));
        db.exec(QStringLiteral("insert into cadmoeda (codmoeda, moeda, tipo, txadministrativa) values "
                               "(1, 'DINHEIRO', 'D', 0)"));

        QElapsedTimer seeding;
        seeding.start();
        bulkLoad(db, [&] {
            seedAccounts(db, 1, kOpenTables + kOpenComandas, false);
            seedAccounts(db, kHistoryBase, smallLines / kLinesPerAccount, true);
        });
        std::fprintf(stderr, "seeded %lld historic lines in %.1f s\n", smallLines,
                     seeding.elapsed() / 1000.0);
        const auto small = measure(db);

        seeding.restart();
        bulkLoad(db, [&] {
            seedAccounts(db, kHistoryBase + smallLines / kLinesPerAccount,
                         (largeLines - smallLines) / kLinesPerAccount, true);
        });
        std::fprintf(stderr, "seeded up to %lld historic lines in %.1f s\n", largeLines,
                     seeding.elapsed() / 1000.0);
        const auto large = measure(db);

        for (const auto& [path, smallMs] : small) {
            const double largeMs = large.at(path);
            std::printf("path=%s small_ms=%.3f large_ms=%.3f ratio=%.2f\n", qPrintable(path), smallMs,
                        largeMs, largeMs / smallMs);
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(e.message()), qPrintable(e.statement().left(300)));
        rc = 1;
    }
    server.execIgnoringError(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
    return rc;
}
