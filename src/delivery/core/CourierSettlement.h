#pragma once

#include "cash/core/AccountSettlement.h"
#include "foundation/core/Account.h"
#include "foundation/core/Database.h"
#include "foundation/core/Money.h"

#include <optional>
#include <QString>
#include <vector>

namespace vb {

// One order of a courier's run, as the courier brings its money back.
struct RunOrder {
    qint64 order = 0; // numped
    AccountRef account;
    qint64 appId = 0;
    QString customerCode; // codcli
    QString customer;
    QString address;
    QString number;
    QString district;
    QString city;
    QString state;
    Money products;  // vltotal
    Money fee;       // TaxEntrega
    Money discount;  // VlDesconto
    Money total;     // vlliquido: what the customer owes for the order
    Money change;    // VlTroco: the change the courier took out
    Money changeFor; // TrocoPara: the note the customer pays with
    bool billed = false;
};

// The run's orders added up.
struct RunSums {
    int orders = 0;
    Money products;
    Money fees;
    Money change;
    Money subtotal;
    Money changeFor;
    Money discount;
};

// Who takes the money: what the receipts record.
struct Cashier {
    QString userCode;
    QString loginName;
    QString cashRegister;
};

// A courier's run when the courier comes back: its orders, the receipts taken for them, and the
// run's own closing once every order is paid.
class CourierSettlement {
public:
    CourierSettlement(Database& db, qint64 batch)
        : m_db(db)
        , m_batch(batch)
    {}

    qint64 batch() const { return m_batch; }
    // The courier's nickname (or name); "---" when the run has none.
    QString courier();
    // By district, then order number.
    std::vector<RunOrder> orders();
    std::optional<RunOrder> order(qint64 numped);
    static RunSums sums(const std::vector<RunOrder>& orders);

    // The run's receipts per payment method.
    std::vector<MethodTotal> receiptsPerMethod();
    Money receipts();

    enum class Closing {
        Closed,        // every order paid: the run is accounted for
        Unbilled,      // an order has not been paid at the cashier
        NotSettled,    // no receipt yet, or the receipts do not cover the run
        AlreadyClosed, // closed meanwhile by another workstation
    };
    struct Closed {
        Closing outcome = Closing::Closed;
        bool hasReceipts = false;
    };
    // Leaving the run: closed (all six closing columns at once) only when every order is billed,
    // the receipts exist and they cover the run, as the database holds them now.
    Closed close(const QString& userCode);

private:
    QString select() const;
    RunOrder fromRow(const Row& r) const;

    Database& m_db;
    qint64 m_batch;
};

// The payment of one order of a run: the parts typed (cadformapag, kept between visits until the
// balance is 0) and the closing that turns them into the order's receipts.
class CourierOrderPayment {
public:
    CourierOrderPayment(Database& db, qint64 batch, const RunOrder& order)
        : m_db(db)
        , m_batch(batch)
        , m_order(order)
        , m_settlement(db, order.order, order.total)
    {}

    const RunOrder& order() const { return m_order; }
    // The settlement's own list: cash first, then the others by name.
    std::vector<PaymentMethod> methods() { return m_settlement.methods(); }
    std::vector<SettlementPart> parts() { return m_settlement.parts(); }
    std::vector<MethodTotal> partsPerMethod() { return m_settlement.partsPerMethod(); }

    struct Totals {
        Money parts;
        Money balance; // the order's total less the parts
    };
    Totals totals(const std::vector<SettlementPart>& parts) const;
    Totals totals() { return totals(parts()); }

    enum class AddResult { Added, InvalidAmount, ExceedsBalance, TooManyInstalments };
    // Against the balance the database holds. Cash may not exceed it either: the change was taken
    // out with the courier and is not the customer's payment.
    AddResult add(NewPayment payment);
    void cancel(const std::vector<qint64>& keys) { m_settlement.cancel(keys); }

    enum class Outcome {
        Closed,        // receipts written, the order and its account billed, the order finished
        Balance,       // the parts do not add up to the order: nothing written, the parts kept
        AlreadyBilled, // paid meanwhile: nothing written
        Busy,          // another workstation has the order
        Gone,          // no longer in this run
    };
    // Bills the order first, so a second cashier or a retry finds it paid, then writes every
    // receipt in one statement; when that fails, what this attempt did is taken back before the
    // error goes on, and a retry writes each receipt once.
    Outcome close(const Cashier& by);

private:
    Database& m_db;
    qint64 m_batch;
    RunOrder m_order;
    AccountSettlement m_settlement;
};

} // namespace vb
