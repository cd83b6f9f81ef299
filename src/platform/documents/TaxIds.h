#pragma once

#include <QString>

namespace vb {

// Brazilian tax ids: the CNPJ of a company and the CPF of a person, checked by their two check digits.
// Since July 2026 the federal revenue also issues CNPJs with letters in the first twelve positions;
// both forms are checked alike (each character weighs its code minus 48), the check digits stay
// numeric. Masks and blanks are ignored, letters compared in upper case.
namespace taxid {

// The characters that count: digits and (for a CNPJ) letters, upper case, without the mask.
QString plain(const QString& typed);

bool isValidCnpj(const QString& typed);
bool isValidCpf(const QString& typed);

// "12.ABC.345/01DE-35", "123.456.789-09"; what is not a whole id comes back as typed.
QString formatCnpj(const QString& typed);
QString formatCpf(const QString& typed);

// Input masks for QLineEdit: the CNPJ's first twelve positions take letters or digits (typed in
// upper case), its check digits digits only.
inline const QString cnpjInputMask = QStringLiteral(">NN.NNN.NNN/NNNN-99;_");
inline const QString cpfInputMask = QStringLiteral("999.999.999-99;_");

} // namespace taxid
} // namespace vb
