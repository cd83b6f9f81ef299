#include "cash/core/ReportText.h"

#include <cmath>

namespace vb::report {

QString dotted(const QString& label, const QString& value, int width)
{
    const int dots = width - int(label.size() + value.size());
    return label + QString(std::max(dots, 0), QLatin1Char('.')) + value;
}

QString centred(const QString& text, int width)
{
    // The default rounding mode of the floating-point unit is to the nearest even.
    const int blanks = int(std::nearbyint(width / 2.0 - text.size() / 2.0));
    return QString(std::max(blanks, 0), QLatin1Char(' ')) + text;
}

QString rule(int width, QChar c)
{
    return QString(width, c);
}

} // namespace vb::report
