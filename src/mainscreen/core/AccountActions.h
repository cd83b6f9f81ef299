#pragma once

#include "foundation/core/Database.h"
#include "foundation/core/Money.h"

namespace vb {

// What the account panel does to the selected account besides showing it: cancel it, send it to
// closing, and add or take away its service and cover charges.
class AccountActions {
public:
    explicit AccountActions(Database& db)
        : m_db(db)
    {}

    // The account as the panel shows it: number and order labels, type.
    struct Account {
        QString number;
        QString order;
        QString type;
    };

    // The account's active lines, as the account view lists them.
    Rows lines(const Account& account, const QString& searchField);

    // Removes the whole account (the log entry is written by the caller first).
    void cancel(const Account& account);

    // Marks the account as sent to closing; false (and nothing changed) when it has no active line.
    // The account row afterwards is returned for the settlement.
    std::optional<Row> sendToClosing(const Account& account);

    void removeService(const Account& account);
    // Service back on the order and on its lines, at the lines' own percent (the general one for
    // lines written without any).
    void addService(const Account& account, Money productsValue);
    void addCover(const Account& account, int people);
    void removeCover(const Account& account);

private:
    void recomputeNet(const QString& order);
    Database& m_db;
};

} // namespace vb
