#pragma once

#include "foundation/core/Money.h"
#include "platform/pagereport/PageReport.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace vb {

class Database;
struct LoggedUser;

// Money taken out of the cash drawer during a shift (a withdrawal, "sangria") or brought into it
// (a supply, "abastecimento"). Each record has exactly one row in the cash-movement table and stays
// open until the cash is closed.
enum class CashMovementKind { Withdrawal, Supply };

struct CashMovement {
    qint64 code = 0;
    QDate date;
    QTime time;
    // Who receives a withdrawal, or who brings a supply.
    qint64 employee = 0;
    QString employeeName;
    // The cash employee: from whom a withdrawal is taken, or who receives a supply.
    qint64 cashEmployee = 0;
    QString cashEmployeeName;
    Money value;
    QString note;
};

struct MovementEmployee {
    qint64 code = 0;
    QString shown;
};

class CashMovements {
public:
    CashMovements(Database& db, CashMovementKind kind);

    CashMovementKind kind() const { return m_kind; }
    // The employees who may hand or receive this kind of movement, as the lists show them.
    std::vector<MovementEmployee> employees() const;
    // The records the cash has not closed yet.
    std::vector<CashMovement> openRecords() const;
    // Writes a new record, stamped with the user, the cash register and the company, and its
    // movement row; returns its code. A failure leaves neither and throws.
    qint64 save(const CashMovement& record, const LoggedUser& user, const QString& companyCode);
    // Deletes an open record with its movement and releases the receipts linked to it; false when
    // the cash it belongs to has been closed meanwhile (nothing is changed then).
    bool remove(qint64 code);

    // The width of text receipts (and their font size on a page printer): 48 and 7 when the
    // parameters cannot be read.
    struct ReceiptFormat {
        int width = 48;
        int fontSize = 7;
    };
    ReceiptFormat receiptFormat() const;
    // Whether a supply also offers its receipt on the receipt printer's text preview.
    bool offersTextReceipt() const;

    // The text receipt, `width` characters wide.
    QStringList receiptLines(const CashMovement& record, int width, const QString& loginName,
                             const QDateTime& now) const;

private:
    Database& m_db;
    CashMovementKind m_kind;
};

// The page receipt of a supply for signature: as saved, or reprinted from the list.
PageReport supplyPageReceipt(const CashMovement& record, const QString& loginName, const QDateTime& now,
                             bool reprint);

} // namespace vb
