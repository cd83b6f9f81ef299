#pragma once

#include "foundation/core/Account.h"
#include "foundation/core/Database.h"
#include "foundation/core/Money.h"
#include "service/core/ConsumptionLine.h"

#include <functional>
#include <optional>
#include <vector>

namespace vb {

// What the account panel does to the selected account besides showing it: cancel it, send it to
// closing, and add or take away its service and cover charges.
class AccountActions {
public:
    explicit AccountActions(Database& db)
        : m_db(db)
    {}

    // The account's active lines, as the account view lists them.
    std::vector<ConsumptionLine> lines(const AccountRef& account, const QString& searchField);

    // Removes the whole account, while it is still open and no other workstation is settling it.
    // `log` writes the log entry with the total the account held, before anything is deleted (and
    // only once for the order, however often a cancellation cut off half-way is tried again).
    // An account that took advances is left as it is: cancelling it would lose that money.
    struct Cancellation {
        enum class Result { Cancelled, Busy, NotOpen, HasAdvances } result = Result::Cancelled;
        Money advances;
    };
    Cancellation cancel(const AccountRef& account, const std::function<void(Money total)>& log);

    // Marks the account as sent to closing and returns its r000001.controle for the settlement;
    // nothing (and nothing changed) when it has no active line.
    std::optional<qint64> sendToClosing(const AccountRef& account);

    void removeService(const AccountRef& account);
    // Service back on the order and on its lines, at the lines' own percent (the general one for
    // lines written without any).
    void addService(const AccountRef& account, Money productsValue);
    void addCover(const AccountRef& account, int people);
    void removeCover(const AccountRef& account);

private:
    Database& m_db;
};

} // namespace vb
