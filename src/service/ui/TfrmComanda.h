#pragma once

#include "foundation/ui/TfrmModelo.h"

#include <functional>

class QLineEdit;

namespace vb {

// "COMANDA": the comanda number typed or tapped in; the main window opens or resumes it.
class TfrmComanda : public TfrmModelo {
    Q_OBJECT
public:
    // openComanda gets the typed text; the prompt closes after it, whatever it did.
    explicit TfrmComanda(std::function<void(const QString&)> openComanda, QWidget* parent = nullptr);

    QLineEdit* EDIT1() const { return m_edit; }
    void confirm();

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    std::function<void(const QString&)> m_openComanda;
    QLineEdit* m_edit;
};

} // namespace vb
