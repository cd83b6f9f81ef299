/*
 * Declares the management-account register window: a TfrmModelo with a details tab, a search list
 * and a RegisterRule, whose hooks are the private methods below.
 */
#pragma once

#include "backoffice/core/ManagementAccounts.h"
#include "foundation/ui/TfrmModelo.h"

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace vb {

class RegisterRule;

// The chart of management accounts that payables are classified under.
class TfrmCadastroContaGerencial : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmCadastroContaGerencial(Database& db, QWidget* parent = nullptr);

    // Valid only after the constructor has run, since m_rule is created there.
    RegisterRule& rule() const { return *m_rule; }

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void buildLayout(Database& db);
    const ManagementAccount* current() const;
    void showCurrent();
    bool blank();
    std::optional<qint64> save(bool inserting);
    void reload(std::optional<qint64> key);
    void remove();

    ManagementAccounts m_accounts;
    // Accounts from the last reload, in grid-row order. current() indexes it by the grid's current
    // row.
    std::vector<ManagementAccount> m_listed;
    // Parented to this window and created in the constructor after the layout.
    RegisterRule* m_rule = nullptr;

    QTabWidget* m_pages = nullptr;
    QLabel* m_lblCodigo = nullptr;
    QLineEdit* m_edtDescricao = nullptr;
    QComboBox* m_cbFixa = nullptr;
    QComboBox* m_cbTipo = nullptr;
    QLineEdit* m_edtPesquisa = nullptr;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_btnNovo = nullptr;
    QPushButton* m_btnSalvar = nullptr;
    QPushButton* m_btnCancelar = nullptr;
    QPushButton* m_btnExcluir = nullptr;
    QPushButton* m_btnFechar = nullptr;
};

} // namespace vb
