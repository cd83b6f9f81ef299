#pragma once

#include "foundation/core/Account.h"
#include "foundation/core/Database.h"
#include "foundation/core/DbError.h"
#include "foundation/core/Money.h"

#include <optional>
#include <vector>

namespace vb {

// A comanda of the list no longer open when the join came: settled, or joined into another, at
// another workstation. Nothing was joined.
class ComandaGone : public DbError {
public:
    explicit ComandaGone(qint64 number)
        : DbError(QStringLiteral("A comanda %1 foi fechada ou unida em outra estação.").arg(number),
                  QStringLiteral("0"))
        , comanda(number)
    {}
    qint64 comanda;
};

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
    // ComandaGone, before anything is written, when one of them is no longer open. Safe to repeat
    // after a failure: what was left of a comanda is moved, and nothing is charged twice.
    Joined join(const std::vector<qint64>& comandas);

    static QString busyMessage(qint64 comanda);

private:
    // Moves one source account onto the target, each statement leaving what a second attempt can
    // finish; its first statement's count is the lines moved.
    static SqlText moveOntoText(const AccountRef& source, const AccountRef& target);

    Database& m_db;
};

} // namespace vb
