#pragma once

#include "backoffice/core/GeneralParameters.h"
#include "foundation/ui/TfrmModelo.h"

#include <array>
#include <functional>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vb {

// "PARAMETROS": the general parameters, one row, open for writing from the start, so the window
// is left by "Salvar" or "Cancelar" first. The printers are added to from the system's queues.
class TfrmParametros : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmParametros(Database& db, QWidget* parent = nullptr);

    bool isEditing() const { return m_editing; }
    // The printer queues this computer has, as the system lists them; tests list their own.
    static std::function<QStringList()>& installedQueues();

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void buildLayout();
    void watchChanges();
    void setEditing(bool editing);
    void readLists();
    void showValues();
    void showFeeValue();
    void save();
    void cancel();
    void refreshPrinters();
    void newDeliveryFee();

    Database& m_db;
    GeneralParameters m_params;
    ParameterValues m_values;
    std::vector<ParameterChoice> m_fees;
    bool m_editing = false;

    QComboBox* m_cbImpressoraPadrao = nullptr;
    QComboBox* m_cbTipoPesquisa = nullptr;
    QComboBox* m_cbTaxaEntrega = nullptr;
    QLabel* m_lblValorEntrega = nullptr;
    QPushButton* m_btnNovaTaxa = nullptr;
    QLineEdit* m_edtTaxaServico = nullptr;
    QSpinBox* m_spTamanhoFonte = nullptr;
    QSpinBox* m_spQtColunas = nullptr;
    QCheckBox* m_chkBloqueio = nullptr;
    QCheckBox* m_chkSintetico = nullptr;
    QCheckBox* m_chkContaRecebimento = nullptr;
    QComboBox* m_cbProdTxServico = nullptr;
    std::array<QCheckBox*, 7> m_chkCovert{};
    QSpinBox* m_spQtCovert = nullptr;
    QLineEdit* m_edtVlCovert = nullptr;
    QLineEdit* m_edtPixChave = nullptr;
    QLineEdit* m_edtPixNome = nullptr;
    QLineEdit* m_edtPixCidade = nullptr;
    QTableWidget* m_gridImpressoras = nullptr;
    QListWidget* m_lstLocais = nullptr;
    QListWidget* m_lstRede = nullptr;
    QPushButton* m_btnAtualizarImpressoras = nullptr;
    QPushButton* m_btnBalanca = nullptr;
    QPushButton* m_btnSalvar = nullptr;
    QPushButton* m_btnCancelar = nullptr;
    QPushButton* m_btnFechar = nullptr;
};

} // namespace vb
