#pragma once

#include "backoffice/core/Payables.h"
#include "foundation/ui/TfrmModelo.h"

#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QToolButton;

namespace vb {

// "LANÇAMENTO DE CONTAS A PAGAR": the bills owed, entered on "Detalhes", listed and paid from
// "Listagem".
class TfrmLancPagamentos : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmLancPagamentos(Database& db, QWidget* parent = nullptr);

    enum class State { Browsing, Inserting, Editing };
    State state() const { return m_state; }
    // The listed payables, in the grid's order.
    const std::vector<ListedPayable>& listed() const { return m_listed; }
    // What "BAIXAR DÉBITO" does on the grid's current row.
    void settleCurrent();
    // Opens the list's current row on "Detalhes", as a double-click does.
    void openCurrent();

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void buildLayout();
    void buildDetails(QWidget* page);
    void buildListing(QWidget* page);
    void setState(State state);
    void startNew();
    void save();
    void cancel();
    void remove();
    void refreshList();
    void clearDetails();
    void showPayable(const Payable& p);
    void leaveSupplier();
    void leaveAccount();
    void searchSupplier();
    void searchAccount();
    void newSupplier();
    void newAccount();
    void showSupplierName();
    void showAccountName();
    // The typed payable; nothing (after saying why and marking the fields) when it cannot be saved.
    std::optional<Payable> typed();

    Database& m_db;
    Payables m_payables;
    std::vector<ListedPayable> m_listed;
    State m_state = State::Browsing;
    // The payable on "Detalhes" while editing one already saved.
    std::optional<Payable> m_open;

    QTabWidget* m_pages = nullptr;
    QLabel* m_lblCodDebito = nullptr;
    QLabel* m_lblDtLancamento = nullptr;
    QLabel* m_lblUsuario = nullptr;
    QLabel* m_lblCodUsuario = nullptr;
    QLabel* m_lblParte = nullptr;
    QLineEdit* m_edtCodFornec = nullptr;
    QLabel* m_lblFornecedor = nullptr;
    QToolButton* m_btnMenuFornecedor = nullptr;
    QPushButton* m_btnProcuraFornecedor = nullptr;
    QLineEdit* m_edtCodConta = nullptr;
    QLabel* m_lblConta = nullptr;
    QToolButton* m_btnMenuConta = nullptr;
    QPushButton* m_btnProcuraConta = nullptr;
    QLineEdit* m_edtHistorico = nullptr;
    QLineEdit* m_edtVencimento = nullptr;
    QLineEdit* m_edtValor = nullptr;
    QLineEdit* m_edtBarras = nullptr;
    QLineEdit* m_edtNumNota = nullptr;
    QLineEdit* m_edtEmissao = nullptr;
    QLineEdit* m_edtDuplicata = nullptr;
    QCheckBox* m_chkDocRecebido = nullptr;
    QCheckBox* m_chkNotaEletronica = nullptr;
    QPushButton* m_btnNovo = nullptr;
    QPushButton* m_btnSalvar = nullptr;
    QPushButton* m_btnCancelar = nullptr;
    QPushButton* m_btnExcluir = nullptr;
    QPushButton* m_btnFechar = nullptr;

    QDateEdit* m_dtVenc1 = nullptr;
    QDateEdit* m_dtVenc2 = nullptr;
    QComboBox* m_cbFiltro = nullptr;
    QComboBox* m_cbFiltros = nullptr;
    QLabel* m_lblPesquisa = nullptr;
    QLineEdit* m_edtPesquisa = nullptr;
    QTableWidget* m_grid = nullptr;
    QAction* m_actBaixar = nullptr;
};

} // namespace vb
