#pragma once

#include <QByteArray>
#include <QString>

namespace vb {

// Bytes as a person reads them in a log: control codes by name, others above 126 in hex.
QString readableBytes(const QByteArray& bytes);

} // namespace vb
