#pragma once

#include "catalogue/core/Recipe.h"
#include "foundation/ui/TfrmModelo.h"

#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace vb {

// A product's recipe: the ingredients one unit sold takes from stock. Each line is written at
// once by "Inserir" and removed at once by "EXCLUIR PRODUTO"; nothing waits on the screen.
class TfrmComposicao : public TfrmModelo {
    Q_OBJECT
public:
    TfrmComposicao(Database& db, const RecipeProduct& product, QWidget* parent = nullptr);

protected:
    bool windowKey(QObject* target, QKeyEvent* event) override;

private:
    void buildLayout();
    void fillIngredients();
    void showLines(std::optional<qint64> select);
    void insert();
    void removeSelected();

    Recipe m_recipe;
    std::vector<NamedCode> m_ingredients;
    std::vector<RecipeLine> m_lines;

    QLabel* m_lblDescricao = nullptr;
    QComboBox* m_cbMateriaPrima = nullptr;
    QLineEdit* m_edtQuantidade = nullptr;
    QPushButton* m_btnInserir = nullptr;
    QTableWidget* m_gridComposicao = nullptr;
    QAction* m_actExcluir = nullptr;
    QPushButton* m_btnFechar = nullptr;
};

} // namespace vb
