#pragma once

#include <QWidget>

class QLineEdit;

namespace vb {

// Sends one key to a field as if typed on the keyboard, so the window reacts as to a real key.
void pressKey(QLineEdit* target, int key, const QString& text = {});

// Big keys for a finger on a touch screen. Digits go into the target field as if typed; "Enter"
// presses Enter in it, so the window reacts exactly as to the keyboard.
class NumericKeypad : public QWidget {
    Q_OBJECT
public:
    explicit NumericKeypad(QLineEdit* target, QWidget* parent = nullptr);
    void setTarget(QLineEdit* target) { m_target = target; }

private:
    QLineEdit* m_target;
};

} // namespace vb
