#pragma once

#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vb::backoffice {

// A button of a register's bar, wide enough for its caption.
QPushButton* barButton(const QString& text, const char* name, QWidget* parent);
QCheckBox* checkBox(const QString& text, const char* name, QWidget* parent);
// What a masked field holds with its punctuation, or nothing when no character was typed: an
// untouched mask is not a value.
QString maskedText(const QLineEdit* field);

} // namespace vb::backoffice
