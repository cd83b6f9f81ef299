/*
 * Decodes scale answers for the models of a fixed table, whose index is the stored setting. parse
 * picks the parser by family: lines of text for AsciiLine, and STX-framed messages for the rest.
 * Both scan the whole buffer and keep the last frame that decodes, with its byte range, so the
 * driver can slice it out and drop what came before. Each decoder turns a frame into a Field, a
 * state plus kilograms, and Parsed::value maps the states to the weight or to the status
 * constants.
 */
#include "platform/scale/ScaleProtocol.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace vb::scale {

namespace {

using F = Family;

// The index is what the settings file stores: entries are only ever added at the end.
const std::array<Model, ModelCount> models = {{
    {"Nenhuma balança", F::None},
    {"Protocolo ENQ/STX (Tipo 1) - 5 dígitos, gramas", F::EnqStx, 5, 3, true},
    {"Protocolo ENQ/STX (Tipo 2) - 6 dígitos, gramas", F::EnqStx, 6, 3, true},
    {"Protocolo ENQ/STX (Tipo 3) - 5 dígitos, 2 decimais", F::EnqStx, 5, 2, true},
    {"Protocolo ENQ/STX (Tipo 4) - 6 dígitos, 2 decimais", F::EnqStx, 6, 2, true},
    {"Protocolo ENQ/STX (Tipo 5) - 5 dígitos, 1 decimal", F::EnqStx, 5, 1, true},
    {"Protocolo ENQ/STX (Tipo 6) - 6 dígitos, 1 decimal", F::EnqStx, 6, 1, true},
    {"Protocolo ENQ/STX (Tipo 7) - 6 dígitos, kg inteiro", F::EnqStx, 6, 0, true},
    {"Protocolo ENQ/STX (Tipo 8) - peso com ponto decimal", F::EnqStx, 0, 3, true},
    {"Saída contínua STX/CR (Tipo 1) - 5 dígitos, gramas", F::StxSign, 5, 3},
    {"Saída contínua STX/CR (Tipo 2) - 6 dígitos, gramas", F::StxSign, 6, 3},
    {"Saída contínua STX/CR (Tipo 3) - 5 dígitos, 2 decimais", F::StxSign, 5, 2},
    {"Saída contínua STX/CR (Tipo 4) - 6 dígitos, 2 decimais", F::StxSign, 6, 2},
    {"Saída contínua STX/CR (Tipo 5) - 5 dígitos, 1 decimal", F::StxSign, 5, 1},
    {"Saída contínua STX/CR (Tipo 6) - 6 dígitos, 1 decimal", F::StxSign, 6, 1},
    {"Saída contínua STX/CR (Tipo 7) - 6 dígitos, kg inteiro", F::StxSign, 6, 0},
    {"Saída contínua STX/CR (Tipo 8) - peso com ponto decimal", F::StxSign, 0, 3},
    {"Consulta ENQ, resposta STX/CR (Tipo 1) - 6 dígitos, gramas", F::StxSign, 6, 3, true},
    {"Consulta ENQ, resposta STX/CR (Tipo 2) - peso com ponto decimal", F::StxSign, 0, 3, true},
    {"Saída contínua com status S/U/O (Tipo 1) - 5 dígitos, gramas", F::StxStatus, 5, 3},
    {"Saída contínua com status S/U/O (Tipo 2) - 6 dígitos, gramas", F::StxStatus, 6, 3},
    {"Saída contínua com status S/U/O (Tipo 3) - 5 dígitos, 2 decimais", F::StxStatus, 5, 2},
    {"Saída contínua com status S/U/O (Tipo 4) - 6 dígitos, 2 decimais", F::StxStatus, 6, 2},
    {"Saída contínua com status S/U/O (Tipo 5) - 5 dígitos, 1 decimal", F::StxStatus, 5, 1},
    {"Saída contínua com status S/U/O (Tipo 6) - 6 dígitos, 1 decimal", F::StxStatus, 6, 1},
    {"Saída contínua com status S/U/O (Tipo 7) - 6 dígitos, kg inteiro", F::StxStatus, 6, 0},
    {"Saída contínua com status S/U/O (Tipo 8) - peso com ponto decimal", F::StxStatus, 0, 3},
    {"Consulta ENQ com status S/U/O (Tipo 1) - 6 dígitos, gramas", F::StxStatus, 6, 3, true},
    {"Consulta ENQ com status S/U/O (Tipo 2) - peso com ponto decimal", F::StxStatus, 0, 3, true},
    {"Palavras de status A/B/C (Tipo 1) - contínua", F::StatusWords, 6, 0},
    {"Palavras de status A/B/C (Tipo 2) - contínua com checksum", F::StatusWords, 6, 0, false, true},
    {"Palavras de status A/B/C (Tipo 3) - consulta ENQ", F::StatusWords, 6, 0, true},
    {"Palavras de status A/B/C (Tipo 4) - consulta ENQ com checksum", F::StatusWords, 6, 0, true, true},
    {"Linha de texto ST/US/OL (Tipo 1) - contínua", F::AsciiLine},
    {"Linha de texto ST/US/OL (Tipo 2) - consulta ENQ", F::AsciiLine, 0, 3, true},
}};

// A frame longer than this is line noise, not a reading.
constexpr qsizetype MaxFrame = 48;

// Incomplete, the default, means the frame gave no reading; the parsers then skip it.
struct Field {
    Parsed::State state = Parsed::State::Incomplete;
    double kg = 0;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

Field weight(Parsed::State state, double kg)
{
    return {state, kg};
}

// Digits with a point or comma, blanks around them, optionally signed when the sign is part of
// the field. Returns the magnitude and whether a minus came with it.
std::optional<std::pair<double, bool>> number(QByteArrayView s, bool withPoint, int decimals)
{
    // Example: the fixed field " 1234" with 3 decimals skips the blank, builds whole 1234 and
    // gives 1.234. The free field "12,5" gives 12.5. The result is refused when there are no
    // digits or more than 9, when a free field has no point, when there is a second point, or when
    // any other character appears, including an inner blank.
    qsizetype i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool minus = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        minus = s[i] == '-';
        ++i;
        while (i < s.size() && s[i] == ' ')
            ++i;
    }
    qsizetype end = s.size();
    while (end > i && s[end - 1] == ' ')
        --end;
    double whole = 0, fraction = 0, scale = 1;
    int digits = 0;
    bool point = false;
    for (; i < end; ++i) {
        const char c = s[i];
        if (isDigit(c)) {
            ++digits;
            if (point) {
                scale /= 10;
                fraction += (c - '0') * scale;
            } else {
                whole = whole * 10 + (c - '0');
            }
        } else if ((c == '.' || c == ',') && withPoint && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || digits > 9 || (withPoint && !point)) return std::nullopt;
    // A free-length field keeps its own point and ignores decimals.
    const double value = withPoint ? whole + fraction : whole / std::pow(10.0, decimals);
    return std::pair{value, minus};
}

// "IIIII", "NNNNN", "SSSSS": the whole field is one status letter repeated.
std::optional<Parsed::State> statusLetters(QByteArrayView f)
{
    // At least three identical letters: "IIIII" is Unstable, while "II" and "IINII" give nothing.
    if (f.size() < 3) return std::nullopt;
    for (const char c : f)
        if (c != f[0]) return std::nullopt;
    switch (f[0]) {
    case 'I':
        return Parsed::State::Unstable;
    case 'N':
        return Parsed::State::Negative;
    case 'S':
        return Parsed::State::Overload;
    default:
        return std::nullopt;
    }
}

Field classify(double magnitude, bool minus, bool unstable)
{
    // A minus on zero, as in "-00000", is a plain weight of 0. Negative comes before Unstable, and
    // both report 0 kg.
    if (minus && magnitude > 0) return weight(Parsed::State::Negative, 0);
    if (unstable) return weight(Parsed::State::Unstable, 0);
    return weight(Parsed::State::Weight, magnitude);
}

// The weight field of the STX families: fixed width (blanks for suppressed zeros, and the sign
// when it travels in the field, count in it) or free length with its own point.
Field weightField(const Model& m, QByteArrayView f, bool signInField, bool minus = false,
                  bool unstable = false)
{
    // Status letters count only when they fill the fixed width, or when the width is free.
    if (const auto letters = statusLetters(f); letters && (m.width == 0 || f.size() == m.width))
        return weight(*letters, 0);
    if (m.width > 0 && f.size() != m.width) return {};
    const QByteArrayView trimmed = f.trimmed();
    // A sign is refused where the family carries it outside the field.
    if (!signInField && (trimmed.startsWith('-') || trimmed.startsWith('+'))) return {};
    const auto n = number(f, m.width == 0, m.decimals);
    if (!n) return {};
    // The minus comes from the caller's separate sign or from the field itself.
    return classify(n->first, minus || n->second, unstable);
}

// Body: a status letter, a sign or blank, then the weight field, optionally followed by a kg unit
// and blanks. "O" means overload, whatever follows.
Field stxStatus(const Model& m, QByteArrayView body)
{
    if (body.size() < 3) return {};
    const char status = body[0], sign = body[1];
    if (status == 'O') return weight(Parsed::State::Overload, 0);
    if ((status != 'S' && status != 'U') || (sign != '+' && sign != '-' && sign != ' ')) return {};
    QByteArrayView f = body.sliced(2);
    // Example: "S 1.234 kg" leaves "1.234 " after the unit is removed, and the trailing blank is
    // then trimmed.
    if (f.endsWith("kg") || f.endsWith("KG") || f.endsWith("Kg")) f.chop(2);
    while (!f.isEmpty() && f.back() == ' ')
        f.chop(1);
    // "U" becomes Unstable through classify, and a "-" sign becomes Negative.
    return weightField(m, f, false, sign == '-', status == 'U');
}

// The three status bytes are masked to 7 bits and each must have the 0x20 bit set. Positions 4 to
// 15 must be digits or blanks, but only the first six form the weight.
Field statusWords(QByteArrayView frame)
{
    // STX A B C wwwwww tttttt CR
    if (frame.size() != 17) return {};
    const int a = frame[1] & 0x7F, b = frame[2] & 0x7F, c = frame[3] & 0x7F;
    if (!(a & 0x20) || !(b & 0x20) || !(c & 0x20)) return {};
    for (qsizetype i = 4; i < 16; ++i)
        if (!isDigit(frame[i]) && frame[i] != ' ') return {};
    // The low three bits of A set the power of ten: a weight of 1234 with 5 there gives 1234 ×
    // 10^(2−5) = 1.234 kg, and with 2 gives 1234 kg.
    const auto n = number(frame.sliced(4, 6), false, 0);
    if (!n) return {};
    // Trade is in kilograms here; the unit bit is left alone because not every indicator sets it.
    const double kg = n->first * std::pow(10.0, 2 - (a & 0x07));
    const bool negative = b & 0x02, outOfRange = b & 0x04, motion = b & 0x08;
    // When the out-of-range bit is set, the negative bit chooses between Negative and Overload.
    if (outOfRange) return weight(negative ? Parsed::State::Negative : Parsed::State::Overload, 0);
    return classify(kg, negative, motion);
}

Field asciiLine(QByteArrayView line)
{
    // ST,GS,+0001.234kg
    if (line.size() < 8 || line[2] != ',' || line[5] != ',') return {};
    // Example "ST,GS,+0001.234kg": the header is ST, the mode is GS, and the value is
    // "+0001.234kg".
    const QByteArrayView header = line.first(2), mode = line.sliced(3, 2);
    if (mode != "GS" && mode != "NT") return {};
    QByteArrayView value = line.sliced(6);
    while (!value.isEmpty() && value.back() == ' ')
        value.chop(1);
    double factor = 1;
    // "kg" is tested before "g": since "kg" also ends in "g", the other order would leave "k" and
    // the number would fail.
    if (value.endsWith("kg")) {
        value.chop(2);
    } else if (value.endsWith("lb")) {
        value.chop(2);
        factor = 0.45359237;
    } else if (value.endsWith("g")) {
        value.chop(1);
        factor = 0.001;
    }
    // OL means overload whatever the value holds.
    if (header == "OL") return weight(Parsed::State::Overload, 0);
    if (header != "ST" && header != "US") return {};
    if (value.isEmpty() || (value[0] != '+' && value[0] != '-' && value[0] != ' ')) return {};
    // Tries the form with a point first, then whole units, so "ST,NT, 500g" gives 500 × 0.001 =
    // 0.5 kg.
    auto n = number(value, true, 0);
    if (!n) n = number(value, false, 0);
    if (!n) return {};
    return classify(n->first * factor, n->second, header == "US");
}

// The byte range is set only for a complete reading.
Parsed found(const Field& f, qsizetype begin, qsizetype end)
{
    Parsed p;
    p.state = f.state;
    p.kg = f.kg;
    if (p.complete()) {
        p.begin = begin;
        p.end = end;
    }
    return p;
}

Parsed parseStxFrames(const Model& m, QByteArrayView bytes)
{
    Parsed latest;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != STX) continue;
        qsizetype j = i + 1;
        // A frame is searched for at most MaxFrame bytes after its STX.
        const qsizetype limit = std::min(bytes.size(), i + MaxFrame);
        bool broken = false;
        for (; j < limit; ++j) {
            const char c = bytes[j];
            // An STX inside abandons this start; the loop reaches the inner STX later and tries it
            // as a start of its own.
            if (c == STX) {
                broken = true;
                break;
            }
            // The terminator depends on the family: ETX for EnqStx, CR or ETX for StxStatus, CR
            // for the others.
            if (m.family == Family::EnqStx      ? c == ETX
                : m.family == Family::StxStatus ? (c == CR || c == ETX)
                                                : c == CR)
                break;
        }
        // Without a terminator inside the limit, the frame is skipped; a frame cut off at the end
        // of the buffer can decode once more bytes arrive.
        if (broken || j >= limit) continue;
        const QByteArrayView body = bytes.sliced(i + 1, j - i - 1);
        qsizetype end = j + 1;
        // A LF right after CR belongs to the frame, so removing up to end leaves no stray LF.
        if (bytes[j] == CR && end < bytes.size() && bytes[end] == LF) ++end;
        Field f;
        switch (m.family) {
        case Family::EnqStx:
            f = weightField(m, body, false);
            break;
        case Family::StxSign:
            f = weightField(m, body, true);
            break;
        case Family::StxStatus:
            f = stxStatus(m, body);
            break;
        case Family::StatusWords:
            if (m.checksum) {
                // The checksum byte follows CR. While it has not arrived, or when it differs from
                // the sum over STX to CR, the frame stays Incomplete; a good frame ends after that
                // byte.
                if (j + 1 >= bytes.size()) break;
                if (bytes[j + 1] != statusWordsChecksum(bytes.sliced(i, j - i + 1))) break;
                end = j + 2;
            }
            f = statusWords(bytes.sliced(i, j - i + 1));
            break;
        default:
            break;
        }
        // Later valid frames replace earlier ones, so the newest reading of a stream is the one
        // returned.
        if (f.state != Parsed::State::Incomplete) latest = found(f, i, end);
    }
    return latest;
}

Parsed parseLines(QByteArrayView bytes)
{
    Parsed latest;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // CR, LF or CR LF ends a line; text after the last break waits for more bytes.
        if (bytes[i] != CR && bytes[i] != LF) continue;
        qsizetype end = i + 1;
        if (bytes[i] == CR && end < bytes.size() && bytes[end] == LF) ++end;
        const QByteArrayView line = bytes.sliced(start, i - start);
        // Empty lines, as between LF LF, and lines longer than MaxFrame are not decoded.
        if (!line.isEmpty() && line.size() <= MaxFrame) {
            const Field f = asciiLine(line);
            if (f.state != Parsed::State::Incomplete) latest = found(f, start, end);
        }
        start = end;
        // Moves to end − 1 so the loop increment lands on the first byte after the break.
        i = end - 1;
    }
    return latest;
}

} // namespace

const Model& model(int index)
{
    // An out-of-range index falls back to entry 0, as setModel does.
    return models.at(index >= 0 && index < ModelCount ? index : 0);
}

// The names keep table order, so a position in the list is the stored index.
QStringList modelNames()
{
    QStringList names;
    for (const Model& m : models)
        names << QString::fromUtf8(m.name);
    return names;
}

double Parsed::value() const
{
    switch (state) {
    case State::Weight:
        return kg;
    case State::Unstable:
        return Unstable;
    case State::Negative:
        return Negative;
    case State::Overload:
        return Overload;
    case State::Incomplete:
        break;
    }
    // Incomplete, and any value outside the enumerators, give NoAnswer.
    return NoAnswer;
}

char statusWordsChecksum(QByteArrayView frame)
{
    int sum = 0;
    for (const char c : frame)
        sum += static_cast<unsigned char>(c);
    // Makes the byte sum plus the checksum a multiple of 128: a sum of 200 gives 56, and 256 is 2
    // × 128.
    return static_cast<char>((-sum) & 0x7F);
}

// A model without a family gets a default-constructed Parsed.
Parsed parse(const Model& m, QByteArrayView bytes)
{
    switch (m.family) {
    case Family::None:
        return {};
    case Family::AsciiLine:
        return parseLines(bytes);
    default:
        return parseStxFrames(m, bytes);
    }
}

} // namespace vb::scale
