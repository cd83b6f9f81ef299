#pragma once

#include "foundation/core/Account.h"
#include "foundation/core/Database.h"
#include "foundation/core/Money.h"

#include <optional>
#include <vector>

namespace vb {

// Several comandas paid together: the consumption of all of them moves onto the first, which
// keeps one order with what every one of them owed.
class ComandaJoin {
public:
    explicit ComandaJoin(Database& db)
        : m_db(db)
    {}

    // What the list shows for a comanda: its open lines on its open order; nothing when it has none.
    std::optional<Money> value(qint64 comanda);

    // The comanda's open account, opened for the waiter when it has none, with the default
    // products it does not hold yet when it holds nothing. `created` when opened here.
    struct Prepared {
        AccountRef account;
        bool created = false;
    };
    Prepared prepare(qint64 comanda, const QString& waiterCode, const QString& searchField);

    struct Joined {
        AccountRef target;
        int moved = 0; // lines that changed comanda
    };
    // Moves every open line of the other comandas onto the first, with their order lines and
    // advances; each source's service, cover and people are added to the target's order and the
    // source's header and order go. The comandas are held for the whole join, so a line another
    // workstation saves on one of them either is moved and charged here or waits for the join.
    // Safe to repeat after a failure: a comanda already joined has nothing left to move.
    Joined join(const std::vector<qint64>& comandas, const QString& waiterCode);

    static QString busyMessage(qint64 comanda);

private:
    // Moves one source account onto the target, in one text; returns the lines moved.
    int moveOnto(const AccountRef& source, const AccountRef& target);

    Database& m_db;
};

} // namespace vb
