#pragma once

#include "foundation/core/Account.h"
#include "foundation/core/Database.h"
#include "foundation/core/Money.h"

#include <optional>
#include <vector>

namespace vb {

// What an open account owes as the database holds it now, and the lines that make it up: what the
// account panel shows and what a payment covers.
struct AccountDue {
    Money products;    // the order lines' vlliq
    Money service;     // pedido.TaxGarcon
    Money cover;       // pedido.TaxCouvert
    Money complements; // of the account's open lines only
    // Keys of the account's lines not yet billed, cancelled ones too, in key order; and of those,
    // the ones not cancelled.
    std::vector<qint64> lines;
    std::vector<qint64> active;

    Money total() const { return products + service + cover + complements; }
    bool operator==(const AccountDue&) const = default;
};

// What an order (a pedido row) charges: the products (vltotal), the service (vlcomissao and
// TaxGarcon), the cover (TaxCouvert), the complements (VlOutras) and the net they add up to
// (vlliquido). Every window that changes what an order owes writes it here, so the net follows
// one rule whoever wrote last: the account panel, the consumption entry, the bill, and the
// pizza, combo, transfer and delivery windows.
class OrderCharges {
public:
    OrderCharges(Database& db, qint64 order)
        : m_db(db)
        , m_order(QString::number(order))
    {}

    // The order lines' sums (pedidoitens).
    struct ItemSums {
        Money net;        // sum of vlliq
        Money gross;      // sum of punit * qt
        Money commission; // sum of vlcomissao
    };

    // vlliquido = vltotal + vlcomissao + TaxCouvert + VlOutras.
    void recomputeNet();
    ItemSums itemSums();

    // The products and complements the consumption entry counted; the people once it has them.
    void setProductsAndComplements(Money products, Money complements, std::optional<int> people);
    // The same reads and writes as text, for a caller that sends them in one trip with others.
    SqlText itemSumsText() const;
    static ItemSums itemSumsFrom(const Row& sums);
    SqlText productsAndComplementsText(Money products, Money complements, std::optional<int> people) const;
    SqlText afterSaveText(Money net, Money service, Money cover, AccountKind kind) const;
    // The order lines of the order's consumption lines pointed at the order, so a line moved from
    // another order brings its value along; then (fromItemsText) the products and service from the
    // order lines, and the net. stampLeaving also marks the customer's leaving time (the bill does).
    SqlText pointItemsText() const;
    SqlText fromItemsText(bool stampLeaving) const;
    SqlText dueText(const AccountRef& account) const;
    SqlText deliveryText(Money products, Money complements, Money fee, Money discount, Money net,
                         Money changeFor, Money change) const;
    static AccountDue dueFrom(const Rows& rows);
    // The complements of the account's open lines on this order (VlOutras), and the net with them,
    // as the database holds them now: after extras are added to a line or taken from it.
    void writeComplements(const AccountRef& account);
    // After a line is saved: the net and charges the entry computed for the account's kind, and the
    // order's customer copied to its order lines.
    void writeAfterSave(Money net, Money service, Money cover, AccountKind kind);
    // A delivery order's charges: no service or cover; the fee is added and the discount taken off
    // the net, and the change the courier carries for the amount the customer pays with is kept.
    void writeDelivery(Money products, Money complements, Money fee, Money discount, Money net,
                       Money changeFor, Money change);
    // After lines are cancelled: the order's products, service and cover from what remains, or
    // everything zero when nothing does.
    void writeAfterCancel(const ItemSums& remaining, Money cover, AccountKind kind);
    // After lines moved into or out of the order: products and service from its order lines (each
    // at the percent it was sold with), complements from the account's open lines, the cover as
    // the order holds it, and the net.
    void writeAfterMove(const AccountRef& account);
    SqlText afterMoveText(const AccountRef& account) const;
    // After other accounts' lines joined this one, bringing their service and cover: the products
    // and complements from what its lines hold now, the people within bounds on the order and its
    // account, and the net.
    SqlText afterJoinText(const AccountRef& account) const;

    // The service on the order lines too, at each line's own percent (the general one for lines
    // written without any).
    void setItemService(double generalPercent);
    void setService(Money service, std::optional<int> people = std::nullopt);
    // onItemsToo: the order lines lose their service as well.
    void clearService(std::optional<int> people, bool onItemsToo = false);
    void setCover(Money cover, int people);
    SqlText coverText(Money cover, int people) const;
    void clearCover(std::optional<int> people = std::nullopt);

    // Once the order is paid: its net is what its receipts add up to, and its discount what they
    // took off.
    void writePaid();
    // writePaid's two statements as text; the discount's may fail on installations whose pedido
    // lacks vldesconto, and the settlement goes on without it.
    SqlText paidText() const;
    SqlText paidDiscountText() const;

    // The cover charge per person of the parameters.
    Money coverPerPerson();

    // Every screen that shows or changes an order's people count takes this many at most, so none
    // of them shows a count other than the one the order holds.
    static constexpr int MaxPeople = 999;

    // What the account of this order owes now; reads only.
    AccountDue due(const AccountRef& account);

private:
    QString where() const { return QStringLiteral(" where numped=") + m_order; }
    // Appended to a statement that writes the order's people count: its open account keeps the
    // same count. Binds the count once more.
    QString accountPeopleToo() const;
    // The account's lines on this order not yet billed, as a condition; binds the type.
    QString openLines(const AccountRef& account) const;
    QString complementsOfOpenLines(const AccountRef& account) const;
    QString netStatement() const;
    // The order lines' products as a value, rounded as the program rounds money.
    QString productsOfItems() const;

    Database& m_db;
    QString m_order;
};

} // namespace vb
