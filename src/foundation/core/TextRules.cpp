#include "foundation/core/TextRules.h"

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

} // namespace vb::text
