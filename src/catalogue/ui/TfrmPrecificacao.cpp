/*
 * Builds a price-editing window with two grids, one with a single price per product and one with
 * four size prices per pizza, both filled once from the PriceList when the window is built. Each
 * accepted typed price updates the in-memory list and is recorded in m_pending under the product's
 * code; nothing reaches the database until save passes m_pending to the PriceList. The m_filling
 * flag tells priceTyped to ignore cells that the code writes itself. Escape is routed to the close
 * button, which can ask to save first, and Enter moves down to the same price column on the next
 * row.
 */
#include "catalogue/ui/TfrmPrecificacao.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vb {

namespace {
// Columns before the prices: code, description, unit.
constexpr int kFirstPrice = 3;

// The grid has three fixed columns followed by one column per price heading: one heading gives 4
// columns, four headings give 7. Selection is by single cell, and any key press opens the editor,
// so typing replaces the current price.
QTableWidget* priceGrid(const char* name, const QStringList& prices, QWidget* parent)
{
    QStringList headers = {QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("UND")};
    headers += prices;
    auto* g = new QTableWidget(0, int(headers.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(headers);
    g->setSelectionBehavior(QAbstractItemView::SelectItems);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(24);
    g->setAlternatingRowColors(true);
    setColumnWidths(g->horizontalHeader(), {{0, 70}, {2, 50}});
    g->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    for (int c = kFirstPrice; c < g->columnCount(); ++c)
        g->setColumnWidth(c, 96);
    return g;
}

// This cell has no ItemIsEditable flag, so the grid's edit triggers never open an editor on the
// code, description or unit.
QTableWidgetItem* fixedCell(const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setTextAlignment(align);
    return item;
}

// Price cells are the only editable ones. Their bold font is the cue that the hint label above the
// grids points the user to.
QTableWidgetItem* priceCell(Money value)
{
    auto* item = new QTableWidgetItem(fmt::money(value));
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = item->font();
    bold.setBold(true);
    item->setFont(bold);
    return item;
}
} // namespace

TfrmPrecificacao::TfrmPrecificacao(Database& db, QWidget* parent)
    : TfrmModelo(parent)
    , m_prices(db)
{
    setObjectName(QStringLiteral("frmPrecificacao"));
    setWindowTitle(QStringLiteral("PRECIFICAÇÃO DE PRODUTOS"));
    clientPanel()->setFixedSize(860, 575);

    auto* outer = new QVBoxLayout(clientPanel());
    outer->setContentsMargins(10, 8, 10, 8);
    auto* hint = new QLabel(QStringLiteral("Digite os novos preços nas colunas em negrito e clique em "
                                           "\"Salvar\" para gravar todos de uma vez."),
                            clientPanel());
    theme::setTextColor(hint, theme::Muted);
    outer->addWidget(hint);

    m_pcPrecos = new QTabWidget(clientPanel());
    m_pcPrecos->setObjectName(QStringLiteral("pcPrecos"));
    m_gridDiversos = priceGrid("gridDiversos", {QStringLiteral("PREÇO")}, m_pcPrecos);
    // Each of the four size headings matches sizePrices[0..3], stored at column kFirstPrice + s.
    m_gridPizzas = priceGrid("gridPizzas",
                             {QStringLiteral("PEQUENA"), QStringLiteral("MÉDIA"), QStringLiteral("GRANDE"),
                              QStringLiteral("FAMÍLIA")},
                             m_pcPrecos);
    m_pcPrecos->addTab(m_gridDiversos, QStringLiteral("PRODUTOS DIVERSOS"));
    m_pcPrecos->addTab(m_gridPizzas, QStringLiteral("PIZZAS"));
    outer->addWidget(m_pcPrecos, 1);

    m_btnSalvar = new QPushButton(QStringLiteral("Salvar"), clientPanel());
    m_btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    m_btnFechar = new QPushButton(QStringLiteral("ESC - Fechar"), clientPanel());
    m_btnFechar->setObjectName(QStringLiteral("btnFechar"));
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {m_btnSalvar, m_btnFechar}) {
        b->setAutoDefault(false);
        b->setMinimumSize(130, 34);
    }
    bar->addWidget(m_btnSalvar);
    bar->addStretch();
    bar->addWidget(m_btnFechar);
    outer->addLayout(bar);

    // Both grids report itemChanged through the same handler, which also receives the grid that
    // raised the signal. That tells priceTyped which list the row number indexes.
    connect(m_btnSalvar, &QPushButton::clicked, this, &TfrmPrecificacao::save);
    connect(m_btnFechar, &QPushButton::clicked, this, &TfrmPrecificacao::closeWindow);
    for (QTableWidget* g : {m_gridDiversos, m_gridPizzas})
        connect(g, &QTableWidget::itemChanged, this,
                [this, g](QTableWidgetItem* item) { priceTyped(g, item); });

    // This is the only call to open, so the grids are not reloaded after a save.
    guarded([this] { open(); });
}

void TfrmPrecificacao::open()
{
    m_products = m_prices.products();
    m_pizzas = m_prices.pizzas();
    // While this flag is set, priceTyped returns at once, so loaded values are never recorded as
    // typed prices.
    m_filling = true;
    // Row i of a grid is filled from element i of its list, and priceTyped depends on that to find
    // the product.
    auto fill = [](QTableWidget* g, const std::vector<PricedProduct>& list, bool sizes) {
        g->setRowCount(int(list.size()));
        for (int i = 0; i < int(list.size()); ++i) {
            const PricedProduct& p = list[i];
            g->setItem(i, 0, fixedCell(QString::number(p.code), Qt::AlignRight | Qt::AlignVCenter));
            g->setItem(i, 1, fixedCell(p.description));
            g->setItem(i, 2, fixedCell(p.unit));
            if (sizes) {
                for (int s = 0; s < 4; ++s)
                    g->setItem(i, kFirstPrice + s, priceCell(p.sizePrices[s]));
            } else {
                g->setItem(i, kFirstPrice, priceCell(p.price));
            }
        }
    };
    fill(m_gridDiversos, m_products, false);
    fill(m_gridPizzas, m_pizzas, true);
    m_filling = false;
    // Typing goes straight into the first price.
    for (QTableWidget* g : {m_gridDiversos, m_gridPizzas})
        if (g->rowCount() > 0) g->setCurrentCell(0, kFirstPrice);
}

void TfrmPrecificacao::priceTyped(QTableWidget* grid, QTableWidgetItem* item)
{
    // Only the price cells count; whatever else a cell may hold is never written.
    if (m_filling || item->column() < kFirstPrice) return;
    // The column picks the size: column 5 in the pizza grid is sizePrices[2].
    const bool pizza = grid == m_gridPizzas;
    std::vector<PricedProduct>& list = pizza ? m_pizzas : m_products;
    const int row = item->row();
    // This guards against a row that has no matching list element.
    if (row < 0 || row >= int(list.size())) return;
    PricedProduct& p = list[row];
    Money& value = pizza ? p.sizePrices[item->column() - kFirstPrice] : p.price;
    // fromDisplay gives no value for text that is not a price. In that case the stored price is
    // left unchanged.
    const auto typed = Money::fromDisplay(item->text());
    if (typed && *typed < Money()) Dialogs::warn(QStringLiteral("O preço não pode ser negativo."));
    // Zero is accepted, and only negative values are refused.
    if (typed && *typed >= Money()) {
        value = *typed;
        // For a pizza, all four sizes are stored under its code. A later edit to the same product
        // replaces that entry, so m_pending keeps the latest values once per code.
        if (pizza)
            m_pending.sizes[p.code] = p.sizePrices;
        else
            m_pending.single[p.code] = p.price;
    }
    // A typed value is shown as every price is; something that is not a price, or a price below
    // zero, gives the old one back.
    m_filling = true;
    // setText raises itemChanged again. With m_filling set, that second call returns at once
    // instead of reformatting the cell repeatedly.
    item->setText(fmt::money(value));
    m_filling = false;
}

bool TfrmPrecificacao::save()
{
    // The method returns guarded's result. This method leaves m_pending as it is.
    return guarded([this] { m_prices.save(m_pending); }, this);
}

void TfrmPrecificacao::closeWindow()
{
    // Prices that could not be written keep the window open with them, to be saved again.
    if (Dialogs::ask(QStringLiteral("Deseja salvar as alterações?")) && !save()) return;
    // m_pending is emptied after a successful save or after the user declines to save, so declined
    // prices are dropped.
    m_pending = {};
    accept();
}

bool TfrmPrecificacao::windowKey(QObject* target, QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        m_btnFechar->click();
        return true;
    }
    // Other keys return false so the grid still receives them, which lets a key press start
    // editing.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    auto* widget = qobject_cast<QWidget*>(target);
    for (QTableWidget* g : {m_gridDiversos, m_gridPizzas}) {
        // The target is either the grid or the cell editor inside it; a target in neither grid is
        // passed on.
        if (widget != g && !g->isAncestorOf(widget)) continue;
        // Enter confirms the typed price (the editor gives it up as it loses the keyboard) and goes
        // down to the same price of the next product.
        g->setFocus();
        // On the last row the current cell does not move, but Enter is still consumed.
        if (g->currentRow() + 1 < g->rowCount()) g->setCurrentCell(g->currentRow() + 1, g->currentColumn());
        return true;
    }
    return false;
}

} // namespace vb
