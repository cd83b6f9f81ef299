#pragma once

#include "foundation/core/Account.h"
#include "service/ui/NumberPrompt.h"

#include <optional>

class QRadioButton;

namespace vb {

// "TRANSFERENCIA DE MESA/COMANDA": where ticked lines go, a table or a comanda and its number.
class TfrmTransf_Mesa : public NumberPrompt {
    Q_OBJECT
public:
    explicit TfrmTransf_Mesa(QWidget* parent = nullptr);

    // The destination chosen; nothing when the prompt was given up.
    static std::optional<AccountRef> choose(QWidget* parent);
    std::optional<AccountRef> answer() const { return m_answer; }

    void confirm() override;

private:
    QRadioButton* m_table;
    QRadioButton* m_comanda;
    std::optional<AccountRef> m_answer;
};

} // namespace vb
