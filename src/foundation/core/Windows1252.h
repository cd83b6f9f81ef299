#pragma once

#include <QByteArray>
#include <QString>

namespace vb::cp1252 {

// The configuration files and the receipt printers speak Windows-1252.
QString decode(const QByteArray& bytes);
// Characters the code page lacks become '?'.
QByteArray encode(const QString& text);

} // namespace vb::cp1252
