#pragma once

#include "foundation/core/Account.h"
#include "foundation/core/Database.h"
#include "foundation/core/DbError.h"
#include "foundation/core/Money.h"
#include "foundation/core/ServerLock.h"

#include <optional>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

namespace vb {

// A delivery customer as the order screen edits it (cadcliente).
struct DeliveryCustomer {
    qint64 code = 0; // codcli
    QString name;    // cliente
    QString tel1;
    QString tel2;
    QString tel3;
    QString address; // endereco
    QString number;  // numero
    QString complement;
    QString district; // bairro
    QString city;
    QString state; // uf
    QString postalCode;
    QString cityCode; // codmunicipio
    QString landmark; // pontoreferencia
};

// What the customer has ordered before: the orders that count in the statistics.
struct CustomerHistory {
    int orders = 0;
    QDate first;
    QDate last;
    Money total;
    std::vector<std::pair<QString, double>> mostBought; // description, quantity
};

// What the person sets on the order besides its items.
struct DeliveryTerms {
    qint64 customer = 0;
    qint64 fee = 0;     // CodTaxa, 0 for none
    qint64 payment = 1; // codmoeda
    qint64 courier = 0; // CodMotorista
    Money discount;
    Money changeFor; // TrocoPara
    QString remark;  // obs1
};

struct DeliveryTotals {
    Money products;
    Money complements;
    Money fee;
    Money discount;
    Money total;
    Money changeFor;
    Money change;
};

struct DeliveryHeader {
    AccountRef ref;
    DeliveryTerms terms;
    QString status;
    qint64 batch = 0; // lote
    QString user;     // usuariodig
    QDateTime started;
};

// An app order's delivery: who to hand it to and where, as the app sent it, kept on the order
// itself (an app customer has no record of their own).
struct AppDelivery {
    qint64 appId = 0;   // IdAPP
    QString customer;   // xcliente
    QString postalCode; // xcep
    QString address;    // xendereco
    QString number;     // xnumero
    QString complement; // xcomplemento
    QString district;   // xbairro
    QString city;       // xcidade
    QString state;      // xuf
    QString landmark;   // xreferencia
};

// Where the restaurant is: the city and state of its own deliveries.
struct Place {
    QString city;
    QString state;
};

struct ListEntry {
    qint64 code = 0;
    QString name;
    QString type; // payment methods only: cadmoeda.tipo
};

// A change the order refuses (a value out of bounds, an order another workstation holds or has
// moved on); nothing was written.
class DeliveryRefused : public DbError {
public:
    explicit DeliveryRefused(const QString& message)
        : DbError(message, QStringLiteral("0"))
    {}
};

// Held by the workstation that has an order on its screen: a second one cannot open it, so neither
// overwrites what the other typed.
class DeliveryOrderLock : public ServerLock {
public:
    DeliveryOrderLock(Database& db, qint64 order, int waitSeconds = 0);
};

// A delivery order taken by telephone: its customer, its header and its totals. The items are
// written by the consumption entry, as on any other account.
class DeliveryOrder {
public:
    explicit DeliveryOrder(Database& db)
        : m_db(db)
    {}

    // Delivery account numbers start above this: the board tells them from tables and comandas by it.
    static constexpr qint64 FirstAccount = 100000000;

    // The customer whose first or second telephone is exactly the typed (masked) text.
    std::optional<DeliveryCustomer> customerByPhone(const QString& phone);
    // A new customer for an unknown telephone, in the company's city and state.
    DeliveryCustomer registerPhone(const QString& phone);
    std::optional<DeliveryCustomer> customer(qint64 code);
    // The company's city and state (upper case); empty when the company is not registered.
    Place companyPlace();
    void saveCustomer(const DeliveryCustomer& customer);
    CustomerHistory history(qint64 customer);
    // The customer orders are started for before one is chosen.
    qint64 consumerCustomer();

    // Creates the order and its open account. The account number comes from the order's own
    // number, so two workstations starting orders at the same moment never share one.
    AccountRef start(AccountKind kind, qint64 customer, const QString& waiterCode, const QString& userCode,
                     const QString& login);
    std::optional<DeliveryHeader> read(qint64 order);

    std::optional<AppDelivery> appDelivery(qint64 order);
    // Writes the app's id and the delivery typed on the order; refused when the order is gone.
    void saveAppDelivery(const AccountRef& account, const AppDelivery& app);
    // What a product sells for on an account of this kind: app orders at the app price when the
    // product has one.
    Money priceFor(AccountKind kind, qint64 codprod, const Money& price);

    // The order's terms and totals as the database holds them, the totals recomputed. A discount
    // above what the order costs, or an amount to change smaller than its total, is refused and
    // nothing is written.
    DeliveryTotals apply(const AccountRef& account, const DeliveryTerms& terms);
    DeliveryTotals totals(const AccountRef& account);

    // Closing the screen: the order is taken (status "A"), its held tickets go to the kitchen and
    // the lines written are confirmed.
    void close(const AccountRef& account, const std::vector<qint64>& written);
    // Takes the order away: refused once it is in a dispatch batch or paid. Lines the kitchen was
    // sent are cancelled first, so it gets the cancellation.
    void cancel(const AccountRef& account);

    std::vector<ListEntry> fees();
    std::vector<ListEntry> couriers();
    std::vector<ListEntry> paymentMethods();

private:
    DeliveryTotals compute(const AccountRef& account, const DeliveryTerms& terms);
    Database& m_db;
};

} // namespace vb
