#pragma once

#include "cash/core/AccountSettlement.h"

#include <optional>

namespace vb {

// A comanda paid on the spot with one payment method: the whole of what it owes in one receipt,
// and the change when more was handed over in cash.
class QuickSettlement {
public:
    QuickSettlement(Database& db, const AccountRef& account)
        : m_db(db)
        , m_account(account)
    {}

    // What is left to pay now: the account's total less its advances.
    struct ToPay {
        AccountDue due;
        Money amount;
    };
    ToPay toPay();

    enum class Outcome {
        Settled,
        NoMethod,  // no payment method chosen
        TooLittle, // less handed over than is owed
        CashOnly,  // change asked of a method other than cash
        Nothing,   // no line to pay for
        Busy,      // another workstation is settling or changing the account
        Closed,    // no longer open
        Changed    // owes other than the amount the cashier saw: `now`
    };
    struct Result {
        Outcome outcome = Outcome::Settled;
        Money change;
        Money now; // what is left to pay as the database holds it
    };
    // `seen` is the amount to pay the cashier was shown; the payment is taken against it only
    // while the database still agrees. Writes the receipt, bills the order, its lines and its
    // header, and records the change on the order; or, refused or failed, nothing.
    Result settle(const std::optional<PaymentMethod>& method, Money paid, Money seen,
                  const SettlementClosing& closing);

private:
    Database& m_db;
    AccountRef m_account;
};

} // namespace vb
