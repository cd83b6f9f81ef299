/*
 * Maps each AccountKind to its one-letter database code and back, and formats an account number
 * the way staff read it.
 */
#include "foundation/core/Account.h"

namespace vb {

QString kindLetter(AccountKind kind)
{
    switch (kind) {
    case AccountKind::Table:
        return QStringLiteral("M");
    case AccountKind::Comanda:
        return QStringLiteral("C");
    case AccountKind::Counter:
        return QStringLiteral("B");
    case AccountKind::Delivery:
        return QStringLiteral("D");
    case AccountKind::App:
        return QStringLiteral("A");
    }
    // Reached only for a value outside the listed kinds, giving an empty letter.
    return {};
}

std::optional<AccountKind> kindFromLetter(const QString& letter)
{
    // Letters are compared case-insensitively, so "m" and "M" both give Table; any other text,
    // empty included, gives nullopt.
    for (AccountKind kind : {AccountKind::Table, AccountKind::Comanda, AccountKind::Counter,
                             AccountKind::Delivery, AccountKind::App})
        if (letter.compare(kindLetter(kind), Qt::CaseInsensitive) == 0) return kind;
    return std::nullopt;
}

QString AccountRef::label() const
{
    switch (kind) {
    case AccountKind::Table:
        // rightJustified pads but does not cut: table 12 gives "012", while 1234 stays "1234".
        return QString::number(number).rightJustified(3, QLatin1Char('0'));
    case AccountKind::Counter:
        return QString::number(number).rightJustified(5, QLatin1Char('0'));
    default:
        return QString::number(number);
    }
}

} // namespace vb
