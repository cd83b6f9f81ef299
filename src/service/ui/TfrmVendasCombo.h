#pragma once

#include "foundation/core/Database.h"
#include "foundation/ui/TfrmModelo.h"
#include "service/core/ComboSale.h"
#include "service/ui/ServiceWindows.h"

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QVBoxLayout;

namespace vb {

// "VENDA DE COMBOS": a number of one combo sold on the entry screen's account, its steps answered
// one by one, and all its lines written together when the last step is answered.
class TfrmVendasCombo : public TfrmModelo {
    Q_OBJECT
public:
    TfrmVendasCombo(Database& db, const ItemSaleHandOver& handOver, QWidget* parent = nullptr);

    // The combo under the cursor: its items and price.
    void showCombo();
    // The quantity changed: the price, and which of the list and "Inserir" may be used.
    void applyQuantity();
    // "Inserir": asks each step, then writes the sale and closes. A step given up writes nothing.
    void insert();

    // The sale written, once it is.
    const std::optional<ComboSale::Sold>& sold() const { return m_sold; }

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void buildHeader(QVBoxLayout* layout);
    void buildLists(QVBoxLayout* layout);
    void buildFooter(QVBoxLayout* layout);
    void loadCombos();
    qint64 currentCombo() const;

    Database& m_db;
    ItemSaleHandOver m_handOver;
    ComboSale m_sale;
    std::vector<ComboSale::Combo> m_combos;
    std::vector<ComboSale::Item> m_items;
    Money m_orderValue;
    std::optional<ComboSale::Sold> m_sold;

    QLabel* m_account;
    QLabel* m_waiter;
    QLabel* m_order;
    QTableWidget* m_comboGrid;
    QTableWidget* m_itemGrid;
    QLabel* m_comboName;
    QLabel* m_comboPrice;
    QSpinBox* m_quantity;
    QLabel* m_price;
    QLineEdit* m_obs;
    QPushButton* m_insert;
    QLabel* m_orderLabel;
    QLabel* m_comboValue;
    QLabel* m_total;
    QPushButton* m_refresh;
    QPushButton* m_close;
};

} // namespace vb
