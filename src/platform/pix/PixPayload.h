#pragma once

#include <cstdint>
#include <QByteArray>
#include <QString>

namespace vb::pix {

// A static PIX charge: the "copia e cola" code of the Central Bank's standard (an EMV
// merchant-presented QR code), which any Brazilian bank app pays.
struct Charge {
    QString key;          // the establishment's PIX key, as normalisedKey() gives it
    QString merchantName; // up to 25 characters once accents are removed
    QString merchantCity; // up to 15
    int64_t cents = 0;    // 0: the payer types the amount
    QString txid;         // letters and digits, up to 25; "***" when none
};

// The key as the standard stores it: an e-mail in lower case, a CPF or CNPJ by its digits, a
// telephone as +55 and its digits, a random key (UUID) in lower case. Empty when it is none of these.
QString normalisedKey(const QString& typed);

// The transaction id of an order: "PEDIDO" and its number.
QString txidOfOrder(qint64 order);

// The payload, its CRC included. Throws std::invalid_argument when the key is missing or too long.
QString payload(const Charge& charge);

// CRC-16/CCITT-FALSE (polynomial 0x1021, initial 0xFFFF), as the standard's last field.
uint16_t crc16(const QByteArray& data);

} // namespace vb::pix
