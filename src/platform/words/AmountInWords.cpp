#include "platform/words/AmountInWords.h"

#include "platform/PlainLetters.h"

#include <array>
#include <QStringList>

namespace vb {

namespace {

const std::array<const char*, 20> kUnits = {
    "zero", "um",   "dois", "três",  "quatro",   "cinco",  "seis",      "sete",      "oito",    "nove",
    "dez",  "onze", "doze", "treze", "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const std::array<const char*, 10> kTens = {"",          "",         "vinte",   "trinta",  "quarenta",
                                           "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const std::array<const char*, 10> kHundreds = {
    "",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
    "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};

struct Scale {
    const char* one;
    const char* many;
};
// Index 1 is the thousands; "mil" takes no "um" before it.
const std::array<Scale, 6> kScales = {{{"", ""},
                                       {"mil", "mil"},
                                       {"milhão", "milhões"},
                                       {"bilhão", "bilhões"},
                                       {"trilhão", "trilhões"},
                                       {"quatrilhão", "quatrilhões"}}};

QString upTo999(int n)
{
    if (n == 100) return QStringLiteral("cem");
    QStringList parts;
    if (n >= 100) parts << QString::fromUtf8(kHundreds[size_t(n / 100)]);
    const int rest = n % 100;
    if (rest >= 20) {
        parts << QString::fromUtf8(kTens[size_t(rest / 10)]);
        if (rest % 10) parts << QString::fromUtf8(kUnits[size_t(rest % 10)]);
    } else if (rest > 0) {
        parts << QString::fromUtf8(kUnits[size_t(rest)]);
    }
    return parts.join(QStringLiteral(" e "));
}

// A whole number in words, with the "e" where Portuguese puts it between the classes: before the
// last one when that one is below a hundred or a round hundred ("mil e cem", "dois mil e
// quarenta", but "mil cento e dez").
QString wholeNumber(uint64_t n)
{
    if (n == 0) return QString::fromUtf8(kUnits[0]);
    std::array<int, kScales.size()> groups{};
    for (size_t i = 0; i < groups.size() && n > 0; ++i, n /= 1000)
        groups[i] = int(n % 1000);
    size_t last = 0; // the lowest class that is not zero
    while (groups[last] == 0)
        ++last;
    QString text;
    for (size_t i = groups.size(); i-- > 0;) {
        const int g = groups[i];
        if (g == 0) continue;
        QString words;
        if (i == 1 && g == 1)
            words = QString::fromUtf8(kScales[1].one);
        else if (i == 0)
            words = upTo999(g);
        else
            words =
                upTo999(g) + QLatin1Char(' ') + QString::fromUtf8(g == 1 ? kScales[i].one : kScales[i].many);
        if (!text.isEmpty())
            text += (i == last && (g < 100 || g % 100 == 0)) ? QStringLiteral(" e ") : QStringLiteral(" ");
        text += words;
    }
    return text;
}

bool roundMillions(uint64_t n)
{
    return n >= 1000000 && n % 1000000 == 0;
}

} // namespace

QString amountInWords(int64_t cents)
{
    // The magnitude of the most negative value does not fit in an int64_t.
    const uint64_t magnitude = cents < 0 ? uint64_t(0) - uint64_t(cents) : uint64_t(cents);
    const uint64_t reais = magnitude / 100;
    const int centavos = int(magnitude % 100);
    QStringList parts;
    if (reais > 0 || centavos == 0) {
        // "um milhão de Reais", "dois bilhões de Reais", but "um milhão e cem mil Reais".
        parts << wholeNumber(reais) + (roundMillions(reais) ? QStringLiteral(" de ") : QStringLiteral(" ")) +
                     (reais == 1 ? QStringLiteral("Real") : QStringLiteral("Reais"));
    }
    if (centavos > 0)
        parts << upTo999(centavos) +
                     (centavos == 1 ? QStringLiteral(" Centavo") : QStringLiteral(" Centavos"));
    const QString words = parts.join(QStringLiteral(" e "));
    return cents < 0 ? QStringLiteral("menos ") + words : words;
}

QString amountInWordsPlain(int64_t cents)
{
    return withoutAccents(amountInWords(cents)).toUpper();
}

} // namespace vb
