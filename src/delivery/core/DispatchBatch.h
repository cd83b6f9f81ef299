#pragma once

#include "delivery/core/BatchList.h"
#include "delivery/core/DeliveryOrder.h"
#include "foundation/core/Account.h"
#include "foundation/core/Database.h"

#include <vector>

namespace vb {

// An order as the run's two lists show it. The address and the amounts beyond the total are read
// for the orders of a batch only.
struct DispatchOrder : BatchListOrder {
    qint64 appId = 0; // IdAPP
    QString status;
};

// What the foot of each list adds up.
struct DispatchTotals {
    Money orders;    // sum of the orders' totals
    int count = 0;   // orders
    Money change;    // sum of the change carried out
    Money toCollect; // totals plus change: what the courier brings back
};
DispatchTotals dispatchTotals(const std::vector<DispatchOrder>& orders);

// A change to a run that another workstation, or the order's own state, does not allow; nothing
// was written.
class DispatchRefused : public DbError {
public:
    explicit DispatchRefused(const QString& message)
        : DbError(message, QStringLiteral("0"))
    {}
};

// A courier's run (cadlote) being put together: the orders waiting for a courier, the orders of
// the run, and every change to it. Each change names the state it expects on the server, so two
// workstations building runs at once never take the same order.
class DispatchBatch {
public:
    explicit DispatchBatch(Database& db)
        : m_db(db)
    {}

    // Released to the kitchen, not in a run, not finished nor paid; by district, then number.
    std::vector<DispatchOrder> waiting();
    std::vector<DispatchOrder> ofBatch(qint64 batch);
    // The employees who drive, by nickname.
    std::vector<ListEntry> couriers();

    // A new run of delivery or app orders, written at once so that it has its number. Refused, with
    // nothing written, when no order is waiting.
    qint64 create(AccountKind kind, qint64 courier, const QString& login);
    // Refused when another workstation took the order first, it is open on another screen, or it is
    // no longer waiting.
    void add(qint64 batch, qint64 order);
    // Refused when the order is no longer in this run.
    void takeOut(qint64 batch, qint64 order);
    void saveCourier(qint64 batch, qint64 courier);
    // Every order goes back to waiting before the run itself is deleted. Refused once an order of
    // the run is settled.
    void cancel(qint64 batch);
    // The courier leaves: each order of the run is stamped with its leaving time and how long it
    // waited since it was started. A stay the server cannot compute stays empty; the order keeps
    // its run either way.
    void leave(qint64 batch);

private:
    Database& m_db;
};

} // namespace vb
