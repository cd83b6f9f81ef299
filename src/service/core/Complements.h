#pragma once

#include "foundation/core/Account.h"
#include "foundation/core/Database.h"
#include "foundation/core/Money.h"

#include <QStringList>
#include <vector>

namespace vb {

// The priced extras of one consumption line, or of a whole pizza: every flavour line of a pizza
// shares the same extras, whichever flavour they were chosen from. What a line may take comes from
// its product's section. Pizza numbers repeat from account to account, so a pizza is always read
// as the pizza of this account and order.
class Complements {
public:
    // pizza: the line's codpizza, 0 for a line that is not part of a pizza.
    Complements(Database& db, const AccountRef& account, qint64 lineKey, qint64 pizza);

    struct Offered {
        qint64 code = 0; // cadcomplemento.CodCompl
        QString name;
        Money value;
    };
    struct Chosen {
        qint64 key = 0; // cadcomplementoitens.codComplItem
        QString name;
        Money value;
    };

    // What the section of the line's product offers, by name.
    std::vector<Offered> offered();
    // What the line (or the pizza) has, in the order it was chosen.
    std::vector<Chosen> chosen();
    static Money total(const std::vector<Chosen>& chosen);
    // The flavours of the pizza, one description each.
    QStringList flavours();

    enum class Outcome {
        Done,
        // Another workstation added or withdrew extras of the same line since the list was read:
        // nothing was written, so the same extra is not added twice by two people.
        ChangedElsewhere,
        // The line was cancelled, or its account closed, at another workstation.
        LineGone,
    };
    // Adds one extra at the price its register holds now. `shown`: the keys of the chosen list the
    // person is looking at. The order's charges follow.
    Outcome add(qint64 complement, const std::vector<qint64>& shown);
    // Withdraws those of the keys that are still extras of this line; the order's charges follow.
    // Keys another workstation withdrew first are simply gone.
    Outcome withdraw(const std::vector<qint64>& keys);

    static QString changedMessage();
    static QString goneMessage();

private:
    // The extras of this line or pizza, as a condition on cadcomplementoitens; binds the type.
    QString ofThisLine() const;
    QString lineStillOpen() const;
    void recharge();

    Database& m_db;
    AccountRef m_account;
    QString m_line;
    QString m_pizza;
    bool m_isPizza;
};

} // namespace vb
