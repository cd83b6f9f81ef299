#pragma once

#include "foundation/core/Database.h"
#include "foundation/core/Money.h"
#include "service/core/AccountOpening.h"

#include <optional>
#include <QPoint>
#include <vector>

namespace vb {

struct CounterOrder {
    qint64 order = 0;
    Money net; // pedido.vlliquido: what was consumed so far
};

// Counter sales (type B): an account pair with no table and no waiter, whose account number is
// its own order number.
class CounterOrders {
public:
    explicit CounterOrders(Database& db)
        : m_db(db)
    {}

    // Opens a new counter order and returns its order number.
    qint64 create();
    // The orders not yet settled, oldest first.
    std::vector<CounterOrder> open();
    // The open account of a counter order, found by its order number.
    std::optional<OpenAccount> findOpen(qint64 numped);
    Money total(qint64 numped);

    static constexpr int ButtonWidth = 75;
    static constexpr int ButtonHeight = 25;
    static constexpr int ButtonsPerRow = 10;
    // Where the index-th button goes, the first row starting at `top`, ten to a row or as many as
    // `width` holds when fewer.
    static QPoint buttonPosition(int index, int top, int width = 1 + ButtonWidth * ButtonsPerRow);
    // The order's account, whose number is its order number.
    static AccountRef account(qint64 numped) { return {AccountKind::Counter, numped, numped}; }
    static QString caption(qint64 numped) { return account(numped).label(); }
    static QString hint(Money net);

private:
    Database& m_db;
};

} // namespace vb
