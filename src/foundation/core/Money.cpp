/*
 * Turns doubles, SQL decimals and on-screen text into Money's integer ten-thousandths, writes it
 * back as SQL text, and does the rounding, sharing and multiplying whose products need 128 bits.
 * fromDouble goes through fromDecimalText on eight-decimal text, fromDisplay only strips grouping
 * before handing over, and times goes through fromDouble for its quantity. rounded, times and
 * fromDouble's fallback throw through overflow() when the result would not fit in 64 bits.
 */
#include "foundation/core/Money.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vb {

namespace {
// Products of two amounts in units overflow 64 bits long before any real bill does.
__extension__ typedef __int128 Wide;
} // namespace

void Money::overflow()
{
    throw std::overflow_error("Valor fora do limite permitido.");
}

Money Money::fromDouble(double value)
{
    // Round the decimal the double stands for, not its binary neighbour: 0.00145 is stored as
    // 0.0014499999..., and eight decimals recover what was written before the fourth is rounded.
    const QString text = QString::number(value, 'f', 8);
    // Text that fromDecimalText refuses, such as a whole part too large for its guard, falls back
    // to scaling the double itself; std::round is half away from zero.
    if (auto m = fromDecimalText(text)) return *m;
    const double units = std::round(value * Scale);
    // Written as a negated comparison so that NaN, for which every comparison is false, also
    // throws.
    if (!(std::abs(units) < 9.2e18)) overflow();
    return Money(static_cast<int64_t>(units));
}

std::optional<Money> Money::fromDecimalText(const QString& raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty()) return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        negative = text[0] == QLatin1Char('-');
        ++i;
    }
    int64_t whole = 0;
    int64_t frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    bool seenDigit = false;
    bool inFraction = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.')) {
            if (inFraction) return std::nullopt;
            inFraction = true;
            continue;
        }
        if (!c.isDigit()) return std::nullopt;
        seenDigit = true;
        const int d = c.digitValue();
        if (!inFraction) {
            // Keeps whole*Scale plus four fraction digits plus a rounding unit inside int64; a
            // larger whole part is refused rather than wrapped.
            if (whole > (INT64_MAX / Scale - 9) / 10) return std::nullopt;
            whole = whole * 10 + d;
        } else if (fracDigits < 4) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (fracDigits == 4) {
            // Only the fifth decimal decides rounding; later ones are ignored. The sign is applied
            // afterwards, so rounding is half away from zero: "1.23456" gives frac 2345, the 6
            // rounds up, 12346 units.
            roundUp = d >= 5;
            ++fracDigits;
        }
    }
    // A sign or point alone ("-", ".") is refused; ".5" is accepted.
    if (!seenDigit) return std::nullopt;
    // Pads short fractions: "1.5" keeps frac 5, padded to 5000, 15000 units.
    for (int k = std::min(fracDigits, 4); k < 4; ++k)
        frac *= 10;
    int64_t units = whole * Scale + frac + (roundUp ? 1 : 0);
    return Money(negative ? -units : units);
}

std::optional<Money> Money::fromDisplay(const QString& text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.startsWith(QStringLiteral("R$"))) t = t.mid(2).trimmed();
    return fromDecimalText(t);
}

QString Money::toSql() const
{
    // Works on the magnitude so the sign is written once: -12500 units gives "1", frac "2500"
    // trimmed to "25", then "-1.25".
    const int64_t a = m_units < 0 ? -m_units : m_units;
    QString s = QString::number(a / Scale);
    int64_t frac = a % Scale;
    if (frac) {
        QString f = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return m_units < 0 ? QLatin1Char('-') + s : s;
}

Money Money::share(int n, int decimals) const
{
    static constexpr int64_t steps[] = {10000, 1000, 100, 10, 1};
    if (n < 1) n = 1;
    const int64_t step = steps[std::clamp(decimals, 0, 4)];
    const Wide a = m_units < 0 ? -Wide(m_units) : Wide(m_units);
    const Wide den = Wide(step) * n;
    // Half-up division of the magnitude by n*step, as (2a+den)/(2den), then back to units: 10.00
    // in three shares at 2 decimals is (200000+300)/600 = 333, so 33300 units.
    const int64_t r = int64_t((a * 2 + den) / (den * 2)) * step;
    return Money(m_units < 0 ? -r : r);
}

Money Money::rounded(int decimals) const
{
    static constexpr int64_t steps[] = {10000, 1000, 100, 10, 1};
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    const int64_t step = steps[decimals];
    const Wide a = m_units < 0 ? -Wide(m_units) : Wide(m_units);
    // 12350 units to 2 decimals is (12350+50)/100*100 = 12400.
    const Wide r = (a + step / 2) / step * step;
    if (r > INT64_MAX) overflow();
    return Money(m_units < 0 ? -int64_t(r) : int64_t(r));
}

Money Money::times(double quantity) const
{
    // Integer units times a quantity kept to 1/1000 (the precision quantities are shown with),
    // rounded once at the end.
    const Money q = fromDouble(quantity);
    // Both factors are in ten-thousandths, so the product is scaled by Scale twice; 2.50 times 1.5
    // is 25000*15000 = 375000000, divided by Scale gives 37500.
    const Wide product = static_cast<Wide>(m_units) * q.m_units;
    const Wide a = product < 0 ? -product : product;
    const Wide r = (a + Scale / 2) / Scale;
    if (r > INT64_MAX) overflow();
    return Money(static_cast<int64_t>(product < 0 ? -r : r));
}

} // namespace vb
