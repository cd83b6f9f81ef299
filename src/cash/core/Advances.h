#pragma once

#include "cash/core/AccountSettlement.h"
#include "foundation/core/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace vb {

class Database;
struct LoggedUser;

// Money received on an order before it is settled, by payment method; the settlement counts it as
// paid and turns it into receipts.
struct Advance {
    qint64 id = 0;
    QDate date;
    QTime time;
    QString method;
    Money value;
};

struct NewAdvance {
    PaymentMethod method;
    Money amount;
    QDate firstDue;
    QString document = QStringLiteral("0");
    QString authorization = QStringLiteral("0");
};

class Advances {
public:
    Advances(Database& db, qint64 order)
        : m_db(db)
        , m_order(order)
    {}

    std::vector<Advance> list();
    static Money total(const std::vector<Advance>& advances);

    // InvalidAmount: nothing, or not more than zero. AboveLimit: the advances would pass `limit`,
    // what the account still owes apart from the advances.
    enum class AddResult { Added, InvalidAmount, AboveLimit };
    AddResult add(const NewAdvance& advance, Money limit, const LoggedUser& user);
    // False when the advance was no longer there.
    bool remove(qint64 id);

    // The receipt for the print preview, `width` characters wide, with the company's heading.
    QStringList receipt(const Advance& advance, int width, const QString& accountLabel,
                        const QString& loginName);

private:
    Database& m_db;
    qint64 m_order;
};

} // namespace vb
