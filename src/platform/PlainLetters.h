#pragma once

#include <QString>

namespace vb {

// The text without its accents ("Impressão" → "Impressao", "ç" → "c"), for printers and page
// reports whose fonts or code pages lack accented letters.
QString withoutAccents(const QString& text);

} // namespace vb
