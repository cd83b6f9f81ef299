#pragma once

#include <QWidget>

class QLineEdit;

namespace vb {

// A full keyboard for touch screens: digits, letters with Ç, space, erase, clear and Enter.
class TouchKeyboard : public QWidget {
    Q_OBJECT
public:
    explicit TouchKeyboard(QLineEdit* target, QWidget* parent = nullptr);

private:
    QLineEdit* m_target;
};

} // namespace vb
