#pragma once

#include "service/ui/NumberPrompt.h"

#include <functional>

namespace vb {

// "COMANDA": the comanda number typed or tapped in; the main window opens or resumes it.
class TfrmComanda : public NumberPrompt {
    Q_OBJECT
public:
    // openComanda gets the number typed; the prompt closes after it, whatever it did.
    explicit TfrmComanda(std::function<void(qint64)> openComanda, QWidget* parent = nullptr);

    QLineEdit* EDIT1() const { return m_edit; }
    void confirm() override;

private:
    std::function<void(qint64)> m_openComanda;
};

} // namespace vb
