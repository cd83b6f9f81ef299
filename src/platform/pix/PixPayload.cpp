/*
 * Builds the PIX copy-and-paste payload: a chain of fields, each id, two-digit length and value,
 * some nested, closed by a CRC over all before it. normalisedKey() brings a typed key to the
 * stored form, and payload() assembles the fields in fixed order and appends crc16() as four
 * upper-case hex digits.
 */
#include "platform/pix/PixPayload.h"

#include "platform/documents/TaxIds.h"
#include "platform/PlainLetters.h"

#include <QRegularExpression>
#include <stdexcept>

namespace vb::pix {

namespace {

// One field: its id, its length in two digits, its value.
QString field(const char* id, const QString& value)
{
    if (value.size() > 99) throw std::invalid_argument("PIX field longer than 99 characters");
    // field("58", "BR") gives "5802BR"; a nested field counts its whole inner text as its value.
    return QLatin1String(id) + QStringLiteral("%1").arg(value.size(), 2, 10, QLatin1Char('0')) + value;
}

// What the standard's name and city fields may hold: printable ASCII, no accents, within `length`.
QString plainText(const QString& text, int length)
{
    QString out;
    // simplified() collapses runs of blanks, the loop keeps printable ASCII, and trimmed() drops a
    // blank the cut may leave at the end.
    for (const QChar c : withoutAccents(text).simplified())
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) out += c;
    return out.left(length).trimmed();
}

} // namespace

QString normalisedKey(const QString& typed)
{
    const QString key = typed.trimmed();
    static const QRegularExpression email(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    static const QRegularExpression phoneSigns(QStringLiteral("^\\+?[0-9 ().-]+$"));
    if (email.match(key).hasMatch()) return key.toLower();
    if (uuid.match(key).hasMatch()) return key.toLower();
    // A CNPJ may hold letters, which the telephone pattern below would reject.
    if (taxid::isValidCnpj(key)) return taxid::plain(key);
    if (!phoneSigns.match(key).hasMatch()) return {};
    QString digits;
    for (const QChar c : key)
        if (c.isDigit()) digits += c;
    // A leading + marks a telephone, so only keys without it are tried as a CPF.
    if (!key.startsWith(QLatin1Char('+')) && taxid::isValidCpf(digits)) return digits;
    // A telephone: with the country code, area code and number (10 or 11 digits in Brazil).
    if (key.startsWith(QStringLiteral("+55")) || digits.startsWith(QStringLiteral("55")))
        digits = digits.mid(2);
    if (digits.size() == 10 || digits.size() == 11) return QStringLiteral("+55") + digits;
    return {};
}

QString txidOfOrder(qint64 order)
{
    return QStringLiteral("PEDIDO") + QString::number(order);
}

uint16_t crc16(const QByteArray& data)
{
    uint16_t crc = 0xFFFF;
    for (const char byte : data) {
        // Most significant bit first, with no final inversion.
        crc ^= uint16_t(uint8_t(byte)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}

QString payload(const Charge& charge)
{
    if (charge.key.isEmpty()) throw std::invalid_argument("PIX charge without a key");
    QString txid;
    for (const QChar c : charge.txid)
        if (c.isLetterOrNumber() && c.unicode() < 0x80) txid += c;
    txid = txid.left(25);
    QString text = field("00", QStringLiteral("01")) +
                   field("26", field("00", QStringLiteral("br.gov.bcb.pix")) + field("01", charge.key)) +
                   field("52", QStringLiteral("0000")) + field("53", QStringLiteral("986"));
    // 1250 cents gives "12.50", so the field is "540512.50"; with no positive amount the field is
    // left out and the payer types it.
    if (charge.cents > 0)
        text += field(
            "54",
            QStringLiteral("%1.%2").arg(charge.cents / 100).arg(charge.cents % 100, 2, 10, QLatin1Char('0')));
    text += field("58", QStringLiteral("BR")) + field("59", plainText(charge.merchantName, 25)) +
            field("60", plainText(charge.merchantCity, 15)) +
            field("62", field("05", txid.isEmpty() ? QStringLiteral("***") : txid)) + QStringLiteral("6304");
    return text + QStringLiteral("%1").arg(crc16(text.toLatin1()), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace vb::pix
