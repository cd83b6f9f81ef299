#pragma once

#include "catalogue/core/ComboDefinitions.h"
#include "foundation/ui/TfrmModelo.h"

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vb {

class RegisterRule;

// A combo's name and whether it is sold. Opened on the combo chosen in the list, it starts
// editing it at once; "Novo" starts another. Its price is not typed: the items screen keeps it.
class TfrmCadCombo : public TfrmModelo {
    Q_OBJECT
public:
    TfrmCadCombo(Database& db, std::optional<qint64> current, QWidget* parent = nullptr);

    RegisterRule& rule() const { return *m_rule; }
    // The combo on screen when the window closed, saved or not.
    std::optional<qint64> current() const { return m_current; }

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void showCurrent();
    std::optional<qint64> save(bool inserting);

    ComboDefinitions m_definitions;
    std::optional<qint64> m_current;
    std::optional<Combo> m_shown;
    RegisterRule* m_rule = nullptr;
    QLabel* m_lblCodigo = nullptr;
    QLineEdit* m_edtDescricao = nullptr;
    QCheckBox* m_chkAtivo = nullptr;
    QPushButton* m_btnNovo = nullptr;
    QPushButton* m_btnSalvar = nullptr;
    QPushButton* m_btnCancelar = nullptr;
    QPushButton* m_btnFechar = nullptr;
};

} // namespace vb
