/*
 * Turns bytes into a line of text for a log: a byte below 32 becomes its ASCII control name in
 * angle brackets, one from 127 up two upper-case hex digits, any other itself, so 1B 40 C3 gives
 * "<ESC>@<C3>".
 */
#include "platform/ReadableBytes.h"

namespace vb {

QString readableBytes(const QByteArray& bytes)
{
    static const char* const names[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                          "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                          "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                          "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    QString out;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32)
            out += QLatin1Char('<') + QLatin1String(names[c]) + QLatin1Char('>');
        else if (c >= 127)
            out += QStringLiteral("<%1>").arg(c, 2, 16, QLatin1Char('0')).toUpper();
        else
            out += QLatin1Char(ch);
    }
    return out;
}

} // namespace vb
