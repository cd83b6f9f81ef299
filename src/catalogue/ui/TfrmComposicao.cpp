/*
 * Shows one product's recipe and writes each change to the store at once, through m_recipe, which
 * is bound to the product's code. The constructor builds the widgets, fills the ingredient combo
 * and then the grid. insert checks the chosen ingredient and the typed quantity, calls
 * m_recipe.add and reacts to each of its three outcomes. removeSelected removes the current row's
 * ingredient. After every change showLines re-reads the lines and makes current the line whose
 * entry id it is given, so m_lines always matches the grid row for row.
 */
#include "catalogue/ui/TfrmComposicao.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/TextRules.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

TfrmComposicao::TfrmComposicao(Database& db, const RecipeProduct& product, QWidget* parent)
    : TfrmModelo(parent)
    , m_recipe(db, product.code)
{
    setObjectName(QStringLiteral("frmComposicao"));
    setWindowTitle(QStringLiteral("COMPOSIÇÃO"));
    // The widget pointers start as nullptr and are created in buildLayout, so it must run before
    // the setText and connect calls below use them.
    buildLayout();
    m_lblDescricao->setText(product.description);

    connect(m_btnInserir, &QPushButton::clicked, this, &TfrmComposicao::insert);
    connect(m_actExcluir, &QAction::triggered, this, &TfrmComposicao::removeSelected);
    connect(m_btnFechar, &QPushButton::clicked, this, &QDialog::accept);

    fillIngredients();
    // With no entry to select, the first line becomes current, or no cell at all when the recipe
    // is empty.
    showLines(std::nullopt);
}

void TfrmComposicao::buildLayout()
{
    clientPanel()->setFixedSize(720, 480);
    auto* outer = new QVBoxLayout(clientPanel());
    outer->setContentsMargins(10, 8, 10, 8);
    outer->addWidget(
        banner(QStringLiteral("COMPOSIÇÃO"), QStringLiteral("lblTitulo"), theme::Cash, clientPanel()));

    auto* top = new QGridLayout;
    m_lblDescricao = valueLabel(QStringLiteral("lblDescricao"),
                                QStringLiteral("Produto cuja composição é "
                                               "mostrada"),
                                clientPanel(), 13);
    theme::setTextColor(m_lblDescricao, theme::Code);
    top->addWidget(caption(QStringLiteral("DESCRIÇÃO"), clientPanel()), 0, 0, 1, 3);
    top->addWidget(m_lblDescricao, 1, 0, 1, 3);

    m_cbMateriaPrima = new QComboBox(clientPanel());
    m_cbMateriaPrima->setObjectName(QStringLiteral("cbMateriaPrima"));
    m_cbMateriaPrima->setEditable(false);
    m_cbMateriaPrima->setMaxVisibleItems(20);
    // The validator below accepts "1.250,5" while it is being typed, but it stops a seventh
    // decimal after the comma and any letter.
    m_edtQuantidade = entryField(QStringLiteral("edtQuantidade"), clientPanel());
    m_edtQuantidade->setAlignment(Qt::AlignRight);
    m_edtQuantidade->setMaximumWidth(140);
    // A sign is let through so that a negative quantity is told why it is refused.
    m_edtQuantidade->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9.]{0,12}(,[0-9]{0,6})?")), m_edtQuantidade));
    // A zero quantity passes insert's check, since only an unparsable or negative value is refused
    // there.
    m_edtQuantidade->setText(QStringLiteral("0"));
    m_btnInserir = actionButton(QStringLiteral("Inserir"), QStringLiteral("btnInserir"), clientPanel());
    m_btnInserir->setMinimumSize(110, 30);
    top->addWidget(fieldCaption(QStringLiteral("DESCRIÇÃO DA MATÉRIA PRIMA"), m_cbMateriaPrima, true), 2, 0);
    top->addWidget(fieldCaption(QStringLiteral("QUANTIDADE"), m_edtQuantidade, true), 2, 1);
    top->addWidget(m_cbMateriaPrima, 3, 0);
    top->addWidget(m_edtQuantidade, 3, 1);
    top->addWidget(m_btnInserir, 3, 2);
    top->setColumnStretch(0, 1);
    outer->addLayout(top);

    m_gridComposicao = listGrid(QStringLiteral("gridComposicao"),
                                {QStringLiteral("DESCRIÇÃO"), QStringLiteral("QTDE")}, clientPanel());
    m_gridComposicao->setAccessibleName(QStringLiteral("COMPOSIÇÃO"));
    m_gridComposicao->setSelectionMode(QAbstractItemView::SingleSelection);
    m_gridComposicao->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    setColumnWidths(m_gridComposicao->horizontalHeader(), {{1, 120}});
    m_gridComposicao->verticalHeader()->setDefaultSectionSize(24);
    // ActionsContextMenu makes a right-click on the grid show m_actExcluir, which is the only way
    // this form deletes a line.
    m_gridComposicao->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_actExcluir = new QAction(QStringLiteral("EXCLUIR PRODUTO"), m_gridComposicao);
    m_actExcluir->setObjectName(QStringLiteral("actExcluirProduto"));
    m_gridComposicao->addAction(m_actExcluir);
    outer->addWidget(m_gridComposicao, 1);
    auto* hint =
        new QLabel(QStringLiteral("Clique com o botão direito numa linha para excluí-la."), clientPanel());
    theme::setTextColor(hint, theme::Muted);
    outer->addWidget(hint);

    m_btnFechar = actionButton(QStringLiteral("ESC - Fechar"), QStringLiteral("btnFechar"), clientPanel());
    m_btnFechar->setMinimumSize(118, 34);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(m_btnFechar);
    outer->addLayout(bar);
}

void TfrmComposicao::fillIngredients()
{
    m_cbMateriaPrima->clear();
    guarded([this] { m_ingredients = m_recipe.ingredients(); });
    for (const NamedCode& p : m_ingredients)
        m_cbMateriaPrima->addItem(p.name, p.code);
    // No ingredient is preselected, so insert's "Escolha a matéria-prima" check applies until the
    // user picks one.
    m_cbMateriaPrima->setCurrentIndex(-1);
}

void TfrmComposicao::showLines(std::optional<qint64> select)
{
    // The grid and m_lines are emptied before the guarded read, so a failed read leaves both empty
    // and still aligned.
    m_gridComposicao->setRowCount(0);
    m_lines.clear();
    guarded([this] { m_lines = m_recipe.lines(); });
    m_gridComposicao->setRowCount(int(m_lines.size()));
    int row = m_lines.empty() ? -1 : 0;
    for (int i = 0; i < int(m_lines.size()); ++i) {
        m_gridComposicao->setItem(i, 0, new QTableWidgetItem(m_lines[i].description));
        auto* quantity = new QTableWidgetItem(Recipe::quantityText(m_lines[i].quantity));
        quantity->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_gridComposicao->setItem(i, 1, quantity);
        // For example, after an add that returns entry 42, which is listed at row 3, row becomes
        // 3; an id that is not found keeps row 0.
        if (select && m_lines[i].entry == *select) row = i;
    }
    // A row of -1, used for an empty recipe, leaves no current cell.
    m_gridComposicao->setCurrentCell(row, 0);
}

void TfrmComposicao::insert()
{
    if (m_cbMateriaPrima->currentIndex() < 0) {
        Dialogs::warn(QStringLiteral("Escolha a matéria-prima."));
        m_cbMateriaPrima->setFocus();
        return;
    }
    // An empty result means the text did not parse; its precision follows Recipe::Decimals.
    const auto quantity = text::quantityFromText(m_edtQuantidade->text(), Recipe::Decimals);
    if (!quantity || *quantity < 0) {
        // A value that parses but is negative gets Recipe's own message, and an unparsable one
        // gets the generic message.
        Dialogs::warn(quantity ? Recipe::negativeQuantity() : QStringLiteral("Quantidade inválida."));
        m_edtQuantidade->setFocus();
        return;
    }
    const qint64 ingredient = m_cbMateriaPrima->currentData().toLongLong();
    Recipe::Added added;
    // When the guarded add reports failure, the form is left exactly as it was.
    if (!guarded([&] { added = m_recipe.add(ingredient, *quantity); }, this)) return;
    switch (added.outcome) {
    case Recipe::Outcome::Added:
        showLines(added.entry);
        // Ready for the next ingredient.
        m_edtQuantidade->setText(QStringLiteral("0"));
        m_cbMateriaPrima->setFocus();
        break;
    case Recipe::Outcome::AlreadyThere:
        Dialogs::warn(QStringLiteral("Item já lançado"));
        // added.entry here names the line already listed, so that line becomes the current row.
        showLines(added.entry);
        break;
    case Recipe::Outcome::IngredientGone:
        Dialogs::warn(QStringLiteral("Produto não encontrado!"));
        // Only the combo is refreshed, because the vanished ingredient must no longer be offered;
        // the grid keeps what it shows.
        fillIngredients();
        break;
    }
}

void TfrmComposicao::removeSelected()
{
    const int row = m_gridComposicao->currentRow();
    // Rows index m_lines directly, which holds because showLines fills both from the same read.
    if (row < 0 || row >= int(m_lines.size())) return;
    // A copy is taken because showLines clears m_lines, and a reference into it would be left
    // dangling.
    const RecipeLine line = m_lines[row];
    // A refused deletion is told and the line stays listed and chosen; one another workstation
    // already made just leaves the list as it now is.
    guarded([this, &line] { m_recipe.remove(line.ingredient); }, this);
    // After a successful removal no row carries line.entry any more, so the first remaining row
    // becomes current.
    showLines(line.entry);
}

bool TfrmComposicao::windowKey(QObject*, QKeyEvent* event)
{
    // Only Escape is handled here, by routing it through the Fechar button; every other key
    // returns false and is passed on.
    if (event->key() != Qt::Key_Escape) return false;
    m_btnFechar->click();
    return true;
}

} // namespace vb
