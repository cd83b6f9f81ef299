#pragma once

#include "foundation/core/Database.h"
#include "foundation/core/Money.h"

#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace vb {

// Pizza sizes as a combo stores them: the words without accents, in the order the screens offer
// them ("PEQUENA", "MÉDIA", "GRANDE", "FAMÍLIA").
namespace comboSize {
QStringList shown();
// The stored word of a list position; empty outside the list.
QString word(int position);
} // namespace comboSize

struct Combo {
    qint64 code = 0; // CodCombo
    QString description;
    bool active = true;
    Money price; // as stored when its items screen was last left
};

// A fixed item: always part of the combo.
struct ComboItem {
    qint64 id = 0;
    qint64 codprod = 0;
    QString description; // the product's, a blank and the size
    double quantity = 0;
    Money price; // of one unit
    QString size;
    bool pizza = false;
};

// A product offered in a step.
struct StepOffer {
    qint64 id = 0;
    qint64 codprod = 0;
    QString description; // the product's, a blank and the size
    QString size;
    bool pizza = false;
};

struct ComboStep {
    qint64 id = 0;
    QString description;
    double minimum = 1; // qtmin
    double maximum = 1; // qtmax
    int order = 0;
    Money price;
    std::vector<StepOffer> offers; // filled by ComboDefinitions::read only
};

// A combo whole, as a sale reads it: its fixed items, and its steps with what each offers.
struct ComboDefinition {
    Combo combo;
    std::vector<ComboItem> items;
    std::vector<ComboStep> steps;
};

// A product a definition may name, with the prices a proposed unit price comes from.
struct ComboProduct {
    qint64 codprod = 0;
    QString description;
    bool pizza = false;
    qint64 section = 0;
    Money price;                    // punit
    Money sizePrices[4];            // punitp, punitm, punitg, punitgg
    Money proposed(int size) const; // the unit price for the size position (a pizza), else punit
};

struct ComboSection {
    qint64 code = 0;
    QString name;
};

// The combos, their fixed items, their steps and what each step offers. Every write names the
// combo (or the step) it belongs to, so a row another workstation moved or removed meanwhile is
// never touched by mistake; values a sale could not charge are refused before anything is written.
class ComboDefinitions {
public:
    explicit ComboDefinitions(Database& db)
        : m_db(db)
    {}

    std::vector<Combo> combos(bool onlyActive);
    std::optional<Combo> combo(qint64 code);
    // A new combo gets the code the database gives it, a price of 0 and is active.
    qint64 insertCombo(const QString& description, bool active);
    void updateCombo(qint64 code, const QString& description, bool active);

    // The whole combo, for a sale: fixed items, then steps by their order, each with its offers.
    std::optional<ComboDefinition> read(qint64 code);

    std::vector<ComboProduct> products(qint64 section = 0);
    std::vector<ComboSection> sections();

    std::vector<ComboItem> items(qint64 combo);
    // Throws ComboRefused when the quantity or the price cannot be charged.
    qint64 insertItem(qint64 combo, const ComboProduct& product, double quantity, Money price, int size);
    bool removeItem(qint64 combo, qint64 item);

    std::vector<ComboStep> steps(qint64 combo);
    std::optional<ComboStep> step(qint64 id);
    // Throws ComboRefused for the values checkStep() refuses.
    qint64 insertStep(qint64 combo, const ComboStep& values);
    void updateStep(qint64 combo, qint64 id, const ComboStep& values);

    std::vector<StepOffer> offers(qint64 step);
    // Offers the product in the step once, whatever the size: nothing when it was already offered
    // (by this or another workstation), else the new offer's id.
    std::optional<qint64> offer(qint64 step, const ComboProduct& product, int size);
    // The offer already there for the product, if any.
    std::optional<qint64> offerOf(qint64 step, qint64 codprod);
    bool removeOffer(qint64 step, qint64 offer);

    // Fixed items at their quantity and unit price plus the steps' prices, as the database holds
    // them now; items whose product is gone do not count.
    Money total(qint64 combo);
    // Stores the total, to the centavo, as the combo's price and returns it.
    Money storePrice(qint64 combo);

    // The reason a value is refused, or empty when it may be written.
    static QString checkItem(double quantity, Money price);
    static QString checkStep(const ComboStep& values);

private:
    Database& m_db;
};

// A value the definitions refuse; what() is the message for the person.
class ComboRefused : public std::runtime_error {
public:
    explicit ComboRefused(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace vb
