/*
 * Settles a comanda in a single payment. toPay works out what the account owes less its advances.
 * settle locks the order and checks that the account is still unbilled and that the amount still
 * matches what the cashier was shown. It then covers the due lines with an AccountSettlement, adds
 * one payment for the whole amount, settles, and writes the change and method code on the order.
 * Every refusal returns an Outcome with the current amount so the screen can show it again.
 */
#include "cash/core/QuickSettlement.h"

#include "service/core/OrderLock.h"

#include <QDate>

namespace vb {

QuickSettlement::ToPay QuickSettlement::toPay()
{
    AccountSettlement settlement(m_db, m_account.order, Money());
    ToPay out;
    out.due = settlement.due(m_account);
    settlement.cover(out.due);
    // What is owed less what was already advanced: a total of 100,00 with 30,00 advanced gives
    // 70,00.
    out.amount = out.due.total() - settlement.totals({}).advances;
    return out;
}

QuickSettlement::Result QuickSettlement::settle(const std::optional<PaymentMethod>& method, Money paid,
                                                Money seen, const SettlementClosing& closing)
{
    if (!method) return {Outcome::NoMethod, {}, seen};
    // The order is held from the check of what it owes to the release, so no line or payment
    // comes in between.
    OrderLock lock(m_db, m_account.order);
    if (!lock.held()) return {Outcome::Busy, {}, seen};
    if (!m_db.first(
            QStringLiteral("select 1 from r000001 where codigo=? and tipo=? and NumPed=? and faturado<1"),
            {m_account.number, m_account.letter(), m_account.order}))
        return {Outcome::Closed, {}, seen};
    const ToPay now = toPay();
    // The fresh amount goes back so the cashier sees what the database now holds.
    if (now.amount != seen) return {Outcome::Changed, {}, now.amount};
    if (now.due.active.empty()) return {Outcome::Nothing, {}, now.amount};
    if (paid < now.amount) return {Outcome::TooLittle, {}, now.amount};
    // Paying 50,00 on 42,50 leaves 7,50 of change.
    const Money change = paid - now.amount;
    if (!change.isZero() && !method->isCash()) return {Outcome::CashOnly, {}, now.amount};

    // Unlike toPay, this settlement is built with the due total as its target.
    AccountSettlement settlement(m_db, m_account.order, now.due.total());
    settlement.cover(now.due);
    // Parts typed for the order and never settled are no part of this payment.
    settlement.discardParts();
    // When the advances cover everything, the amount is zero, no payment is added, and the lines
    // are still settled.
    if (now.amount > Money()) {
        NewPayment payment;
        payment.method = *method;
        payment.amount = now.amount;
        payment.firstDue = QDate::currentDate();
        const AccountSettlement::AddResult added = settlement.add(payment, now.amount);
        if (added != AccountSettlement::AddResult::Added) {
            settlement.discardParts();
            return {Outcome::Changed, {}, now.amount};
        }
    }
    AccountSettlement::Result result;
    // Parts are discarded on the failure path as well as after success, so no parts typed here
    // outlive the call.
    try {
        result = settlement.settle(closing);
    } catch (...) {
        settlement.discardParts();
        throw;
    }
    settlement.discardParts();
    switch (result.outcome) {
    case AccountSettlement::Outcome::Settled:
        break;
    case AccountSettlement::Outcome::Busy:
        return {Outcome::Busy, {}, now.amount};
    case AccountSettlement::Outcome::Closed:
        return {Outcome::Closed, {}, now.amount};
    case AccountSettlement::Outcome::Changed:
        return {Outcome::Changed, {}, toPay().amount};
    }
    // This is reached only on Settled, so change and method are never written for a refused
    // settlement.
    m_db.exec(QStringLiteral("update pedido set VlTroco=?, codmoeda=? where numped=?"),
              {change.toSql(), method->code, m_account.order});
    return {Outcome::Settled, change, now.amount};
}

} // namespace vb
