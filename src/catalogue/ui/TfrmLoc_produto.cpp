/*
 * Finds products by name, code or barcode and returns the one the user picks. Each change of the
 * search text re-runs the lookup and refills the grid from m_items. choose records the current
 * row's product and accepts the dialog. A caller can preload results with showFound, and then the
 * first show does not search. Key handling moves focus between the text and the grid, and Escape
 * either returns to the text or closes the dialog.
 */
#include "catalogue/ui/TfrmLoc_produto.h"

#include "catalogue/ui/CatalogueWindows.h"
#include "foundation/core/Formats.h"
#include "foundation/core/LoginService.h"
#include "foundation/core/Session.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/TouchKeyboard.h"
#include "foundation/ui/UiGuard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

TfrmLoc_produto::TfrmLoc_produto(Database& db, QWidget* parent)
    : TfrmModelo(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("frmLoc_produto"));
    setWindowTitle(QStringLiteral("LOCALIZAÇÃO DE PRODUTOS"));
    auto* l = new QVBoxLayout(clientPanel());

    auto* top = new QHBoxLayout;
    QLabel* label = caption(QStringLiteral("Localizar:"), clientPanel(), 11);
    m_by = new QComboBox(clientPanel());
    m_by->setObjectName(QStringLiteral("cb_loc"));
    m_by->setAccessibleName(QStringLiteral("Localizar por"));
    // The item order must match ProductLookup::By, because the index is cast to By when searching
    // and set from a By in showFound.
    m_by->addItems({QStringLiteral("Nome"), QStringLiteral("Código"), QStringLiteral("Cód.Barras")});
    m_by->setMinimumHeight(34);
    m_text = new QLineEdit(clientPanel());
    m_text->setObjectName(QStringLiteral("ed_loc"));
    m_text->setMinimumHeight(34);
    theme::setPointSize(m_text, 13);
    label->setBuddy(m_text);
    top->addWidget(label);
    top->addWidget(m_by);
    top->addWidget(m_text, 1);
    l->addLayout(top);

    m_grid = listGrid(QStringLiteral("grid"),
                      {QStringLiteral("Código"), QStringLiteral("Cód.Barra"), QStringLiteral("Produto"),
                       QStringLiteral("Unidade"), QStringLiteral("Preço")},
                      clientPanel());
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    setColumnWidths(m_grid->horizontalHeader(), {{0, 80}, {1, 130}, {3, 70}, {4, 90}});
    m_grid->setMinimumSize(820, 260);
    l->addWidget(m_grid, 1);

    // The on-screen keyboard types into m_text, so its input goes through the same uppercase rule
    // and search.
    l->addWidget(new TouchKeyboard(m_text, clientPanel()));

    auto* bottom = new QHBoxLayout;
    m_products = actionButton(QStringLiteral("Produtos"), QStringLiteral("btnProdutos"), clientPanel());
    m_close = actionButton(QStringLiteral("ESC - Fechar"), QStringLiteral("btnFechar"), clientPanel());
    for (QPushButton* b : {m_products, m_close})
        b->setMinimumHeight(40);
    bottom->addWidget(m_products);
    bottom->addStretch();
    bottom->addWidget(m_close);
    l->addLayout(bottom);

    // textEdited fires only for user edits, so the setText below does not call this slot again;
    // the cursor is put back because setText moves it to the end. For example, typing "pizza"
    // leaves "PIZZA" with the cursor where it was.
    connect(m_text, &QLineEdit::textEdited, this, [this](const QString& typed) {
        const QString upper = typed.toUpper();
        if (upper == typed) return;
        const int pos = m_text->cursorPosition();
        m_text->setText(upper);
        m_text->setCursorPosition(pos);
    });
    connect(m_text, &QLineEdit::textChanged, this, [this] { guarded([this] { search(); }); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { choose(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_products, &QPushButton::clicked, this, [this] {
        // When waiterRefused() reports true, the register is not opened.
        if (waiterRefused()) return;
        openProductRegister(this, m_db);
        // The search runs again after the register closes, so changes made there are shown.
        guarded([this] { search(); });
    });
}

void TfrmLoc_produto::showEvent(QShowEvent* event)
{
    TfrmModelo::showEvent(event);
    // m_preset is set only by showFound and never cleared, so preloaded results are not replaced
    // by a search on this show or on any later one.
    if (!m_preset) guarded([this] { search(); });
    m_text->setFocus();
}

void TfrmLoc_produto::showFound(const std::vector<SaleProduct>& items, ProductLookup::By by)
{
    m_preset = true;
    m_by->setCurrentIndex(int(by));
    m_items = items;
    fill();
}

void TfrmLoc_produto::search()
{
    // qMax turns the index -1 of an empty combo into By(0).
    m_items = ProductLookup(m_db).search(ProductLookup::By(qMax(0, m_by->currentIndex())), m_text->text(),
                                         Session::current().searchFieldName);
    fill();
}

void TfrmLoc_produto::fill()
{
    m_grid->setRowCount(int(m_items.size()));
    for (int r = 0; r < int(m_items.size()); ++r) {
        const SaleProduct& item = m_items[r];
        const QString cells[] = {item.code, item.barcode, item.name, item.unit, fmt::money(item.price)};
        for (int c = 0; c < 5; ++c) {
            auto* cell = new QTableWidgetItem(cells[c]);
            if (c == 4) cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, cell);
        }
    }
    // The first row is selected so that Enter picks the top result at once.
    if (!m_items.empty()) m_grid->selectRow(0);
}

void TfrmLoc_produto::choose()
{
    const int row = m_grid->currentRow();
    // Choosing needs both a current row inside m_items and a selection.
    if (row < 0 || row >= int(m_items.size()) || m_grid->selectedItems().isEmpty()) return;
    m_chosen = m_items[row];
    m_chosenCode = m_items[row].code;
    m_chosenProduct = m_items[row].name;
    accept();
}

bool TfrmLoc_produto::windowKey(QObject* target, QKeyEvent* event)
{
    const int key = event->key();
    // Down in the text box moves to the results.
    if (target == m_text && key == Qt::Key_Down) {
        m_grid->setFocus();
        return true;
    }
    if (target == m_grid && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        choose();
        return true;
    }
    // Escape in the grid only moves back to the text; anywhere else it closes the dialog.
    if (target == m_grid && key == Qt::Key_Escape) {
        m_text->setFocus();
        return true;
    }
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

} // namespace vb
