#pragma once

#include "catalogue/core/ProductLookup.h"
#include "foundation/core/Database.h"
#include "foundation/ui/TfrmModelo.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vb {

// "LOCALIZAÇÃO DE PRODUTOS": finds a product by name, code or bar code; the code of the product
// chosen is its answer (CatalogueWindows.h: chooseProduct).
class TfrmLoc_produto : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmLoc_produto(Database& db, QWidget* parent = nullptr);

    void search();
    // Shows products another screen already found, under the search they were found by; the
    // window's own search runs again only when the text changes.
    void showFound(const std::vector<SaleProduct>& items, ProductLookup::By by);
    // Takes the selected row as the chosen product and closes.
    void choose();
    // The code of the product chosen; none until a row was chosen.
    std::optional<QString> chosenCode() const { return m_chosenCode; }
    // The product name of the chosen row, for callers that show it.
    QString chosenProduct() const { return m_chosenProduct; }
    // The product of the chosen row; none until a row was chosen.
    std::optional<SaleProduct> chosen() const { return m_chosen; }

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fill();

    Database& m_db;
    bool m_preset = false;
    std::vector<SaleProduct> m_items;
    std::optional<QString> m_chosenCode;
    std::optional<SaleProduct> m_chosen;
    QString m_chosenProduct;
    QComboBox* m_by;
    QLineEdit* m_text;
    QTableWidget* m_grid;
    QPushButton* m_products;
    QPushButton* m_close;
};

} // namespace vb
