#pragma once

#include "catalogue/core/SaleProduct.h"
#include "foundation/core/Account.h"
#include "foundation/core/Database.h"
#include "foundation/core/Money.h"
#include "service/core/ConsumptionLine.h"

#include <optional>
#include <QDate>
#include <vector>

namespace vb {

// The account a consumption entry works on.
struct EntryAccount {
    AccountRef ref;
    QString waiterCode; // waiter of the lines being entered
    QString waiterLabel;
    QString searchField = QStringLiteral("CODPROD");
    int people = 2;
    bool coverDay = false;
    bool shown = false; // the people count is written to the order only once shown
};

struct EntryValues {
    std::vector<ConsumptionLine> lines;
    QString waiterName;
    Money products;
    Money service;
    Money cover;
    Money complements;
    Money total;
};

// Adding items to an open account and taking them back: every line is a consumption line and an
// order line, and the order's charges follow. The lines written here are held back from the
// production printers until the entry closes.
class ConsumptionEntry {
public:
    explicit ConsumptionEntry(Database& db)
        : m_db(db)
    {}

    struct OrderInfo {
        bool found = false;
        int people = 1;
        QString date;
        QString time;
        QDate reference;
    };
    OrderInfo orderInfo(qint64 order);
    struct CoverRule {
        bool coverDay = false;
        int minimumPeople = 0;
    };
    CoverRule coverRule(const QDate& reference);

    // Reads the account's lines and values and, on the way, writes the order's products and
    // complements (and the people, once the window is shown).
    EntryValues readAndRecompute(const EntryAccount& account);

    enum class FoundBy { Code, Barcode, Name };
    struct Found {
        std::vector<SaleProduct> products;
        FoundBy by = FoundBy::Code;
    };
    // The code field's Enter: code, then bar code, then a name containing it; withdrawn products
    // are never offered.
    Found find(const QString& typed, const QString& searchField);
    // A product by its code in the search field's column.
    std::optional<SaleProduct> loadByCode(const QString& code, const QString& searchField);
    // A product by its internal code (cadprod.codprod), as the product lookup hands it back.
    std::optional<SaleProduct> loadByCodprod(qint64 codprod, const QString& searchField);

    // Percent of service charge for the order: the account waiter's own percent when set.
    double commissionPercent(qint64 openOrder);

    struct Saved {
        qint64 lineKey = 0;
        EntryValues values;
    };
    // Saves one line and brings the order's charges up to date; nullopt when there was nothing to
    // save (no product or no quantity). Throws on database errors; a line without value is
    // refused by the caller before it comes here.
    std::optional<Saved> saveLine(const EntryAccount& account, const SaleProduct& product, double quantity,
                                  const QString& obs, const QString& printState);

    EntryValues addService(const EntryAccount& account);
    EntryValues removeService(const EntryAccount& account);
    EntryValues addCover(EntryAccount& account);
    EntryValues removeCover(const EntryAccount& account);

    // Cancels the given lines; lines already sent that a waiter may not cancel are left and
    // counted. The order is recomputed from what remains.
    struct Cancelled {
        int refused = 0;
        EntryValues values;
    };
    Cancelled cancelLines(const EntryAccount& account, const std::vector<ConsumptionLine>& lines,
                          bool waiterUser);

    struct Offered {
        qint64 code = 0;
        QString name;
        Money value;
    };
    // Complements of the section of the product with this code.
    std::vector<Offered> complementsFor(const QString& lineCode, const QString& searchField);

    // Default products of a comanda that it does not hold yet, with their quantity.
    std::vector<std::pair<SaleProduct, double>> missingDefaultProducts(qint64 comanda,
                                                                       const QString& searchField);

    // Confirms the listed lines, books the recipe consumption of the order once and releases
    // the held tickets of this account.
    void close(const EntryAccount& account, const std::vector<ConsumptionLine>& listed);

private:
    struct Rates {
        double percent = 0; // service charge
        Money coverPerPerson;
    };
    Rates rates(qint64 openOrder);
    Money coverCharge(const EntryAccount& account, const Rates& rates) const;

    Database& m_db;
};

} // namespace vb
