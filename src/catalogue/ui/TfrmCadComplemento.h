#pragma once

#include "catalogue/core/ComplementRegister.h"
#include "foundation/ui/TfrmModelo.h"

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vb {

class RegisterRule;

// The complements, their prices and the sections that offer them. The complement is saved by
// "Salvar"; a section is linked or unlinked at once by a double-click or Enter on its list.
class TfrmCadComplemento : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmCadComplemento(Database& db, QWidget* parent = nullptr);

    RegisterRule& rule() const { return *m_rule; }

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void buildLayout(Database& db);
    const Complement* current() const;
    void showCurrent();
    bool blank();
    std::optional<qint64> save(bool inserting);
    void reload(std::optional<qint64> key);
    void showLinked();
    void linkSection();
    void unlinkSection();
    // Linking belongs to a complement already saved.
    bool savedFirst();

    ComplementRegister m_register;
    std::vector<Complement> m_complements;
    std::vector<SectionLink> m_sections;
    std::vector<SectionLink> m_linked;
    RegisterRule* m_rule = nullptr;

    QLabel* m_lblCodigo = nullptr;
    QLineEdit* m_edtComplemento = nullptr;
    QLineEdit* m_edtValor = nullptr;
    QTableWidget* m_gridSecoesSistema = nullptr;
    QTableWidget* m_gridSecoesComplemento = nullptr;
    QTableWidget* m_gridComplementos = nullptr;
    QPushButton* m_btnNovo = nullptr;
    QPushButton* m_btnSalvar = nullptr;
    QPushButton* m_btnCancelar = nullptr;
    QPushButton* m_btnFechar = nullptr;
};

} // namespace vb
