/*
 * Runs one station alone and then a crowd of stations against one database, each station a thread
 * with its own connection, and reports how much slower each action gets in the crowd. A working
 * Station makes visits back to back, each one opening a table, saving lines, closing the entry and
 * settling; the other stations only refresh the table map on their schedule. Every timed action
 * lands in the station's Outcome under its name. phase() starts the threads, watches for a
 * deadlock and merges their Outcomes. runStations() prints percentiles against the lone run and
 * then queries the database for lost lines and accounts open twice.
 */
#include "Stations.h"

#include "cash/core/AccountSettlement.h"
#include "foundation/core/ServerLock.h"
#include "mainscreen/core/TableMap.h"
#include "service/core/AccountOpening.h"
#include "service/core/ConsumptionEntry.h"
#include "service/core/OrderCharges.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <QElapsedTimer>
#include <QStringList>
#include <thread>
#include <vector>

using namespace vb;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRefreshEvery = std::chrono::seconds(5);
// Tables the working stations go round: each has a section of its own, as a waiter does, and every
// few visits goes to one of two tables every station shares, where it meets the others opening,
// saving on and settling the same account.
constexpr qint64 kFirstTable = 100;
constexpr int kOwnTables = 4;
constexpr int kSharedEvery = 8;
constexpr int kLinesPerVisit = 3;

struct Outcome {
    std::map<QString, std::vector<double>> ms; // per action
    // The same, of the visits to a station's own tables only: what a waiter meets in his section,
    // without the waits for another station at the same account.
    std::map<QString, std::vector<double>> ownMs;
    std::map<QString, int> refused; // per action: busy, changed or closed elsewhere
    std::vector<qint64> savedLines;
    QString failure;
};

class Station {
public:
    Station(const Database& settings, int index, bool working, int workingStations, Clock::time_point end)
        : m_db(QStringLiteral("station-%1").arg(index))
        , m_index(index)
        , m_working(working)
        , m_workingStations(workingStations)
        , m_end(end)
    {
        m_db.useSettingsOf(settings);
    }

    // Loops until m_end. The first refresh is staggered by index * 5000 / 23 modulo 5000 ms:
    // station 1 waits 217 ms, station 5 waits 1,086 ms and station 23 waits none. A DbError or
    // other exception that escapes a visit ends the run with its message in failure; refusals
    // caught inside a visit do not.
    Outcome run()
    {
        try {
            m_db.connect();
            // Stations do not all refresh on the same beat.
            m_nextRefresh = Clock::now() + std::chrono::milliseconds(m_index * 5000 / 23 % 5000);
            int visit = 0;
            while (Clock::now() < m_end) {
                refreshWhenDue();
                if (m_working) {
                    // True on visits 7, 15, 23 and so on, the same visits that table() sends to a
                    // shared table, so record() keeps their times out of ownMs.
                    m_atShared = visit % kSharedEvery == kSharedEvery - 1;
                    workAt(table(visit++));
                    m_atShared = false;
                } else {
                    std::this_thread::sleep_until(std::min(m_nextRefresh, m_end));
                }
            }
        } catch (const DbError& e) {
            m_out.failure = e.message();
        } catch (const std::exception& e) {
            m_out.failure = QString::fromLocal8Bit(e.what());
        }
        m_db.disconnect();
        return std::move(m_out);
    }

private:
    // Times f and records the result under action. If f throws, nothing is recorded, so a refused
    // attempt's time never enters the percentiles.
    template <typename F> auto timed(const QString& action, F&& f)
    {
        QElapsedTimer t;
        t.start();
        if constexpr (std::is_void_v<decltype(f())>) {
            f();
            record(action, double(t.nsecsElapsed()) / 1e6);
        } else {
            auto result = f();
            record(action, double(t.nsecsElapsed()) / 1e6);
            return result;
        }
    }

    void record(const QString& action, double ms)
    {
        m_out.ms[action].push_back(ms);
        if (!m_atShared) m_out.ownMs[action].push_back(ms);
    }

    // Each station's own tables follow one another, and the two shared tables sit just after every
    // working station's block. With 3 working stations, station 1 goes to 104, 105, 106, 107, 104,
    // 105, 106, then on visit 7 to 100 + 4 * 3 + 0 = 112, and on visit 15 to 113.
    qint64 table(int visit) const
    {
        if (visit % kSharedEvery == kSharedEvery - 1)
            return kFirstTable + qint64(kOwnTables) * m_workingStations + visit / kSharedEvery % 2;
        return kFirstTable + qint64(kOwnTables) * m_index + visit % kOwnTables;
    }

    // The next beat is counted from the previous beat, not from now, so beats stay on a fixed
    // grid. A visit that overran several beats makes the next calls refresh back to back until
    // they catch up.
    void refreshWhenDue()
    {
        if (Clock::now() < m_nextRefresh) return;
        timed(QStringLiteral("refresh"), [this] { TableMap(m_db).refresh(); });
        m_nextRefresh += kRefreshEvery;
    }

    // One visit to a table, as a waiter and a cashier make it: opened (or found open), a few lines
    // saved, the entry closed, the account settled in cash. Another station at the same table may
    // make any step refuse; the visit then moves on, as a person would try again.
    void workAt(qint64 number)
    {
        AccountOpening opening(m_db);
        AccountRef ref{AccountKind::Table, number, 0};
        // The opening's hold lasts until the entry closes, as on the main window.
        std::shared_ptr<ServerLock> hold;
        try {
            timed(QStringLiteral("open_table"), [&] {
                // A table found already open is worked on without taking a hold; only a table
                // opened here gets one.
                const auto open = opening.findOpen(number, AccountKind::Table);
                if (open) {
                    ref.order = open->ref.order;
                    return;
                }
                const auto opened = opening.openForWaiter(number, AccountKind::Table, QStringLiteral("3"),
                                                          QString::number(number));
                ref.order = opened.order;
                hold = opened.hold;
            });
        } catch (const DbError&) {
            ++m_out.refused[QStringLiteral("open_table")];
            return;
        }
        // With no order to work on, the visit ends without counting a refusal.
        if (ref.order <= 0) return;

        EntryAccount account;
        account.ref = ref;
        account.waiterCode = QStringLiteral("3");
        account.waiterLabel = QStringLiteral("ZECA");
        account.shown = true;
        ConsumptionEntry entry(m_db);
        if (!m_product) m_product = entry.loadByCode(QStringLiteral("7"), QStringLiteral("CODPROD"));
        std::vector<qint64> written;
        for (int i = 0; i < kLinesPerVisit; ++i) {
            // Refreshing between lines keeps the map on its beat even when saves are slow.
            refreshWhenDue();
            try {
                const auto saved = timed(QStringLiteral("line_save"), [&] {
                    return entry.saveLine(account, *m_product, 1, QString(), QStringLiteral("O"));
                });
                // A save that returns nothing is neither kept nor counted as refused.
                if (saved) written.push_back(saved->lineKey);
            } catch (const DbError&) {
                ++m_out.refused[QStringLiteral("line_save")];
            }
        }
        // These keys are what runStations later looks for in the database.
        m_out.savedLines.insert(m_out.savedLines.end(), written.begin(), written.end());
        try {
            timed(QStringLiteral("entry_close"), [&] {
                entry.close(account, written);
                // Letting go of the hold is timed as part of entry_close. When close throws, hold
                // is dropped instead as workAt returns.
                hold.reset();
            });
        } catch (const DbError&) {
            ++m_out.refused[QStringLiteral("entry_close")];
        }
        refreshWhenDue();
        try {
            const auto result = timed(QStringLiteral("settle"), [&] {
                // The total is read as the panel reads it, and the whole balance goes to the first
                // payment method offered.
                const Money total = OrderCharges(m_db, ref.order).due(ref).total();
                AccountSettlement settlement(m_db, ref.order, total);
                NewPayment cash;
                cash.method = settlement.methods().front();
                cash.amount = settlement.totals().balance;
                cash.firstDue = QDate::currentDate();
                settlement.add(cash, cash.amount);
                const auto r = settlement.settle({ref, QStringLiteral("1"), 0, QStringLiteral("1"),
                                                  QStringLiteral("CAIXA"), QStringLiteral("1")});
                settlement.discardParts();
                return r;
            });
            // A settlement that returns without settling is counted as refused, though its time
            // was already recorded.
            if (result.outcome != AccountSettlement::Outcome::Settled)
                ++m_out.refused[QStringLiteral("settle")];
        } catch (const DbError&) {
            ++m_out.refused[QStringLiteral("settle")];
        }
    }

    Database m_db;
    int m_index;
    bool m_working;
    int m_workingStations;
    bool m_atShared = false;
    Clock::time_point m_end;
    Clock::time_point m_nextRefresh;
    std::optional<SaleProduct> m_product;
    Outcome m_out;
};

// Nearest rank after rounding, at index round(p * (n - 1)): 200 samples at 0.99 give index 197,
// and 4 samples at 0.5 give index 2. v is taken by value, so the caller's vector stays unsorted.
// An empty vector gives 0.
double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// Runs `stations` stations for `seconds`; a station that has not ended a minute after the time is
// up is waiting on another for good, and the whole bench stops.
Outcome phase(const Database& settings, int stations, int seconds)
{
    // A quarter of the stations work, at least one, and they are the lowest indexes: 10 stations
    // give 2 working and 3 give 1, so the lone phase always works.
    const int working = std::max(1, stations / 4);
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    // Sized up front so each thread writes only its own slot and needs no lock.
    std::vector<Outcome> outcomes(static_cast<size_t>(stations));
    std::vector<std::thread> threads;
    std::atomic<int> finished{0};
    for (int i = 0; i < stations; ++i)
        threads.emplace_back([&, i] {
            Station s(settings, i, i < working, working, end);
            outcomes[size_t(i)] = s.run();
            ++finished;
        });
    while (finished < stations) {
        if (Clock::now() > end + std::chrono::seconds(60)) {
            std::fprintf(stderr,
                         "stations: %d of %d stations still waiting a minute after the end: deadlock\n",
                         stations - finished.load(), stations);
            // _Exit ends the process at once, without destructors and without joining the blocked
            // threads. stdout is flushed first because _Exit does not flush it.
            std::fflush(stdout);
            std::_Exit(3);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    for (std::thread& t : threads)
        t.join();
    Outcome all;
    for (Outcome& o : outcomes) {
        for (auto& [action, ms] : o.ms)
            all.ms[action].insert(all.ms[action].end(), ms.begin(), ms.end());
        for (auto& [action, ms] : o.ownMs)
            all.ownMs[action].insert(all.ownMs[action].end(), ms.begin(), ms.end());
        for (auto& [action, n] : o.refused)
            all.refused[action] += n;
        all.savedLines.insert(all.savedLines.end(), o.savedLines.begin(), o.savedLines.end());
        // When several stations fail, the last one's message is the one kept.
        if (!o.failure.isEmpty()) all.failure = o.failure;
    }
    return all;
}

} // namespace

bool runStations(const Database& settings, int stations, int seconds, int rttMs)
{
    // One station alone first: the times the crowd is compared with.
    const int aloneSeconds = std::max(15, seconds / 4);
    std::fprintf(stderr, "stations: 1 station for %d s, then %d for %d s\n", aloneSeconds, stations, seconds);
    // With seconds at 60 the lone phase runs 15 s, and with 120 it runs 30 s.
    const Outcome alone = phase(settings, 1, aloneSeconds);
    const Outcome crowd = phase(settings, stations, seconds);
    bool ok = true;
    for (const Outcome* o : {&alone, &crowd})
        if (!o->failure.isEmpty()) {
            std::fprintf(stderr, "stations: a station stopped on: %s\n", qPrintable(o->failure));
            ok = false;
        }
    for (const auto& [action, ms] : crowd.ms) {
        const auto base = alone.ms.find(action);
        // An action the lone station never timed has a baseline of 0, and both ratios are then
        // printed as 0.
        const double p50alone = base == alone.ms.end() ? 0 : percentile(base->second, 0.5);
        const double p99 = percentile(ms, 0.99);
        const auto refused = crowd.refused.find(action);
        const auto own = crowd.ownMs.find(action);
        // Without any own-table samples, the crowd's own-table p99 falls back to the overall p99.
        const double ownP99 = own == crowd.ownMs.end() ? p99 : percentile(own->second, 0.99);
        std::printf("stations=%d rtt_ms=%d action=%s runs=%zu refused=%d p50_ms=%.2f p99_ms=%.2f"
                    " alone_p50_ms=%.2f ratio=%.2f own_tables_p99_ms=%.2f own_tables_ratio=%.2f\n",
                    stations, rttMs, qPrintable(action), ms.size(),
                    refused == crowd.refused.end() ? 0 : refused->second, percentile(ms, 0.5), p99, p50alone,
                    p50alone > 0 ? p99 / p50alone : 0.0, ownP99, p50alone > 0 ? ownP99 / p50alone : 0.0);
    }

    // What must hold however the stations interleaved.
    Database check(QStringLiteral("stations-check"));
    check.useSettingsOf(settings);
    check.connect();
    std::vector<qint64> saved = alone.savedLines;
    saved.insert(saved.end(), crowd.savedLines.begin(), crowd.savedLines.end());
    qint64 found = 0;
    // Keys go into IN lists of at most 1000 to bound each statement's size: 2,500 saved lines make
    // three queries of 1000, 1000 and 500.
    for (size_t i = 0; i < saved.size(); i += 1000) {
        QStringList keys;
        for (size_t j = i; j < std::min(saved.size(), i + 1000); ++j)
            keys << QString::number(saved[j]);
        // A line counts as found only when it still exists and an order line points at it with the
        // same order number. The distinct keeps several matching order lines from counting it
        // twice.
        found +=
            check
                .first(QStringLiteral("select count(distinct r000002.codigo) n from r000002 join pedidoitens"
                                      " on pedidoitens.PkR000002 = r000002.codigo"
                                      " and pedidoitens.numped = r000002.controle"
                                      " where r000002.codigo in (") +
                       keys.join(QLatin1Char(',')) + QLatin1Char(')'))
                ->integer(QStringLiteral("n"));
    }
    // Any unbilled account with more than one row for the same number and kind is reported as an
    // account open twice.
    const Rows twice =
        check.select(QStringLiteral("select codigo, tipo, count(*) n from r000001 where faturado<1"
                                    " group by codigo, tipo having count(*) > 1"));
    // deadlock=none is printed as a fact, because reaching here means neither phase hit its
    // watchdog.
    std::printf("stations=%d check deadlock=none lines_saved=%zu lines_lost=%lld accounts_open_twice=%zu\n",
                stations, saved.size(), qint64(saved.size()) - found, twice.size());
    return ok && found == qint64(saved.size()) && twice.empty();
}
