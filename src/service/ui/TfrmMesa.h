#pragma once

#include "service/ui/NumberPrompt.h"

#include <functional>

namespace vb {

// "MESA": the table number typed or tapped in, then the table is opened as if its button had
// been clicked.
class TfrmMesa : public NumberPrompt {
    Q_OBJECT
public:
    // openTable runs the table opening for the number typed.
    explicit TfrmMesa(std::function<void(int)> openTable, QWidget* parent = nullptr);

    QLineEdit* edtMesa() const { return m_edit; }
    void confirm() override;

private:
    std::function<void(int)> m_openTable;
};

} // namespace vb
