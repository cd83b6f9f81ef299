#pragma once

#include "catalogue/core/PriceList.h"
#include "foundation/ui/TfrmModelo.h"

#include <vector>

class QPushButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;

namespace vb {

// Retyping the prices of every product in two grids. Typed prices are held on the screen and
// written together by "Salvar"; nothing but the price cells can be changed.
class TfrmPrecificacao : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmPrecificacao(Database& db, QWidget* parent = nullptr);

    const PendingPrices& pending() const { return m_pending; }
    // Writes every pending price and goes on editing; false when some could not be written, which
    // stay pending.
    bool save();

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void open();
    void priceTyped(QTableWidget* grid, QTableWidgetItem* item);
    void closeWindow();

    PriceList m_prices;
    std::vector<PricedProduct> m_products;
    std::vector<PricedProduct> m_pizzas;
    PendingPrices m_pending;
    bool m_filling = false;

    QTabWidget* m_pcPrecos = nullptr;
    QTableWidget* m_gridDiversos = nullptr;
    QTableWidget* m_gridPizzas = nullptr;
    QPushButton* m_btnSalvar = nullptr;
    QPushButton* m_btnFechar = nullptr;
};

} // namespace vb
