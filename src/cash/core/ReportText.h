#pragma once

#include <QString>

namespace vb::report {

// label, dots, value: the whole line `width` long (no dots when the two do not fit).
QString dotted(const QString& label, const QString& value, int width);
// Preceded by the blanks that centre it on `width` columns (half a blank rounds to even).
QString centred(const QString& text, int width);
QString rule(int width, QChar c = QLatin1Char('-'));

} // namespace vb::report
