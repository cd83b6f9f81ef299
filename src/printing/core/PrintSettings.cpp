/*
 * Reads the print width and font size from cadparametros and puts them in the session. from()
 * keeps the defaults when the result is empty or a column is null, and applyTo() always sets the
 * width but sets the font size only when one was read.
 */
#include "printing/core/PrintSettings.h"

namespace vb {

SqlText PrintSettings::readText()
{
    return {QStringLiteral("select QtColunasImpressao, TamanhoFonte from cadparametros"), {}};
}

PrintSettings PrintSettings::from(const Rows& rows)
{
    PrintSettings s;
    if (rows.empty()) return s;
    const Row& row = rows.front();
    if (!row.isNull(QStringLiteral("QtColunasImpressao")))
        s.width = int(row.integer(QStringLiteral("QtColunasImpressao")));
    if (!row.isNull(QStringLiteral("TamanhoFonte")))
        s.fontSize = int(row.integer(QStringLiteral("TamanhoFonte")));
    return s;
}

void PrintSettings::applyTo(Session& session) const
{
    session.printWidth = width;
    if (fontSize) session.printFontSize = *fontSize;
}

} // namespace vb
