/*
 * Lists the combos, optionally only the active ones, and opens the two editors from that list.
 * "Novo / Editar" opens TfrmCadCombo for the current combo, or for none when no row is current.
 * Enter or a double-click opens TfrmCadComboItens for the current combo. After either modal dialog
 * closes, reload re-reads the list and makes the relevant combo current again. m_combos matches
 * the grid row for row, and current() reads it through the grid's current row.
 */
#include "catalogue/ui/TfrmListaCombos.h"

#include "catalogue/ui/TfrmCadCombo.h"
#include "catalogue/ui/TfrmCadComboItens.h"
#include "foundation/core/Formats.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

namespace {
// Gives every button on this form the same minimum size.
QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    QPushButton* b = actionButton(text, QString::fromLatin1(name), parent);
    b->setMinimumSize(130, 34);
    return b;
}

// Adds vertical centring to whatever horizontal alignment is asked for.
QTableWidgetItem* cell(const QString& text, Qt::Alignment align = Qt::AlignLeft)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    return item;
}
} // namespace

TfrmListaCombos::TfrmListaCombos(Database& db, QWidget* parent)
    : TfrmModelo(parent)
    , m_db(db)
    , m_definitions(db)
{
    setObjectName(QStringLiteral("TfrmListaCombos"));
    setWindowTitle(QStringLiteral("LISTA DE COMBOS"));
    clientPanel()->setFixedSize(760, 480);
    auto* outer = new QVBoxLayout(clientPanel());
    outer->setContentsMargins(10, 8, 10, 8);
    outer->addWidget(
        banner(QStringLiteral("LISTA DE COMBOS"), QStringLiteral("lblTitulo"), theme::Cash, clientPanel()));

    m_btnNovoEditar = button(QStringLiteral("Novo / Editar"), "btnNovoEditar", clientPanel());
    m_btnAtualizar = button(QStringLiteral("Atualizar Lista"), "btnAtualizar", clientPanel());
    m_chkAtivos = new QCheckBox(QStringLiteral("Somente os Ativos"), clientPanel());
    m_chkAtivos->setObjectName(QStringLiteral("chkSomenteAtivos"));
    // Starts checked, so the list first shows only the active combos.
    m_chkAtivos->setChecked(true);
    auto* top = new QHBoxLayout;
    top->addWidget(m_btnNovoEditar);
    top->addWidget(m_btnAtualizar);
    top->addSpacing(20);
    top->addWidget(m_chkAtivos);
    top->addStretch();
    outer->addLayout(top);

    m_grid = listGrid(QStringLiteral("gridCombos"),
                      {QString::fromUtf8("CÓDIGO"), QString::fromUtf8("DESCRIÇÃO"),
                       QString::fromUtf8("PREÇO"), QStringLiteral("ATIVO")},
                      clientPanel());
    m_grid->setAccessibleName(QStringLiteral("COMBOS"));
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    setColumnWidths(m_grid->horizontalHeader(), {{0, 80}, {2, 110}, {3, 70}});
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    outer->addWidget(m_grid, 1);
    auto* hint =
        caption(QString::fromUtf8("Enter ou duplo clique num combo: itens e passos."), clientPanel());
    theme::setTextColor(hint, theme::Muted);
    outer->addWidget(hint);

    m_btnFechar = button(QStringLiteral("ESC - Fechar"), "btnFechar", clientPanel());
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(m_btnFechar);
    outer->addLayout(bar);

    connect(m_btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnAtualizar, &QPushButton::clicked, this, [this] { reload(); });
    // clicked fires only on a user click, so ticking the box in code does not reload the list.
    connect(m_chkAtivos, &QCheckBox::clicked, this, [this] { reload(); });
    connect(m_btnNovoEditar, &QPushButton::clicked, this, &TfrmListaCombos::editHeader);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TfrmListaCombos::openItems);
    reload();
}

void TfrmListaCombos::reload(std::optional<qint64> key)
{
    // The current combo's code must be read before m_combos is replaced, because current() indexes
    // into it.
    if (!key)
        if (const Combo* c = current()) key = c->code;
    guarded([this] { m_combos = m_definitions.combos(m_chkAtivos->isChecked()); }, this);
    m_grid->setRowCount(int(m_combos.size()));
    // For example, if key 15 is listed at row 4, row 4 becomes current; if it is now hidden by the
    // active-only filter, row 0 becomes current.
    int row = m_combos.empty() ? -1 : 0;
    for (int i = 0; i < int(m_combos.size()); ++i) {
        const Combo& c = m_combos[i];
        m_grid->setItem(i, 0, cell(QString::number(c.code), Qt::AlignRight));
        m_grid->setItem(i, 1, cell(c.description));
        m_grid->setItem(i, 2, cell(fmt::money(c.price), Qt::AlignRight));
        m_grid->setItem(i, 3, cell(c.active ? QStringLiteral("S") : QStringLiteral("N"), Qt::AlignCenter));
        if (key && c.code == *key) row = i;
    }
    m_grid->setCurrentCell(row, 1);
}

const Combo* TfrmListaCombos::current() const
{
    const int row = m_grid->currentRow();
    // Null when no row is current or the row lies past m_combos.
    return row >= 0 && row < int(m_combos.size()) ? &m_combos[row] : nullptr;
}

void TfrmListaCombos::editHeader()
{
    const Combo* c = current();
    // With no current combo the header dialog opens for no combo; after exec, the combo given by
    // its current() is passed to reload.
    TfrmCadCombo header(m_db, c ? std::optional<qint64>(c->code) : std::nullopt, this);
    header.exec();
    reload(header.current());
}

void TfrmListaCombos::openItems()
{
    const Combo* c = current();
    if (!c) return;
    // The code is copied as a value so that nothing after exec depends on the pointer into
    // m_combos.
    const qint64 code = c->code;
    TfrmCadComboItens items(m_db, code, this);
    items.exec();
    reload(code);
}

bool TfrmListaCombos::windowKey(QObject* target, QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        m_btnFechar->click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter opens the items only when pressed on the grid; elsewhere it returns false and is
        // passed on.
        if (target != m_grid) return false;
        openItems();
        return true;
    default:
        return false;
    }
}

} // namespace vb
