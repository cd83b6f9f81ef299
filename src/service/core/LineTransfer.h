#pragma once

#include "foundation/core/Account.h"
#include "foundation/core/Database.h"

#include <vector>

namespace vb {

// Moves consumption lines from one open account to another: a table's lines to another table,
// a comanda joined into another. The destination is opened as the account opening opens it when
// it is free, and both orders are recomputed by the order's charges.
//
// What a move guarantees:
// - Both accounts are held (their account locks, taken in one fixed order, and their order locks)
//   for the whole move, so two workstations moving in opposite directions wait for each other
//   instead of interleaving; an account being settled elsewhere is not touched.
// - What is moved is what the database holds now: active, unbilled lines of the source's order.
// - A pizza moves whole (all its flavours) and so does a combo (all its items), each group in one
//   statement that also carries the destination's order number in controle and numped; the line
//   trigger takes the order line along. A pizza or combo number already used on the destination
//   is replaced by one it does not use.
// - A move cut off half-way leaves every line in exactly one account, with its order line beside
//   it; both orders are recomputed on the way out, and a destination opened by the move and left
//   empty goes again. Moving the rest afterwards finishes the job.
// - A source left without an active line (and without an advance) is closed: its header, order
//   and cancelled lines go.
class LineTransfer {
public:
    explicit LineTransfer(Database& db)
        : m_db(db)
    {}

    enum class Outcome {
        Moved,
        SameAccount,        // destination is the source
        NoSuchDestination,  // a table outside the map, a number below 1, a kind that cannot receive
        SourceClosed,       // the source is no longer open on its order
        BillRequested,      // the source asked for its bill
        DestinationBilling, // the destination asked for its bill
        NothingToMove       // none of the lines asked for is still active on the source
    };
    struct Result {
        Outcome outcome = Outcome::Moved;
        AccountRef destination; // with its order once found or opened
        bool destinationOpened = false;
        bool sourceClosed = false;
        std::vector<qint64> moved; // keys of the lines moved, whole pizzas and combos included
    };

    // Moves the lines `keys` of `from` (every active line when empty) to the account `to` (its
    // order is looked up; an order given is ignored). Throws a DbError with a message for the
    // person when another workstation holds either account.
    Result moveLines(const AccountRef& from, const AccountRef& to, const std::vector<qint64>& keys = {});

    // What the person is told for an outcome other than Moved.
    static QString message(Outcome outcome);
    // The note a moved line carries in complemento: "Transf. da Mesa 012".
    static QString note(const AccountRef& from);

    // Seconds a move waits for another workstation's change of either account.
    static constexpr int LockWaitSeconds = 5;

private:
    Database& m_db;
};

} // namespace vb
