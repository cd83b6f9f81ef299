/*
 * Declares the step-items dialog, whose reads and writes are all tied to the step id given to its
 * constructor.
 */
#pragma once

#include "catalogue/core/ComboDefinitions.h"
#include "foundation/ui/TfrmModelo.h"

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vb {

// The products one step offers, each at most once whatever its size. Written at once.
class TfrmItensPasso : public TfrmModelo {
    Q_OBJECT
public:
    TfrmItensPasso(Database& db, qint64 step, QWidget* parent = nullptr);

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void sectionChosen();
    void productChosen();
    void insertOffer();
    void removeOffer();
    // The default of no id selects the first offer listed.
    void reloadOffers(std::optional<qint64> current = std::nullopt);

    ComboDefinitions m_definitions;
    qint64 m_step;
    std::vector<ComboSection> m_sections;
    // m_products matches the items of m_cbProduto index for index.
    std::vector<ComboProduct> m_products;
    // m_offers matches the rows of m_gridItens index for index.
    std::vector<StepOffer> m_offers;
    QComboBox* m_cbSecao = nullptr;
    QComboBox* m_cbProduto = nullptr;
    QComboBox* m_cbTamanho = nullptr;
    QPushButton* m_btnInserir = nullptr;
    QTableWidget* m_gridItens = nullptr;
    QLabel* m_lblQuantidade = nullptr;
    QPushButton* m_btnFechar = nullptr;
};

} // namespace vb
