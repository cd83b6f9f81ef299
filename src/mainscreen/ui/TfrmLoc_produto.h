#pragma once

#include "foundation/core/Database.h"
#include "foundation/ui/TfrmModelo.h"
#include "mainscreen/core/ProductLookup.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vb {

// "LOCALIZAÇÃO DE PRODUTOS": finds a product by name, code or bar code and hands its code back
// in the session's chosen product code. The caller clears that code before opening.
class TfrmLoc_produto : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmLoc_produto(Database& db, QWidget* parent = nullptr);

    void search();
    // Shows products another screen already found, under the search they were found by; the
    // window's own search runs again only when the text changes.
    void showFound(const std::vector<ProductLookup::Item>& items, ProductLookup::By by);
    // Takes the selected row as the chosen product and closes.
    void choose();
    // The product name of the chosen row, for callers that show it.
    QString chosenProduct() const { return m_chosenProduct; }

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fill();

    Database& m_db;
    bool m_preset = false;
    std::vector<ProductLookup::Item> m_items;
    QString m_chosenProduct;
    QComboBox* m_by;
    QLineEdit* m_text;
    QTableWidget* m_grid;
    QPushButton* m_products;
    QPushButton* m_close;
};

} // namespace vb
