#pragma once

#include "foundation/core/Database.h"
#include "foundation/core/Money.h"
#include "platform/pagereport/PageReport.h"

#include <optional>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

namespace vb {

struct LoggedUser;

// A bill of the establishment (contaspagar): owed to a supplier, or to an employee when `employee`
// is set.
struct Payable {
    qint64 code = 0; // coddebito
    qint64 supplier = 0;
    qint64 employee = 0;
    QDate entered; // dtlancamento
    QDate due;     // dtvencimento
    QDate paidOn;  // dtpagamento; null while open
    Money value;
    Money interest;
    Money discount;
    Money paid;               // vlpago
    QString description;      // historico
    qint64 account = 0;       // codconta
    bool settled = false;     // quitado
    qint64 invoiceNumber = 0; // numnota
    QDate invoiceDate;        // dtemissaonf
    QString duplicate;
    QString barcode; // Barras
    bool documentReceived = true;
    bool released = true; // liberado
    QString userName;     // Usuario
    qint64 userCode = 0;  // CodUsuario

    bool isOpen() const { return paidOn.isNull() && !settled; }
};

enum class PayableState { Open, Paid, All };

// One row of the payables list: a supplier's bill or an employee's.
struct ListedPayable {
    qint64 code = 0;
    QDate entered, due, paidOn;
    qint64 party = 0;  // supplier or employee code
    QString name;      // supplier's company name; employee's nickname, else name
    QString tradeName; // supplier's trade name; employee's nickname
    Money value, interest, discount, paid;
    qint64 account = 0;
    bool employee = false;

    // What the bill counts for in totals: what was paid, once something was.
    Money counted() const { return paid.isZero() ? value : paid; }
};

struct PayableFilter {
    QDate from, to; // due dates, both included
    PayableState state = PayableState::Open;
    enum class By { Supplier, TradeName, Value, Entry, Account };
    By by = By::Supplier;
    QString text;
};

class Payables {
public:
    explicit Payables(Database& db)
        : m_db(db)
    {}

    std::vector<ListedPayable> list(const PayableFilter& filter);
    // The sum the "RESUMO" page shows for the due dates and state.
    Money total(const QDate& from, const QDate& to, PayableState state);
    std::optional<Payable> read(qint64 code);

    // An employee as payables name them: the nickname, else the name; empty when there is none.
    QString employeeName(qint64 code);

    // Whether a new payable waits for release before it can be paid.
    bool needsRelease();
    // Whether the goods of this invoice have been received.
    bool invoiceArrived(qint64 number);

    // A new payable entered by the user today; returns its key.
    qint64 insert(const Payable& p, const LoggedUser& user);

    // Changed: still open, but its value is no longer the one the payment was worked out from.
    enum class Outcome { Done, AlreadyPaid, Gone, Changed };
    // Rewrites an open payable; one paid or deleted elsewhere meanwhile is left as it is.
    Outcome update(const Payable& p);
    // Deletes an open payable; a paid one stays.
    Outcome remove(qint64 code);
    // Pays the payable if it is still open: the update names the open state, so two workstations
    // paying at once pay it once, and the one that finds it paid writes nothing.
    Outcome pay(qint64 code, const QDate& on, Money interest, Money discount, qint64 userCode);

    // Bill value + interest − discount.
    static Money paidValue(Money value, Money interest, Money discount);

private:
    Database& m_db;
};

// "RELAÇÃO DE CONTAS A PAGAR": the listed payables, `width` characters wide.
QStringList payablesReportLines(const std::vector<ListedPayable>& rows, const QDate& from, const QDate& to,
                                PayableState state, int width, const QString& printedBy,
                                const QDateTime& printedAt);
PageReport payablesReport(const QStringList& lines);

} // namespace vb
