#pragma once

#include "foundation/core/Account.h"
#include "foundation/core/Database.h"
#include "foundation/core/Money.h"
#include "service/core/ConsumptionLine.h"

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

    // Removes the whole account (the log entry is written by the caller first).
    void cancel(const AccountRef& account);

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
