/*
 * Builds the program's Brazilian number texts: number rounds a Money value, groups its whole part
 * with dots and writes the decimals after a comma. The other functions are fixed cases of it, plus
 * a dd/MM/yyyy date.
 */
#include "foundation/core/Formats.h"

namespace vb::fmt {

QString number(Money value, int decimals)
{
    const Money r = value.rounded(decimals);
    int64_t units = r.units();
    const bool negative = units < 0;
    if (negative) units = -units;
    const int64_t whole = units / Money::Scale;
    const int64_t frac = units % Money::Scale;

    QString digits = QString::number(whole);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A dot goes before each digit that has a multiple of three digits to its right, so
        // 1234567 becomes 1.234.567.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += QLatin1Char('.');
        grouped += digits[i];
    }
    if (decimals > 0) {
        // The fraction is padded to four digits and cut to `decimals`, then padded with zeros when
        // more decimals are asked for than that.
        const QString f = QString::number(frac).rightJustified(4, QLatin1Char('0')).left(decimals);
        grouped += QLatin1Char(',') + f.leftJustified(decimals, QLatin1Char('0'));
    }
    return negative && r.units() != 0 ? QLatin1Char('-') + grouped : grouped;
}

QString number(double value, int decimals)
{
    return number(Money::fromDouble(value), decimals);
}

QString money(Money value)
{
    return number(value, 2);
}

QString decimal(double value)
{
    return number(Money::fromDouble(value), 2);
}

QString reais(Money value)
{
    return QStringLiteral("R$ ") + money(value);
}

QString date(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace vb::fmt
