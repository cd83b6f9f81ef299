#pragma once

#include "foundation/core/Database.h"
#include "foundation/ui/TfrmModelo.h"
#include "service/core/PizzaSale.h"
#include "service/ui/ServiceWindows.h"

#include <array>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QVBoxLayout;

namespace vb {

// "VENDA DE PIZZAS": one pizza of one to four flavours in one size, composed flavour by flavour
// and written to the entry screen's account when the window closes with the pizza complete.
class TfrmVendaPizza : public TfrmModelo {
    Q_OBJECT
public:
    TfrmVendaPizza(Database& db, const PizzaSaleHandOver& handOver, QWidget* parent = nullptr);

    // Enter in the product code.
    void lookupPizza();
    // AtualizaTamanho: the chosen pizza, size and number of flavours shown with their price.
    void applySize();
    // "Gravar": records the flavour shown.
    void recordFlavour();
    // "F4 - Cancelar Item".
    void withdrawChecked();
    void checkAll(bool checked);
    // "ESC - Fechar": writes a complete pizza and closes; an incomplete one keeps the window open.
    void closeSale();

    // The pizza written on closing, once it is.
    const std::optional<PizzaSale::Saved>& saved() const { return m_saved; }

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum Column {
        ColKey = 0,
        ColX = 1,
        ColCode = 2,
        ColProduct = 3,
        ColShare = 4,
        ColPrice = 5,
        ColTotal = 6,
        ColCancelled = 7,
        Columns = 8
    };

    void buildHeader(QVBoxLayout* layout);
    void buildProduct(QVBoxLayout* layout);
    void buildGrid(QVBoxLayout* layout);
    void buildFooter(QVBoxLayout* layout);
    // CarregaSabores: the recorded flavours and what the pizza costs so far.
    void loadFlavours();
    void choosePizza(const PizzaProduct& pizza);
    int flavourCount() const;

    Database& m_db;
    PizzaSaleHandOver m_handOver;
    PizzaSale m_sale;
    std::vector<PizzaProduct> m_pizzas;
    std::optional<PizzaProduct> m_pizza;
    PizzaSale::Composition m_composition;
    std::optional<PizzaSale::Saved> m_saved;
    bool m_firstShow = true;

    QLabel* m_number;
    QLabel* m_waiterCode;
    QLabel* m_waiter;
    QLabel* m_order;
    QLabel* m_date;
    QLabel* m_time;
    QLineEdit* m_code;
    QComboBox* m_lookup;
    QComboBox* m_size;
    QSpinBox* m_flavours;
    std::array<QLabel*, 4> m_sizeCaptions{};
    std::array<QLabel*, 4> m_sizePrices{};
    QPlainTextEdit* m_details;
    QLineEdit* m_share;
    QLineEdit* m_unitPrice;
    QLineEdit* m_total;
    QLineEdit* m_unit;
    QLineEdit* m_pizzaTotal;
    QPushButton* m_record;
    QPushButton* m_checkAll;
    QPushButton* m_uncheckAll;
    QPushButton* m_withdraw;
    QPushButton* m_close;
    QTreeWidget* m_grid;
};

} // namespace vb
