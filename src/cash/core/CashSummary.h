#pragma once

#include "foundation/core/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace vb {

class Database;

// Which cash a figure is about: the one still open, the one closed on a day, or every closing of
// a period. Receipts, withdrawals and supplies belong to a cash by their closing date.
struct CashScope {
    enum class Kind { Open, Day, Period };
    Kind kind = Kind::Open;
    QDate from;
    QDate to;

    static CashScope open() { return {}; }
    static CashScope day(const QDate& d) { return {Kind::Day, d, d}; }
    static CashScope period(const QDate& from, const QDate& to) { return {Kind::Period, from, to}; }

    // The condition on a closing-date column, with its values.
    QString condition(const QString& column) const;
    QVariantList binds() const;
};

// The figures of the results panel of the open cash.
struct CashPanel {
    Money tables, counter, app, comandas, delivery;
    Money cash, pix, credit, debit;
    Money supplies, withdrawals;
    Money total;
};

// The figures of the cash report ("FECHAMENTO DE CAIXA") of one cash.
struct CashReport {
    Money salesCounter, salesComanda, salesDelivery, salesTable, salesApp, salesPreDated;
    Money onTheHouse;
    int onTheHouseCount = 0;
    Money deliveryFee, cover, service, complements;
    Money supplies, withdrawals, discounts;
    Money total;
    // Per payment-method name, ordered by name; on-the-house receipts are not money and are not here.
    std::vector<std::pair<QString, Money>> receipts;
    Money receiptsTotal;
    Money change;
    int ordersCounter = 0, ordersComanda = 0, ordersDelivery = 0, ordersTable = 0, ordersPreDated = 0;
    int orderCount() const
    {
        return ordersCounter + ordersComanda + ordersDelivery + ordersTable + ordersPreDated +
               onTheHouseCount;
    }
};

// One order of "COMANDAS DO PERÍODO".
struct PeriodOrder {
    QDate date;
    QString type;
    qint64 table = 0;
    Money net;
    qint64 order = 0;
};

// The name a payment-method type (cadmoeda.tipo) goes by on the cash reports.
QString paymentTypeName(const QString& type, bool accents = true);

// The cash figures, read from what the database holds now. An order belongs to a cash when one of
// its receipts of money (any method but on the house) does; the on-the-house part of an order that
// was partly paid is taken out of its sales, so the cash total is what the drawer and the cards hold.
class CashSummary {
public:
    explicit CashSummary(Database& db)
        : m_db(db)
    {}

    CashPanel panel();
    CashReport report(const CashScope& scope);
    std::vector<PeriodOrder> periodOrders(const QDate& from, const QDate& to, bool onlyOpenCash);

private:
    Database& m_db;
};

// "FECHAMENTO DE CAIXA" as plain text lines.
QStringList cashReportLines(const CashReport& report, const CashScope& scope, const QString& loginName,
                            const QDateTime& now);

} // namespace vb
