#pragma once

#include "foundation/core/Money.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <vector>

namespace vb {

class Database;
class PageReport;

// One product of "Produtos Vendidos": how much of it left the kitchen in the period.
struct SoldProduct {
    qint64 code = 0;
    QString description;
    double quantity = 0;
};

// A report printed both ways: the text of the preview and the receipt printer's markup.
struct TwoWayReport {
    QStringList preview;
    QStringList printer;
};

// The printed reports of the cash page, as text lines built from what the database holds.
class CashReports {
public:
    explicit CashReports(Database& db)
        : m_db(db)
    {}

    // The width of plain-text printouts (cadparametros), 48 when not set.
    int printWidth();

    // "Detalhado": every order of the cash closed on `day`, or of the open cash and today's
    // closings when `day` is today, in the receipt printer's markup. Empty when there is no order.
    QStringList detailedClosing(const QDate& day, const QString& loginName, const QDateTime& now);

    // "RELAÇÃO DE VENDAS": sales and commissions per waiter of the orders with a service charge.
    TwoWayReport waiterSales(const QDate& from, const QDate& to, bool synthetic, const QString& loginName,
                             const QDateTime& now);

    std::vector<SoldProduct> soldProducts(const QDate& from, const QDate& to);
    QStringList soldProductsLines(const QDate& from, const QDate& to, bool perOrder, const QString& loginName,
                                  const QDateTime& now);

    QStringList stockLines(const QString& loginName, const QDateTime& now);
    QStringList priceTableLines(const QString& loginName, const QDateTime& now);

private:
    QStringList productList(const QString& where, const QVariantList& binds, int width);
    Database& m_db;
};

// A quantity as a person writes it: no decimals when whole, a comma otherwise.
QString quantityText(double quantity);

// Text lines on pages of a page report, in a monospaced pitch that fits `width` columns on the line.
PageReport textPageReport(const QString& title, const QStringList& lines, int width);

} // namespace vb
