#pragma once

#include <QString>
#include <QStringList>

namespace vb::printout {

inline const QString FnCe = QStringLiteral("</fn></ce>");
inline const QString FnAe = QStringLiteral("</fn></ae>");
inline const QString Rule = QStringLiteral("</Linha_Simples>");

// Every text the database gives a printout, not only product names: a name may carry what the
// printer would take for a tag ("<", ">"), and a control character would move the paper.
QString fromDatabase(const QString& text);
// The quantity as the old screens wrote it: shortest form, decimal comma.
QString quantityText(double quantity);
// No line wider than the paper: the text of a line is cut at the width, its tags kept. Texts from
// the database carry no "<" or ">" once cleaned, so every "<...>" left is one of ours.
QString fitted(const QString& line, int width);
// A text as many lines of the paper's width as it takes, cut at blanks where it can.
QStringList wrapped(const QString& text, int width);

} // namespace vb::printout
