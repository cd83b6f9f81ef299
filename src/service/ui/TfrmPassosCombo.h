#pragma once

#include "foundation/ui/TfrmModelo.h"
#include "service/core/ComboSale.h"

#include <optional>
#include <vector>

class QTableWidget;

namespace vb {

// "PASSOS DO COMBO": the product that answers one step of a combo. Esc gives the step up, and with
// it the whole sale.
class TfrmPassosCombo : public TfrmModelo {
    Q_OBJECT
public:
    TfrmPassosCombo(const ComboSale::Item& step, std::vector<ComboSale::Item> offered,
                    QWidget* parent = nullptr);

    // The product chosen, or nothing when the step was given up.
    std::optional<ComboSale::Item> choose();
    // Enter or a double click on the grid.
    void takeCurrent();

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    std::vector<ComboSale::Item> m_offered;
    std::optional<ComboSale::Item> m_chosen;
    QTableWidget* m_grid;
};

} // namespace vb
