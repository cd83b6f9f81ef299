/*
 * Text helpers for amounts, codes and typed quantities: keeping digits, handling separators,
 * padding, making text safe for printers, and reading a typed quantity as a rounded double.
 * quantityFromText uses plainDigits to check each part. It builds the kept decimals as one
 * integer, so rounding happens once, before a single division.
 */
#include "foundation/core/TextRules.h"

#include <algorithm>

namespace vb::text {

QString plainDigits(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
    return out;
}

QString digitsOnly(const QString& s)
{
    const QString d = plainDigits(s);
    // Examples: "abc" gives "00000000000"; "12-3" gives "123".
    return d.isEmpty() ? QStringLiteral("00000000000") : d;
}

QString removePoints(const QString& s)
{
    QString out = s;
    return out.remove(QLatin1Char('.'));
}

QString decimalPoint(const QString& s)
{
    QString out = s;
    return out.replace(QLatin1Char(','), QLatin1Char('.'));
}

QString leftPad(const QString& s, int length, QChar pad)
{
    // A longer string comes back whole, never cut: leftPad("12345", 3) stays "12345", and
    // leftPad("7", 3) gives "007".
    return s.size() >= length ? s : QString(length - s.size(), pad) + s;
}

static QChar plainLetter(QChar c)
{
    static const struct {
        const char16_t* from;
        char16_t to;
    } map[] = {
        {u"ÀÁÂÃÄ", u'A'}, {u"Ç", u'C'},    {u"ÈÉÊË", u'E'},  {u"ÌÍÎÏ", u'I'}, {u"Ñ", u'N'},
        {u"ÒÓÔÕÖ", u'O'}, {u"ÙÚÛÜ", u'U'}, {u"àáâãä", u'a'}, {u"ç", u'c'},    {u"èéêë", u'e'},
        {u"ìíîï", u'i'},  {u"ñ", u'n'},    {u"òóôõö", u'o'}, {u"ùúûü", u'u'},
    };
    // Compares single UTF-16 code units, so any letter in none of the lists comes back unchanged,
    // including a separate combining accent.
    for (const auto& m : map)
        for (const char16_t* p = m.from; *p; ++p)
            if (c.unicode() == *p) return QChar(m.to);
    return c;
}

QString cleanText(const QString& s)
{
    static const QString blanks = QStringLiteral("#&<>|'") + QString(QChar(0xA7)) + QChar(0xAA) +
                                  QChar(0xB2) + QChar(0xB3) + QChar(0xB4) + QChar(0xB9) + QChar(0xBA);
    QString out = s;
    for (QChar& c : out)
        c = blanks.contains(c) ? QLatin1Char(' ') : plainLetter(c);
    return out;
}

bool isDigitKey(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QChar(0x08);
}

std::optional<double> quantityFromText(const QString& typed, int decimals)
{
    // Capping at 6 keeps scale at most 10^6, so nine whole digits plus six decimals still fit in a
    // qint64.
    decimals = std::clamp(decimals, 0, 6);
    QString t = typed.trimmed();
    if (t.contains(QLatin1Char(','))) {
        // With a comma present, points are thousands separators: "1.234,500" becomes "1234.500".
        // Two commas make it not a quantity.
        if (t.count(QLatin1Char(',')) > 1) return std::nullopt;
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool negative = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negative = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? t : t.left(point);
    const QString fraction = point < 0 ? QString() : t.mid(point + 1);
    // Nine digits before the point are far beyond any quantity and still exact in thousandths.
    if ((whole.isEmpty() && fraction.isEmpty()) || whole.size() > 9 || fraction.contains(QLatin1Char('.')) ||
        plainDigits(whole) != whole || plainDigits(fraction) != fraction)
        return std::nullopt;
    // The last decimal kept as an integer, rounded once by the first digit dropped.
    qint64 units = 0;
    qint64 scale = 1;
    for (const QChar c : whole)
        units = units * 10 + c.digitValue();
    for (int i = 0; i < decimals; ++i) {
        units = units * 10 + (i < fraction.size() ? fraction.at(i).digitValue() : 0);
        scale *= 10;
    }
    // The sign is applied only after rounding, so the rounding goes half away from zero: "-0,0005"
    // with 3 decimals gives units 1 and scale 1000, which returns -0.001.
    if (fraction.size() > decimals && fraction.at(decimals).digitValue() >= 5) ++units;
    const double value = double(units) / double(scale);
    return negative ? -value : value;
}

} // namespace vb::text
