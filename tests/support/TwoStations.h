#pragma once

#include "TestDatabase.h"

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <barrier>
#include <exception>
#include <functional>
#include <thread>

namespace vbt {

// Two workstations, each on a connection of its own, playing the same rounds in lockstep.
// `round(db, station, n)` runs on both for each n; `meet()` lets a round wait for the other
// station mid-way. Returns how many exceptions the stations met (each stops its station).
class TwoStations {
public:
    using Round = std::function<void(vb::Database& db, int station, int round)>;

    explicit TwoStations(const TestDatabase& t)
        : m_t(t)
    {}

    void meet() { m_sync.arrive_and_wait(); }

    int play(int rounds, const Round& round)
    {
        std::atomic<int> failures{0};
        auto station = [&](int id) {
            try {
                auto db = m_t.openClient(QString("estacao-%1").arg(id));
                for (int n = 0; n < rounds; ++n) {
                    meet();
                    round(*db, id, n);
                }
            } catch (const std::exception& e) {
                qWarning("%s", e.what());
                ++failures;
                m_sync.arrive_and_drop();
            }
        };
        std::thread a(station, 0), b(station, 1);
        a.join();
        b.join();
        return failures.load();
    }

private:
    const TestDatabase& m_t;
    std::barrier<> m_sync{2};
};

} // namespace vbt
