/*
 * Declares the supplier register window. startNew and lastSaved let another screen open it
 * straight into a new supplier and read back the key that was saved.
 */
#pragma once

#include "backoffice/core/Suppliers.h"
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

// The suppliers payables are owed to, their CNPJ or CPF checked by its digits.
class TfrmCadastroFornecedores : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmCadastroFornecedores(Database& db, QWidget* parent = nullptr);

    // Valid only after the constructor has run, since m_rule is created there.
    RegisterRule& rule() const { return *m_rule; }
    // Starts a new supplier at once, for "NOVO FORNECEDOR" of the payables screen.
    void startNew();
    // The supplier saved last here, if any.
    std::optional<qint64> lastSaved() const { return m_lastSaved; }

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void buildLayout(Database& db);
    const Supplier* current() const;
    void showCurrent();
    bool blank();
    Supplier typed() const;
    std::optional<qint64> save(bool inserting);
    void reload(std::optional<qint64> key);
    void remove();
    void leaveCnpj();
    void followFilter();

    Suppliers m_suppliers;
    // Suppliers from the last reload, in grid-row order. current() indexes it by the grid's
    // current row.
    std::vector<Supplier> m_listed;
    RegisterRule* m_rule = nullptr;
    // Empty until a save succeeds. After that it holds the key of the last supplier inserted or
    // updated here.
    std::optional<qint64> m_lastSaved;

    QTabWidget* m_pages = nullptr;
    QLabel* m_lblCodigo = nullptr;
    QLineEdit* m_edtCNPJ = nullptr;
    QLineEdit* m_edtIE = nullptr;
    QLineEdit* m_edtCPF = nullptr;
    QLineEdit* m_edtFantasia = nullptr;
    QLineEdit* m_edtRazaoSocial = nullptr;
    QLineEdit* m_edtEndereco = nullptr;
    QLineEdit* m_edtBairro = nullptr;
    QLineEdit* m_edtCidade = nullptr;
    QLineEdit* m_edtUF = nullptr;
    QLineEdit* m_edtCEP = nullptr;
    QLineEdit* m_edtTelefone1 = nullptr;
    QLineEdit* m_edtTelefone2 = nullptr;
    QLineEdit* m_edtTelefone3 = nullptr;
    QLineEdit* m_edtTelContato = nullptr;
    QLineEdit* m_edtContato = nullptr;
    QLineEdit* m_edtEmail = nullptr;
    QLineEdit* m_edtPrazoEntrega = nullptr;
    QComboBox* m_cbAtivo = nullptr;
    QComboBox* m_cbClassificacao = nullptr;
    // Its item index picks both the search caption and the list filter passed to Suppliers::list.
    QComboBox* m_cbFiltro = nullptr;
    // Caption above the search field. followFilter rewrites its text.
    QLabel* m_lblPesquisa = nullptr;
    QLineEdit* m_edtPesquisa = nullptr;
    // Shows how many suppliers the last reload listed.
    QLabel* m_lblQuantidade = nullptr;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_btnNovo = nullptr;
    QPushButton* m_btnSalvar = nullptr;
    QPushButton* m_btnCancelar = nullptr;
    QPushButton* m_btnExcluir = nullptr;
    QPushButton* m_btnFechar = nullptr;
};

} // namespace vb
