#pragma once

#include "foundation/core/Database.h"
#include "foundation/core/Money.h"

#include <optional>
#include <QString>

namespace vb {

// The establishment's PIX key and the name and city the customer's bank shows, kept with the
// parameters; the name and city default to the company's. Without a key there is no PIX code
// anywhere.
struct PixSettings {
    QString key; // as typed
    QString name;
    QString city;

    // The parameters window writes them, with the rest of the parameters.
    static PixSettings read(Database& db);
    // The two reads as one text, for a caller that sends them with others, and their answers.
    static SqlText readText();
    static PixSettings from(const Rows& parameters, const Rows& company);

    // The "copia e cola" code charging this amount for the order; nothing without a usable key or
    // with no amount to pay.
    std::optional<QString> payload(Money amount, qint64 order) const;
};

} // namespace vb
