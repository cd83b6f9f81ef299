#pragma once

#include <QByteArray>
#include <vector>

namespace vb::pix {

// A QR code's modules (error correction M, the smallest version that holds the text), row by row;
// true is a dark module. The quiet zone around it is the drawer's.
struct QrMatrix {
    int size = 0;
    std::vector<bool> dark;

    bool at(int x, int y) const { return dark[size_t(y) * size_t(size) + size_t(x)]; }
};

// Throws std::runtime_error when the text does not fit in a QR code.
QrMatrix encodeQr(const QByteArray& text);

} // namespace vb::pix
