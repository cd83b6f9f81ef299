#pragma once

#include <optional>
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
// A quantity as a person types it, rounded half away from zero to `decimals` decimals (at most 6).
// A numeric keypad types "." where the screen shows ",": either marks the decimals ("0.5", "0,5");
// with a comma present, points group thousands as the screen shows them ("1.234,500"). A sign is
// kept so the caller can refuse it; anything else is not a quantity.
std::optional<double> quantityFromText(const QString& typed, int decimals = 3);

} // namespace vb::text
