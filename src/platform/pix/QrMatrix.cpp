#include "platform/pix/QrMatrix.h"

#include <memory>
#include <qrencode.h>
#include <stdexcept>

namespace vb::pix {

QrMatrix encodeQr(const QByteArray& text)
{
    // Eight-bit mode whatever the text: a PIX code mixes cases, which the alphanumeric mode lacks.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(text.size()), reinterpret_cast<const unsigned char*>(text.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code) throw std::runtime_error("text too long for a QR code");
    QrMatrix m;
    m.size = code->width;
    m.dark.resize(size_t(m.size) * size_t(m.size));
    for (size_t i = 0; i < m.dark.size(); ++i)
        m.dark[i] = (code->data[i] & 1) != 0;
    return m;
}

} // namespace vb::pix
