#pragma once

#include "foundation/ui/TfrmModelo.h"

#include <functional>

class QLineEdit;

namespace vb {

// "MESA": the table number typed or tapped in, then the table is opened as if its button had
// been clicked.
class TfrmMesa : public TfrmModelo {
    Q_OBJECT
public:
    // openTable runs the table opening for the number the prompt stored as typed.
    explicit TfrmMesa(std::function<void()> openTable, QWidget* parent = nullptr);

    QLineEdit* edtMesa() const { return m_edit; }
    void confirm();

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    std::function<void()> m_openTable;
    QLineEdit* m_edit;
};

// The body both prompts share: the caption, the number field and the keypad that types into it.
QLineEdit* buildNumberPrompt(TfrmModelo* window, const QString& caption, const QString& fieldName);

} // namespace vb
