#pragma once

#include <QString>

namespace vb::text {

// Only "0"-"9"; eleven zeros when nothing is left, so an SQL number is never empty.
QString digitsOnly(const QString& s);
// Only "0"-"9"; may be empty.
QString plainDigits(const QString& s);
// A displayed amount loses its thousands separators.
QString removePoints(const QString& s);
// Decimal comma to point, for writing an amount into SQL.
QString decimalPoint(const QString& s);
QString leftPad(const QString& s, int length, QChar pad = QLatin1Char('0'));
// Signs that break printers and reports become blanks and accented letters plain ones; the
// length of the text never changes.
QString cleanText(const QString& s);
// The keys a numeric field lets through: digits and Backspace.
bool isDigitKey(QChar c);

} // namespace vb::text
