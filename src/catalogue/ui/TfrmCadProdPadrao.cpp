/*
 * Maintains the default products that comandas receive, one entry per product with a quantity and
 * a first and last comanda number. A search field filters a product grid, and a second grid lists
 * the saved entries. A RegisterRule runs the Novo, Salvar, Cancelar and Fechar buttons and calls
 * back into this form through hooks. blank takes the chosen product for a new entry, save checks
 * the three fields and writes through DefaultProducts, and reload refills the entry grid while
 * keeping the selected entry. m_products and m_entries back the two grids row for row, so a grid's
 * current row indexes its vector directly.
 */
#include "catalogue/ui/TfrmCadProdPadrao.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/core/TextRules.h"
#include "foundation/ui/RegisterRule.h"
#include "foundation/ui/UiGuard.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace vb {

namespace {
// Makes one grid cell, right-aligned when it holds a number; setItem takes ownership of the
// returned item.
QTableWidgetItem* cell(const QString& text, bool number = false)
{
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Parses a comanda number, ignoring surrounding spaces; " 15 " gives 15, while empty or
// non-numeric text gives nullopt, which save reports as a missing number.
std::optional<qint64> comandaNumber(const QLineEdit* field)
{
    bool ok = false;
    const qint64 n = field->text().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}
} // namespace

TfrmCadProdPadrao::TfrmCadProdPadrao(Database& db, QWidget* parent)
    : TfrmModelo(parent)
    , m_register(db)
{
    setObjectName(QStringLiteral("frmCadProdPadrao"));
    setWindowTitle(QStringLiteral("PRODUTO PADRÃO PARA COMANDAS"));
    buildLayout(db);

    // Each hook captures this, so the rule reaches the form only through these callbacks.
    RegisterRule::Hooks hooks;
    hooks.blank = [this] { return blank(); };
    hooks.show = [this] { showCurrent(); };
    hooks.save = [this](bool inserting) { return save(inserting); };
    hooks.reload = [this](std::optional<qint64> key) { reload(key); };
    hooks.hasCurrent = [this] { return current() != nullptr; };
    hooks.changed = [this] { showState(); };
    // The buttons exist only after buildLayout has run, which is why the layout is built before
    // the rule is created.
    m_rule = new RegisterRule({m_btnNovo, m_btnSalvar, m_btnCancelar, m_btnFechar}, std::move(hooks), this);
    for (QLineEdit* field : {m_edtQtVenda, m_edtComandaInicial, m_edtComandaFinal})
        m_rule->watch(field);
    m_rule->setList(m_gridProdPadrao);
    // The product is chosen before "Novo" and stays what it was while the entry is open.
    m_rule->followNovo(m_edtPesquisa);
    m_rule->followNovo(m_gridProdutos);
    m_rule->setRecordFields({m_edtQtVenda, m_edtComandaInicial, m_edtComandaFinal});

    connect(m_btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    // Every keystroke re-runs the search, which refetches the products and moves the selection
    // back to the first row.
    connect(m_edtPesquisa, &QLineEdit::textChanged, this, [this] { search(); });
    // chosenProduct returns null when the current row is -1, which clears the label.
    connect(m_gridProdutos, &QTableWidget::currentCellChanged, this, [this] {
        const ProductChoice* p = chosenProduct();
        m_lblProdutoSelecionado->setText(p ? p->description : QString());
    });
    connect(m_gridProdPadrao, &QTableWidget::cellDoubleClicked, this, [this] { editCurrent(); });
    connect(m_actExcluir, &QAction::triggered, this, [this] { removeCurrent(); });

    m_rule->reload(std::nullopt);
    search();
}

void TfrmCadProdPadrao::search()
{
    // After the guarded fetch, the grid is sized to m_products and every remaining row is
    // overwritten, so no stale row survives.
    guarded([this] { m_products = m_register.products(m_edtPesquisa->text()); }, this);
    m_gridProdutos->setRowCount(int(m_products.size()));
    for (int i = 0; i < int(m_products.size()); ++i) {
        m_gridProdutos->setItem(i, 0, cell(QString::number(m_products[i].code), true));
        m_gridProdutos->setItem(i, 1, cell(m_products[i].description));
        m_gridProdutos->setItem(i, 2, cell(m_products[i].unit));
    }
    // The first product is selected at once, so Novo can be pressed without a click; an empty
    // result sets row -1, and chosenProduct then returns null.
    m_gridProdutos->setCurrentCell(m_products.empty() ? -1 : 0, 0);
    if (m_products.empty()) m_lblProdutoSelecionado->clear();
}

const ProductChoice* TfrmCadProdPadrao::chosenProduct() const
{
    const int row = m_gridProdutos->currentRow();
    // The bounds check covers a row of -1 and a grid row that has no entry in the vector.
    return row >= 0 && row < int(m_products.size()) ? &m_products[row] : nullptr;
}

const DefaultProduct* TfrmCadProdPadrao::current() const
{
    const int row = m_gridProdPadrao->currentRow();
    return row >= 0 && row < int(m_entries.size()) ? &m_entries[row] : nullptr;
}

void TfrmCadProdPadrao::showCurrent()
{
    const DefaultProduct* e = current();
    // Quantities show three decimals, the same precision that save parses and the field's
    // validator allows.
    m_edtQtVenda->setText(e ? fmt::number(e->quantity, 3) : QString());
    m_edtComandaInicial->setText(e ? QString::number(e->first) : QString());
    m_edtComandaFinal->setText(e ? QString::number(e->last) : QString());
}

void TfrmCadProdPadrao::showState()
{
    const DefaultProduct* e = current();
    // m_rule can still be null while the rule is being set up; without a rule, the form counts as
    // browsing. While inserting, the label shows the product taken by blank, not the selected
    // entry.
    if (m_rule && m_rule->state() == RegisterRule::State::Inserting)
        m_lblEntrada->setText(m_newProduct.description);
    else
        m_lblEntrada->setText(e ? e->description : QString());
    m_actExcluir->setEnabled(!m_rule || m_rule->isBrowsing());
}

bool TfrmCadProdPadrao::blank()
{
    const ProductChoice* p = chosenProduct();
    // Novo needs a product row; without one, the call returns false and puts the focus in the
    // search field.
    if (!p) {
        Dialogs::warn(QStringLiteral("Selecione o produto na lista."));
        m_edtPesquisa->setFocus();
        return false;
    }
    // The product is copied, so a later search cannot change the product of the entry being typed.
    m_newProduct = *p;
    m_edtQtVenda->clear();
    m_edtComandaInicial->clear();
    m_edtComandaFinal->clear();
    m_edtQtVenda->setFocus();
    return true;
}

std::optional<qint64> TfrmCadProdPadrao::save(bool inserting)
{
    // refuse returns nullopt, so each failed check can return its result directly as save's
    // result.
    const auto refuse = [](const QString& why, QLineEdit* field) {
        Dialogs::warn(why);
        field->setFocus();
        return std::nullopt;
    };
    const auto quantity = text::quantityFromText(m_edtQtVenda->text().trimmed(), 3);
    if (!quantity) return refuse(QStringLiteral("Quantidade inválida."), m_edtQtVenda);
    const auto first = comandaNumber(m_edtComandaInicial);
    if (!first) return refuse(QStringLiteral("Digite o número inicial."), m_edtComandaInicial);
    const auto last = comandaNumber(m_edtComandaFinal);
    if (!last) return refuse(QStringLiteral("Digite o número final."), m_edtComandaFinal);
    // When the quantity is not positive, the focus goes to the quantity field; otherwise the
    // refusal concerns the range, and the focus goes to the first number. For example, a refusal
    // with quantity 2 focuses NUM. INICIAL.
    if (const auto why = DefaultProducts::refusal(*quantity, *first, *last))
        return refuse(*why, *quantity > 0 ? m_edtComandaInicial : m_edtQtVenda);

    if (inserting) return m_register.insert(m_newProduct.code, *quantity, *first, *last);
    const DefaultProduct* e = current();
    // Editing with no selected entry saves nothing.
    if (!e) return std::nullopt;
    m_register.update(e->code, *quantity, *first, *last);
    // The existing code is returned, so the reload can find and select the same entry again.
    return e->code;
}

void TfrmCadProdPadrao::reload(std::optional<qint64> key)
{
    // The key must be read before m_entries is replaced, because current() reads m_entries. If the
    // entry with code 7 sat at row 2 and now lands at row 4, row 4 is selected.
    if (!key)
        if (const DefaultProduct* e = current()) key = e->code;
    m_entries = m_register.entries();
    m_gridProdPadrao->setRowCount(int(m_entries.size()));
    // When there is no key, or no entry matches it, the first row is selected, or none when the
    // list is empty.
    int row = m_entries.empty() ? -1 : 0;
    for (int i = 0; i < int(m_entries.size()); ++i) {
        const DefaultProduct& e = m_entries[i];
        m_gridProdPadrao->setItem(i, 0, cell(e.description));
        m_gridProdPadrao->setItem(i, 1, cell(fmt::number(e.quantity, 3), true));
        m_gridProdPadrao->setItem(i, 2, cell(QString::number(e.first), true));
        m_gridProdPadrao->setItem(i, 3, cell(QString::number(e.last), true));
        if (key && e.code == *key) row = i;
    }
    m_gridProdPadrao->setCurrentCell(row, 0);
}

void TfrmCadProdPadrao::editCurrent()
{
    if (!current()) return;
    m_rule->startEditing();
    m_edtQtVenda->setFocus();
    m_edtQtVenda->selectAll();
}

void TfrmCadProdPadrao::removeCurrent()
{
    // Deletion is allowed only while browsing, never during an insert or edit, even if the action
    // is triggered.
    if (!m_rule->isBrowsing()) return;
    const DefaultProduct* e = current();
    if (!e || !Dialogs::ask(QStringLiteral("Excluir registro?"))) return;
    // The code is copied, so the lambda holds no pointer into m_entries, which the reload below
    // replaces.
    const qint64 code = e->code;
    // A refused deletion is told and the entry stays listed; one another workstation already made
    // just leaves the list as it now is.
    guarded([this, code] { m_register.remove(code); }, this);
    // With no key, reload looks for the current entry's code; after a deletion that code is gone,
    // so the first row is selected.
    m_rule->reload(std::nullopt);
}

// Returns true only for keys handled here; anything else is left to normal processing.
bool TfrmCadProdPadrao::windowKey(QObject* target, QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Closing drops an entry still being typed, as "Cancelar" would.
        reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (target == m_gridProdPadrao) {
            editCurrent();
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace vb
