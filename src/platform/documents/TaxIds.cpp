/*
 * Checks and formats the two Brazilian tax ids. Each public function first reduces the typed text
 * with plain(). The checks then test the length, rule out ids of one repeated character, and
 * compare the last two characters with checkDigit over the ones before them, the second sum taking
 * in the first check digit.
 */
#include "platform/documents/TaxIds.h"

#include <array>

namespace vb::taxid {

namespace {

// The check digit over `digits` with the weights from the right: remainders 0 and 1 give 0.
template <size_t N> int checkDigit(const QString& text, const std::array<int, N>& weights)
{
    // Each character weighs its code minus 48, so '7' counts 7 and 'A' counts 17. For CPF
    // 123456789 the first sum is 210, remainder 1, digit 0; the second, over 1234567890, is 255,
    // remainder 2, digit 9.
    int sum = 0;
    for (size_t i = 0; i < N; ++i)
        sum += (text[int(i)].unicode() - 48) * weights[i];
    const int remainder = sum % 11;
    return remainder < 2 ? 0 : 11 - remainder;
}

bool allSame(const QString& text)
{
    // Callers check the length first, so text[0] exists.
    return text.count(text[0]) == text.size();
}

} // namespace

QString plain(const QString& typed)
{
    QString out;
    for (const QChar c : typed) {
        const QChar u = c.toUpper();
        // Upper-casing first turns "12.abc" into "12ABC"; accented letters fall outside A to Z and
        // are dropped.
        if ((u >= QLatin1Char('0') && u <= QLatin1Char('9')) ||
            (u >= QLatin1Char('A') && u <= QLatin1Char('Z')))
            out += u;
    }
    return out;
}

bool isValidCnpj(const QString& typed)
{
    const QString id = plain(typed);
    if (id.size() != 14 || allSame(id)) return false;
    for (int i = 12; i < 14; ++i)
        if (!id[i].isDigit()) return false;
    static constexpr std::array<int, 12> first{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr std::array<int, 13> second{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return checkDigit(id, first) == id[12].digitValue() && checkDigit(id, second) == id[13].digitValue();
}

bool isValidCpf(const QString& typed)
{
    const QString id = plain(typed);
    if (id.size() != 11 || allSame(id)) return false;
    for (const QChar c : id)
        if (!c.isDigit()) return false;
    // The CPF's rule is the same remainder rule with weights from 10 and from 11.
    static constexpr std::array<int, 9> first{10, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr std::array<int, 10> second{11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return checkDigit(id, first) == id[9].digitValue() && checkDigit(id, second) == id[10].digitValue();
}

QString formatCnpj(const QString& typed)
{
    const QString id = plain(typed);
    // Only the length is checked here, not the check digits.
    if (id.size() != 14) return typed;
    return id.left(2) + QLatin1Char('.') + id.mid(2, 3) + QLatin1Char('.') + id.mid(5, 3) + QLatin1Char('/') +
           id.mid(8, 4) + QLatin1Char('-') + id.right(2);
}

QString formatCpf(const QString& typed)
{
    const QString id = plain(typed);
    if (id.size() != 11) return typed;
    return id.left(3) + QLatin1Char('.') + id.mid(3, 3) + QLatin1Char('.') + id.mid(6, 3) + QLatin1Char('-') +
           id.right(2);
}

} // namespace vb::taxid
