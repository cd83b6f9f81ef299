/*
 * Declares the comanda default-product form, derived from TfrmModelo, whose layout is built in a
 * separate source file. It holds the DefaultProducts register by value, the two vectors backing
 * the product and entry grids, the product captured when Novo is pressed, and the RegisterRule
 * driving the buttons. The widget pointers stay null until buildLayout creates them.
 */
#pragma once

#include "catalogue/core/DefaultProducts.h"
#include "foundation/ui/TfrmModelo.h"

#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vb {

class RegisterRule;

// The products every comanda of a range receives when its entry opens. The product is chosen in
// the product list before "Novo"; an entry being edited keeps its product.
class TfrmCadProdPadrao : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmCadProdPadrao(Database& db, QWidget* parent = nullptr);

    // Never null once the constructor has returned, since the constructor creates the rule.
    RegisterRule& rule() const { return *m_rule; }

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void buildLayout(Database& db);
    void search();
    const ProductChoice* chosenProduct() const;
    const DefaultProduct* current() const;
    void showCurrent();
    void showState();
    bool blank();
    std::optional<qint64> save(bool inserting);
    void reload(std::optional<qint64> key);
    void editCurrent();
    void removeCurrent();

    DefaultProducts m_register;
    // Row i of the product grid shows m_products[i], and the same holds for m_entries and the
    // entry grid.
    std::vector<ProductChoice> m_products;
    std::vector<DefaultProduct> m_entries;
    // Filled by blank; save uses its code when inserting, and showState shows its description.
    ProductChoice m_newProduct;
    RegisterRule* m_rule = nullptr;

    QLineEdit* m_edtPesquisa = nullptr;
    QTableWidget* m_gridProdutos = nullptr;
    QLabel* m_lblProdutoSelecionado = nullptr;
    QLabel* m_lblEntrada = nullptr;
    QLineEdit* m_edtQtVenda = nullptr;
    QLineEdit* m_edtComandaInicial = nullptr;
    QLineEdit* m_edtComandaFinal = nullptr;
    QTableWidget* m_gridProdPadrao = nullptr;
    QAction* m_actExcluir = nullptr;
    QPushButton* m_btnNovo = nullptr;
    QPushButton* m_btnSalvar = nullptr;
    QPushButton* m_btnCancelar = nullptr;
    QPushButton* m_btnFechar = nullptr;
};

} // namespace vb
