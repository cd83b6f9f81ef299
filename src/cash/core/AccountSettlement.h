#pragma once

#include "foundation/core/Account.h"
#include "foundation/core/Database.h"
#include "foundation/core/Money.h"
#include "service/core/OrderCharges.h"

#include <functional>
#include <QDate>
#include <QString>
#include <vector>

namespace vb {

// A payment method of cadmoeda, as the settlement offers it.
struct PaymentMethod {
    qint64 code = 0;
    QString name;
    QString type; // "D" cash, "CC" credit card, "CH" cheque, ...
    Money fee;    // txadministrativa

    bool isCash() const { return type == QLatin1String("D"); }
};

// One instalment typed on the settlement (a row of cadformapag).
struct SettlementPart {
    qint64 key = 0; // codforma
    QString method;
    int instalment = 0;
    Money value;
    Money discount;
};

struct MethodTotal {
    QString method;
    Money value;
};

struct SettlementTotals {
    Money advances;   // already paid in advance
    Money entered;    // parts with their discounts
    Money discount;   // the parts' discounts
    Money balance;    // still to be split
    Money accountNet; // account total less the discount
    Money partsNet;   // parts without their discounts
};

// What the cashier typed before "Adicionar".
struct NewPayment {
    PaymentMethod method;
    Money amount;
    Money discount;
    int instalments = 1;
    QDate firstDue;
    QString document = QStringLiteral("0");
    QString authorization = QStringLiteral("0");
    QString cheque = QStringLiteral("0");
    QString bank = QStringLiteral("0");
    QString ourNumber = QStringLiteral("0"); // Nosso Número
};

// Who settles and which account: what the receipts and the release need.
struct SettlementClosing {
    AccountRef account;
    QString customer; // pedido.codcli
    // r000001.controle of the account sent to closing; the release finds the account by its order
    // number, which every row of it carries.
    qint64 controle = 0;
    QString userCode;
    QString loginName;
    QString cashRegister;
};

// The payment of one order: the instalments typed (cadformapag, kept only while the closing is
// open), the advances already received, and the settlement that turns them into receipts.
class AccountSettlement {
public:
    AccountSettlement(Database& db, qint64 order, Money accountTotal)
        : m_db(db)
        , m_order(order)
        , m_accountTotal(accountTotal)
    {}

    // Cash methods first, then the others, each by name.
    std::vector<PaymentMethod> methods();
    std::vector<SettlementPart> parts();
    // The parts summed per method, in the order the bill prints them.
    std::vector<MethodTotal> partsPerMethod();
    // The same as a read to send with others, and what it makes of the answer.
    static SqlText partsPerMethodText(qint64 order);
    static std::vector<MethodTotal> partsPerMethodFrom(const Rows& rows);
    SettlementTotals totals() { return totals(parts()); }
    // The totals with the parts already read.
    SettlementTotals totals(const std::vector<SettlementPart>& parts);

    // TooManyInstalments: the amount cannot give every instalment at least one centavo.
    // NegativeDiscount, DiscountAboveBalance: a discount only takes off, and no more than is owed.
    enum class AddResult {
        Added,
        InvalidAmount,
        ExceedsBalance,
        TooManyInstalments,
        NegativeDiscount,
        DiscountAboveBalance
    };
    // Splits the payment into its instalments; `balance` is what is still to be split. A part
    // paid by anything but cash covers, with its discount, no more than the balance.
    AddResult add(const NewPayment& payment, Money balance);
    void cancel(const std::vector<qint64>& keys);
    // Forgets every part typed for the order.
    void discardParts();

    // True when the bill is printed before the receipts are written.
    bool printsBillFirst();

    // The account as the database holds it now.
    AccountDue due(const AccountRef& account) { return OrderCharges(m_db, m_order).due(account); }
    // What the payment covers: these lines at this total. Until it is given, the total the
    // settlement was made with, with whatever lines make it up when it settles.
    void cover(const AccountDue& due)
    {
        m_covered = due;
        m_accountTotal = due.total();
    }
    Money accountTotal() const { return m_accountTotal; }

    enum class Outcome {
        Settled, // receipts written, the account and its lines billed
        Busy,    // another workstation is settling or cancelling the order
        Closed,  // the account is no longer open: settled or cancelled elsewhere
        Changed  // another workstation changed what the account owes: `now`
    };
    struct Result {
        Outcome outcome = Outcome::Settled;
        AccountDue now;
    };
    // Writes the receipts and releases the account, all of it or, when a statement fails or the
    // account changed on the way, nothing: what was written is taken back before it returns or
    // throws, so the cashier can try again. Only the lines the payment covers are billed.
    Result settle(const SettlementClosing& closing);

    // Equal shares to the centavo; the last takes what the rounding left.
    static std::vector<Money> split(Money amount, int parts);
    // Due date of instalment k (1, 2, ...): k months after the first due date typed, on the last
    // day of a shorter month, and a Sunday moved to the Monday after.
    static QDate dueDate(const QDate& typed, int k);
    // The waiters' percentage of the parameters as the number it is: 12,5 % stays 12.5.
    static double commissionPercent(Database& db);
    // What a receipt of `value` carries as commission at `percent`, to the centavo.
    static Money commission(Money value, double percent) { return value.times(percent / 100.0).rounded(2); }

private:
    // The settlement's writes; each step leaves in `undo` how to take it back.
    bool write(const SettlementClosing& closing, const AccountDue& due, const Row& order,
               std::vector<std::function<void()>>& undo);
    // One row of contasreceber: a part of the payment, or an advance.
    struct Receipt {
        QVariant instalment;
        Money gross;
        QVariant discount; // NULL for an advance
        Money net;
        QDate due;
        Money fee;
        qint64 method = 0;
        QString document;
        QString authorization;
        QString cheque;
        QString bank;
        QString ourNumber;
        Money commission;
        QString commissionPercent;
    };
    std::vector<Receipt> receipts(const std::optional<Row>& params);
    // All the receipts in one statement, sent in one text after `before`.
    void writeReceipts(const QString& before, const SettlementClosing& closing,
                       const std::vector<Receipt>& receipts);
    // The service line of a table, when the parameters name its product; 0 when none was written.
    qint64 writeServiceLine(const AccountDue& due, const Row& order, const std::optional<Row>& params);

    Database& m_db;
    qint64 m_order;
    Money m_accountTotal;
    std::optional<AccountDue> m_covered;
};

} // namespace vb
