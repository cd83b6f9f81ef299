#pragma once

#include "foundation/core/Account.h"
#include "foundation/core/Database.h"
#include "foundation/core/Money.h"
#include "service/core/ConsumptionLine.h"

#include <optional>
#include <vector>

namespace vb {

// What the account view reads of an account and the cancellation it makes, on the account as the
// database holds it now.
class AccountView {
public:
    explicit AccountView(Database& db)
        : m_db(db)
    {}

    // The account's active, unbilled lines of its own kind and order, as the view lists them.
    std::vector<ConsumptionLine> lines(const AccountRef& account, const QString& searchField);
    // Their total: what "Valor Atual" shows.
    static Money total(const std::vector<ConsumptionLine>& lines);

    enum class State { Open, Closed, BillRequested };
    State state(const AccountRef& account);

    struct Cancelled {
        State state = State::Open; // anything but Open: nothing was cancelled
        int lines = 0;             // lines cancelled, whole pizzas and combos included
        Money value;
    };
    // Cancels the lines `keys` (a pizza or combo whole), logs who cancelled what and whose, and
    // recomputes the order. The log entry is written first: when it fails, nothing is cancelled.
    Cancelled cancel(const AccountRef& account, const std::vector<qint64>& keys, const QString& userLogin,
                     const QString& attendant, const QString& searchField);

private:
    Database& m_db;
};

} // namespace vb
