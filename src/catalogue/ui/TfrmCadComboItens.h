#pragma once

#include "catalogue/core/ComboDefinitions.h"
#include "foundation/ui/TfrmModelo.h"

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vb {

// What one combo is made of: its fixed items, typed on the entry line, and its steps with the
// products each offers. Leaving it stores the combo's price as the total it shows.
class TfrmCadComboItens : public TfrmModelo {
    Q_OBJECT
public:
    TfrmCadComboItens(Database& db, qint64 combo, QWidget* parent = nullptr);

    void reloadItems();
    void reloadSteps();

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void buildLayout();
    const ComboProduct* product() const;
    void productChosen();
    void proposePrice();
    void insertItem();
    void removeItem();
    void showTotal();
    void showOffers();
    void openStep(bool existing);
    void openOffers();
    void close();

    Database& m_db;
    ComboDefinitions m_definitions;
    qint64 m_combo;
    std::vector<ComboProduct> m_products;
    std::vector<ComboItem> m_items;
    std::vector<ComboStep> m_steps;
    std::vector<StepOffer> m_offers;

    QLabel* m_lblDescricaoCombo = nullptr;
    QComboBox* m_cbProduto = nullptr;
    QLineEdit* m_edtQuantidade = nullptr;
    QLineEdit* m_edtPreco = nullptr;
    QComboBox* m_cbTamanho = nullptr;
    QPushButton* m_btnInserir = nullptr;
    QTableWidget* m_gridItens = nullptr;
    QLabel* m_lblPrecoCombo = nullptr;
    QPushButton* m_btnCadastrarPassos = nullptr;
    QTableWidget* m_gridPassos = nullptr;
    QTableWidget* m_gridItensPasso = nullptr;
    QPushButton* m_btnItensPasso = nullptr;
    QPushButton* m_btnFechar = nullptr;
};

} // namespace vb
