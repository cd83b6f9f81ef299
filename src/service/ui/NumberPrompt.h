#pragma once

#include "foundation/ui/TfrmModelo.h"

class QLineEdit;

namespace vb {

// What the table and comanda prompts share: a caption, a large digits-only field with the keypad
// that types into it, Enter in the field to confirm and Esc to give up.
class NumberPrompt : public TfrmModelo {
    Q_OBJECT
public:
    NumberPrompt(const QString& caption, const QString& fieldName, QWidget* parent);

    QLineEdit* edit() const { return m_edit; }
    virtual void confirm() = 0;

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

    QLineEdit* m_edit;
};

} // namespace vb
