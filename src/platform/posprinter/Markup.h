#pragma once

#include "platform/posprinter/PosPrinter.h"

#include <QList>

namespace vb::pos {

// The job of render() cut where a printer with a small buffer may be made to wait: the set-up
// bytes first, then one piece per line.
QList<QByteArray> renderChunks(const QStringList& lines, const PrinterConfig& config);

} // namespace vb::pos
