#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace vb {

// A read-only amount: right-aligned and skipped by the focus, so Tab goes from entry to entry.
QLineEdit* valueField(const QString& name, QWidget* parent);

// What is typed into the field replaces its content (a "0", the last number), however the field
// was reached: by Tab, by a click or by the program.
void selectAllOnFocus(QLineEdit* edit);

} // namespace vb
