#pragma once

#include "catalogue/core/ComboDefinitions.h"
#include "foundation/ui/TfrmModelo.h"

#include <optional>

class QLineEdit;
class QPushButton;

namespace vb {

class RegisterRule;

// One step of a combo: what the customer is asked to choose, how many, and at what price. Opened
// on a step it edits it at once; opened on none it waits for "Novo".
class TfrmCadPassos : public TfrmModelo {
    Q_OBJECT
public:
    TfrmCadPassos(Database& db, qint64 combo, std::optional<qint64> step, QWidget* parent = nullptr);

    RegisterRule& rule() const { return *m_rule; }

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void showCurrent();
    std::optional<qint64> save(bool inserting);
    // The step as typed; nothing, after saying why, when a number cannot be read.
    std::optional<ComboStep> typed();

    ComboDefinitions m_definitions;
    qint64 m_combo;
    std::optional<qint64> m_current;
    std::optional<ComboStep> m_shown;
    RegisterRule* m_rule = nullptr;
    QLineEdit* m_edtDescricao = nullptr;
    QLineEdit* m_edtQtMin = nullptr;
    QLineEdit* m_edtQtMax = nullptr;
    QLineEdit* m_edtOrdem = nullptr;
    QLineEdit* m_edtPreco = nullptr;
    QPushButton* m_btnNovo = nullptr;
    QPushButton* m_btnSalvar = nullptr;
    QPushButton* m_btnCancelar = nullptr;
    QPushButton* m_btnFechar = nullptr;
};

} // namespace vb
