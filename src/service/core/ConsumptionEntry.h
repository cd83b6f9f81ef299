#pragma once

#include "catalogue/core/SaleProduct.h"
#include "foundation/core/Account.h"
#include "foundation/core/Database.h"
#include "foundation/core/DbError.h"
#include "foundation/core/Money.h"
#include "foundation/core/ServerLock.h"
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
    // Delivery and app orders carry no service charge: the window that writes for them says so.
    bool service = true;
};

struct EntryValues {
    std::vector<ConsumptionLine> lines;
    QString waiterName;
    Money products;
    Money service;
    Money cover;
    Money complements;
    Money total;
    // False once the account is no longer open on the order (closed or cancelled elsewhere).
    bool accountOpen = true;
};

// A change the entry refused because the account is no longer the open account the window shows
// (another workstation closed or cancelled it); nothing was written.
class EntryRefused : public DbError {
public:
    explicit EntryRefused(const QString& message)
        : DbError(message, QStringLiteral("0"))
    {}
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
    // complements (and the people, once the window is shown). An order that is no longer open
    // is read, never written.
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

    // Above this a quantity is more likely a slip (grams typed as kilos, a key held down) than an
    // order: the window asks before saving it.
    static constexpr double QuantityToConfirm = 100;
    // Above this no quantity is saved at all.
    static constexpr double QuantityLimit = 99999;
    // A line's total is kept in a DOUBLE(10,2) column.
    static Money lineTotalLimit() { return Money::fromCents(9999999999); }

    struct Saved {
        qint64 lineKey = 0;
        EntryValues values;
    };
    // Saves one line and brings the order's charges up to date; nullopt when there was nothing to
    // save (no product, or no quantity within the limits). A line only stays on an account still
    // open on the window's order: otherwise EntryRefused, and nothing it wrote stays. A save that
    // fails half-way takes back what it wrote before the error reaches the caller, so a retry
    // writes one line and one ticket. A line without value is refused by the caller first.
    std::optional<Saved> saveLine(const EntryAccount& account, const SaleProduct& product, double quantity,
                                  const QString& obs, const QString& printState);

    // One flavour of a pizza: its share of the pizza and what it is charged.
    struct PizzaFlavour {
        qint64 codprod = 0;
        double share = 1;
        Money unitPrice;
        Money total;
    };
    struct PizzaSaved {
        std::vector<qint64> lineKeys; // in the order of the flavours
        EntryValues values;
    };
    // Saves the flavours of one pizza as one line each under the pizza's number, like saveLine
    // does for a single line: on an account still open on the window's order, held for the kitchen
    // by the print state, new until the entry closes, and nothing left behind by a failure. A
    // pizza whose lines this account already holds (a retry after its working rows could not be
    // cleared) is not written again: its lines are handed back.
    // `after`: writes that follow the pizza, sent in its last trip; their failure is thrown but
    // leaves the pizza written.
    PizzaSaved savePizza(const EntryAccount& account, const std::vector<PizzaFlavour>& flavours, qint64 pizza,
                         const QString& size, const QString& printState, const SqlText& after = {});

    // One component of a combo: a product at the quantity and unit price the combo sells it at.
    struct ComboLine {
        qint64 codprod = 0;
        Money quantity;
        Money unitPrice;
        bool pizza = false;
        QString size; // pizzas only
        // A pizza of its own: the kitchen makes each pizza item of a combo apart, not as the
        // flavours of one pizza. The combo's number when left at 0.
        qint64 pizzaNumber = 0;
    };
    struct ComboSaved {
        std::vector<qint64> lineKeys;
        EntryValues values;
    };
    // Saves the components of one combo sale together under its number (which also numbers its
    // pizzas), like saveLine does for one line; a failure half-way takes back every line the sale
    // wrote, so the account never holds part of a combo.
    ComboSaved saveCombo(const EntryAccount& account, const std::vector<ComboLine>& lines, qint64 combo,
                         qint64 control, const QString& obs, const QString& printState);

    EntryValues addService(const EntryAccount& account);
    EntryValues removeService(const EntryAccount& account);
    EntryValues addCover(EntryAccount& account);
    EntryValues removeCover(const EntryAccount& account);

    // Cancels the given lines; lines already sent that a waiter may not cancel are left and
    // counted. The order is recomputed from what remains. EntryRefused when the account is no
    // longer open.
    struct Cancelled {
        int refused = 0;
        EntryValues values;
    };
    Cancelled cancelLines(const EntryAccount& account, const std::vector<ConsumptionLine>& lines,
                          bool waiterUser);

    // Default products of a comanda that it does not hold yet, with their quantity.
    std::vector<std::pair<SaleProduct, double>> missingDefaultProducts(qint64 comanda,
                                                                       const QString& searchField);

    // Closing the entry, in the order the window runs it: the held tickets of the account go to
    // the kitchen first, then the lines this entry wrote are confirmed and the recipe stock of the
    // order is booked. Each step may be repeated after a failure without doing anything twice.
    void close(const EntryAccount& account, const std::vector<qint64>& written);
    void releaseTickets(const EntryAccount& account);
    void confirm(const EntryAccount& account, const std::vector<qint64>& written);
    SqlText releaseText(const EntryAccount& account) const;
    SqlText confirmText(const EntryAccount& account, const std::vector<qint64>& written) const;

private:
    // Another workstation's change of the same account takes a fraction of a second; one that
    // holds the account longer is settling or cancelling it.
    static constexpr int LockWaitSeconds = 5;
    static QString busyMessage();
    static QString closedMessage();
    struct Rates {
        double percent = 0; // service charge
        Money coverPerPerson;
        bool open = false;
    };
    // With an account, also whether it is still open on the order the window shows.
    Rates rates(qint64 openOrder, const EntryAccount* account = nullptr);
    SqlText ratesText(qint64 openOrder, const EntryAccount* account) const;
    static Rates ratesFrom(const Row& r, qint64 openOrder, bool withAccount);
    Money coverCharge(const EntryAccount& account, const Rates& rates) const;
    // EntryRefused unless the account is still open on the order the window shows.
    void requireOpen(const EntryAccount& account);

    // What readAndRecompute reads, as one text of kReadStatements reads: the lines, their
    // complements, the waiter's nickname, and the products with whether the account is open.
    static constexpr size_t kReadStatements = 4;
    SqlText readText(const EntryAccount& account) const;
    // The account's open lines as readText reads them: " from ... where ...", binding the type twice.
    static QString openLinesText(const EntryAccount& account);
    // The order's charges as recount computes them, summed by the server, for an account still open.
    SqlText chargesText(const EntryAccount& account, const Rates& rates) const;
    static EntryValues valuesFrom(const Database::Results& read, size_t at);
    // readText and then the order lines' sums: what the charges after a change are computed from.
    SqlText recountReads(const EntryAccount& account) const;
    // The figures from recountReads' answers at `at`, as chargesText wrote them; EntryRefused when
    // the account closed.
    EntryValues recount(const EntryAccount& account, const Rates& rates, const Database::Results& read,
                        size_t at) const;
    // The order's charges after a line was taken back.
    void writeCharges(const EntryAccount& account, const Rates& rates);
    // The order's arrival, leaving and stay times and the account's last-order time, after a save.
    SqlText stampText(const EntryAccount& account) const;

    // A line to save: its insert into r000002 and its order line's, keyed by LAST_INSERT_ID().
    struct NewLine {
        SqlText line;
        SqlText item;
    };
    struct Written {
        std::vector<qint64> keys;
        EntryValues values;
    };
    // Writes the lines under `lock` with the order's times and charges, and lets the lock go with
    // them in one trip; a failure before the account was read back, or the account found closed,
    // takes back every line written.
    Written writeLines(const EntryAccount& account, const Rates& rates, ServerLock& lock,
                       const std::vector<NewLine>& lines, const SqlText& after = {});
    // Takes back a line whose save failed half-way; a line that cannot be taken back now is
    // remembered and taken back before anything else is written or released.
    void withdraw(const EntryAccount& account, const Rates& rates, qint64 lineKey) noexcept;
    void removeUnfinished();

    Database& m_db;
    std::vector<qint64> m_unfinished;
};

} // namespace vb
