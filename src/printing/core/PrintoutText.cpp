/*
 * Cleans database text for printouts, writes quantities with a decimal comma, cuts a line to the
 * paper width without counting its tags, and wraps text at blanks.
 */
#include "printing/core/PrintoutText.h"

#include "foundation/core/TextRules.h"

namespace vb::printout {

QString fromDatabase(const QString& text)
{
    QString out = text::cleanText(text);
    // Each C0 control character and DEL becomes a blank, so the text keeps its length.
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = QLatin1Char(' ');
    return out;
}

QString quantityText(double quantity)
{
    return QString::number(quantity, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString fitted(const QString& line, int width)
{
    QString out;
    int shown = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A "<" with a ">" later in the line copies the whole tag and counts nothing. A "<"
        // without one counts as visible. Example: "<b>ABCDEF</b>" at width 3 gives "<b>ABC</b>".
        if (line[i] == QLatin1Char('<')) {
            const qsizetype close = line.indexOf(QLatin1Char('>'), i);
            if (close > i) {
                out += line.mid(i, close + 1 - i);
                i = close;
                continue;
            }
        }
        if (shown < width) out += line[i];
        ++shown;
    }
    return out;
}

QStringList wrapped(const QString& text, int width)
{
    QStringList out;
    QString rest = text.trimmed();
    width = std::max(width, 1);
    while (!rest.isEmpty()) {
        if (rest.size() <= width) {
            out << rest;
            break;
        }
        // Takes the last blank at or before position width: "abc def ghi" at width 5 gives "abc",
        // "def", "ghi". With no blank, the text is cut hard at width.
        qsizetype cut = rest.lastIndexOf(QLatin1Char(' '), width);
        if (cut <= 0) cut = width;
        out << rest.left(cut).trimmed();
        rest = rest.mid(cut).trimmed();
    }
    return out;
}

} // namespace vb::printout
