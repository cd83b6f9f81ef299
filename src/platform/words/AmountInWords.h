#pragma once

#include <cstdint>
#include <QString>

namespace vb {

// An amount of money written out in Brazilian Portuguese, as receipts and cash documents print it
// below the figure: "cento e vinte e três Reais e cinquenta Centavos", "um milhão de Reais",
// "um Centavo". The currency's names are written as given; the words in lower case with their
// accents. A negative amount starts with "menos".
QString amountInWords(int64_t cents);

// The same for a receipt printer that has no accented letters: upper case, accents removed.
QString amountInWordsPlain(int64_t cents);

} // namespace vb
