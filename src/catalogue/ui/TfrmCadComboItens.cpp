/*
 * Builds and runs the window that edits one combo's contents: the fixed items typed on an entry
 * line, and the steps with the products each one offers. The constructor loads the combo's
 * description and the product list, then fills the items grid, the steps grid and the current
 * step's offers. After each change a grid is reloaded from ComboDefinitions rather than patched in
 * place. The vectors m_products, m_items, m_steps and m_offers line up row for row with the
 * product box and the three grids, so a current index becomes a record through a bounds-checked
 * lookup. Steps and their offers are edited in modal child windows, and the steps are reloaded
 * after each one closes. Closing stores the combo's price and only then accepts.
 */
#include "catalogue/ui/TfrmCadComboItens.h"

#include "catalogue/ui/TfrmCadPassos.h"
#include "catalogue/ui/TfrmItensPasso.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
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

namespace {
// Each cell is also centred vertically, whatever horizontal alignment is asked for.
QTableWidgetItem* cell(const QString& text, Qt::Alignment align = Qt::AlignLeft)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    return item;
}

// Shared setup for the three grids: single selection, 22-pixel rows, and the second column
// stretched when there is one, else the first. For the four-column items grid that is DESCRIÇÃO;
// the steps grid overrides this with its own stretch.
QTableWidget* grid(const char* name, const QStringList& headers, const QString& accessible, QWidget* parent)
{
    QTableWidget* g = listGrid(QString::fromLatin1(name), headers, parent);
    g->setAccessibleName(accessible);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->horizontalHeader()->setSectionResizeMode(1 < headers.size() ? 1 : 0, QHeaderView::Stretch);
    return g;
}

// Whole quantities are shown with no decimals and fractional ones with three: 2.0 is formatted
// with 0 places, 1.5 with 3. The qint64 cast truncates, so the comparison holds only for whole
// values.
QString quantity(double value)
{
    return fmt::number(value, value == qint64(value) ? 0 : 3);
}
} // namespace

TfrmCadComboItens::TfrmCadComboItens(Database& db, qint64 combo, QWidget* parent)
    : TfrmModelo(parent)
    , m_db(db)
    , m_definitions(db)
    , m_combo(combo)
{
    setObjectName(QStringLiteral("TfrmCadComboItens"));
    setWindowTitle(QStringLiteral("CADASTRO DE COMBO - ITENS"));
    // The layout must exist before the guarded load below writes into m_lblDescricaoCombo.
    buildLayout();
    guarded(
        [this] {
            // If the combo is not found, the description label is left as it was built.
            if (const auto c = m_definitions.combo(m_combo)) m_lblDescricaoCombo->setText(c->description);
            m_products = m_definitions.products();
        },
        this);
    // Products are added in m_products order, so an index in the product box is also an index into
    // m_products, which product() relies on.
    for (const ComboProduct& p : m_products)
        m_cbProduto->addItem(p.description, p.codprod);
    // With no products the box has no selection, so product() returns null and insertItem refuses.
    m_cbProduto->setCurrentIndex(m_products.empty() ? -1 : 0);
    // Sets the size, quantity and price for the first product. Both grids are then filled, and
    // each fill also refreshes the total.
    productChosen();
    reloadItems();
    reloadSteps();
}

void TfrmCadComboItens::buildLayout()
{
    clientPanel()->setFixedSize(980, 660);
    auto* outer = new QVBoxLayout(clientPanel());
    outer->setContentsMargins(10, 8, 10, 8);
    outer->addWidget(banner(QStringLiteral("CADASTRO DE COMBO - ITENS"), QStringLiteral("lblTitulo"),
                            theme::Cash, clientPanel()));
    auto* head = new QHBoxLayout;
    m_lblDescricaoCombo = valueLabel(QStringLiteral("lblDescricaoCombo"),
                                     QString::fromUtf8("DESCRIÇÃO COMBO"), clientPanel(), 13);
    head->addWidget(caption(QString::fromUtf8("DESCRIÇÃO COMBO"), clientPanel()));
    head->addWidget(m_lblDescricaoCombo, 1);
    outer->addLayout(head);

    auto* entry = new QGroupBox(clientPanel());
    entry->setObjectName(QStringLiteral("gbEntrada"));
    auto* line = new QGridLayout(entry);
    m_cbProduto = new QComboBox(entry);
    m_cbProduto->setObjectName(QStringLiteral("cbProduto"));
    m_cbProduto->setMinimumContentsLength(30);
    m_edtQuantidade = entryField(QStringLiteral("edtQuantidade"), entry);
    // Quantity takes up to four digits and no decimals, e.g. 12.
    m_edtQuantidade->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), m_edtQuantidade));
    m_edtQuantidade->setAlignment(Qt::AlignRight);
    m_edtQuantidade->setMaximumWidth(90);
    m_edtPreco = entryField(QStringLiteral("edtPreco"), entry);
    // Price in the displayed money format: digits with dot separators and an optional comma with
    // two decimals, e.g. 1.234,50.
    m_edtPreco->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.]{0,10}(,[0-9]{0,2})?")), m_edtPreco));
    m_edtPreco->setAlignment(Qt::AlignRight);
    m_edtPreco->setMaximumWidth(110);
    m_cbTamanho = new QComboBox(entry);
    m_cbTamanho->setObjectName(QStringLiteral("cbTamanho"));
    // The size chosen here is passed by its index to proposed() and insertItem, so the order of
    // these entries matters.
    m_cbTamanho->addItems(comboSize::shown());
    m_btnInserir = actionButton(QStringLiteral("Inserir"), QStringLiteral("btnInserir"), entry);
    m_btnInserir->setMinimumSize(100, 30);
    line->addWidget(fieldCaption(QString::fromUtf8("DESCRIÇÃO PRODUTO"), m_cbProduto, true), 0, 0);
    line->addWidget(m_cbProduto, 1, 0);
    line->addWidget(fieldCaption(QStringLiteral("QUANTIDADE"), m_edtQuantidade, true), 0, 1);
    line->addWidget(m_edtQuantidade, 1, 1);
    line->addWidget(fieldCaption(QString::fromUtf8("PREÇO"), m_edtPreco, true), 0, 2);
    line->addWidget(m_edtPreco, 1, 2);
    line->addWidget(fieldCaption(QStringLiteral("TAMANHO"), m_cbTamanho, true), 0, 3);
    line->addWidget(m_cbTamanho, 1, 3);
    line->addWidget(m_btnInserir, 1, 4);
    line->setColumnStretch(0, 1);
    outer->addWidget(entry);

    m_gridItens = grid("gridItens",
                       {QString::fromUtf8("CÓDIGO"), QString::fromUtf8("DESCRIÇÃO"), QStringLiteral("QTDE."),
                        QString::fromUtf8("PREÇO")},
                       QStringLiteral("ITENS DO COMBO"), clientPanel());
    setColumnWidths(m_gridItens->horizontalHeader(), {{0, 80}, {2, 80}, {3, 100}});
    outer->addWidget(m_gridItens, 1);
    auto* hint = caption(QString::fromUtf8("Delete num item: retira-o do combo."), clientPanel());
    theme::setTextColor(hint, theme::Muted);
    outer->addWidget(hint);

    auto* totalLine = new QHBoxLayout;
    m_lblPrecoCombo =
        valueLabel(QStringLiteral("lblPrecoCombo"), QString::fromUtf8("PREÇO DO COMBO"), clientPanel(), 14);
    theme::setTextColor(m_lblPrecoCombo, theme::Code);
    m_btnCadastrarPassos =
        actionButton(QStringLiteral("Cadastrar Passos"), QStringLiteral("btnCadastrarPassos"), clientPanel());
    m_btnCadastrarPassos->setMinimumSize(150, 32);
    totalLine->addWidget(caption(QString::fromUtf8("PREÇO DO COMBO"), clientPanel()));
    totalLine->addWidget(m_lblPrecoCombo);
    totalLine->addStretch();
    totalLine->addWidget(m_btnCadastrarPassos);
    outer->addLayout(totalLine);

    auto* passos = new QGroupBox(QStringLiteral("PASSOS"), clientPanel());
    passos->setObjectName(QStringLiteral("gbPassos"));
    auto* steps = new QHBoxLayout(passos);
    m_gridPassos = grid("gridPassos",
                        {QString::fromUtf8("DESCRIÇÃO"), QString::fromUtf8("QT.MÍN."),
                         QString::fromUtf8("QT.MÁX."), QStringLiteral("ORDEM"), QString::fromUtf8("PREÇO")},
                        QStringLiteral("PASSOS"), passos);
    // The steps grid stretches its description column instead of the one grid() chose, and column
    // 1 goes back to a user-resizable width.
    m_gridPassos->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_gridPassos->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
    setColumnWidths(m_gridPassos->horizontalHeader(), {{1, 70}, {2, 70}, {3, 60}, {4, 90}});
    m_gridItensPasso = grid("gridItensPasso", {QString::fromUtf8("CÓDIGO"), QString::fromUtf8("DESCRIÇÃO")},
                            QStringLiteral("PRODUTOS DO PASSO"), passos);
    setColumnWidths(m_gridItensPasso->horizontalHeader(), {{0, 70}});
    m_btnItensPasso =
        actionButton(QStringLiteral("Produtos do Passo"), QStringLiteral("btnItensPasso"), passos);
    m_btnItensPasso->setMinimumSize(150, 30);
    auto* offers = new QVBoxLayout;
    offers->addWidget(m_gridItensPasso, 1);
    offers->addWidget(m_btnItensPasso, 0, Qt::AlignRight);
    steps->addWidget(m_gridPassos, 3);
    steps->addLayout(offers, 2);
    outer->addWidget(passos, 1);
    auto* stepHint =
        caption(QString::fromUtf8("Duplo clique num passo: altera-o. Duplo clique nos produtos do "
                                  "passo ou \"Produtos do Passo\": o que ele oferece."),
                clientPanel());
    theme::setTextColor(stepHint, theme::Muted);
    outer->addWidget(stepHint);

    m_btnFechar = actionButton(QStringLiteral("ESC - Fechar"), QStringLiteral("btnFechar"), clientPanel());
    m_btnFechar->setMinimumSize(118, 34);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(m_btnFechar);
    outer->addLayout(bar);

    // activated fires only on the user's choice, not when the code sets an index, so these
    // handlers do not run again when productChosen changes the size box.
    connect(m_cbProduto, &QComboBox::activated, this, [this] { productChosen(); });
    connect(m_cbTamanho, &QComboBox::activated, this, [this] { proposePrice(); });
    connect(m_btnInserir, &QPushButton::clicked, this, &TfrmCadComboItens::insertItem);
    connect(m_btnCadastrarPassos, &QPushButton::clicked, this, [this] { openStep(false); });
    connect(m_gridPassos, &QTableWidget::cellDoubleClicked, this, [this] { openStep(true); });
    // Each change of step row refreshes that step's offers. reloadSteps blocks this signal while
    // it rebuilds the grid.
    connect(m_gridPassos, &QTableWidget::currentCellChanged, this, [this] { showOffers(); });
    connect(m_gridItensPasso, &QTableWidget::cellDoubleClicked, this, &TfrmCadComboItens::openOffers);
    // A step that offers nothing yet has no row to double-click.
    connect(m_btnItensPasso, &QPushButton::clicked, this, &TfrmCadComboItens::openOffers);
    connect(m_btnFechar, &QPushButton::clicked, this, &TfrmCadComboItens::close);
}

// Null when nothing is chosen or the index is outside the loaded products.
const ComboProduct* TfrmCadComboItens::product() const
{
    const int i = m_cbProduto->currentIndex();
    return i >= 0 && i < int(m_products.size()) ? &m_products[i] : nullptr;
}

void TfrmCadComboItens::productChosen()
{
    const ComboProduct* p = product();
    // Size applies only to pizza products. For a pizza the current size stays selected, and no
    // size (-1) becomes the first size. For any other product the size is cleared to -1.
    m_cbTamanho->setEnabled(p && p->pizza);
    m_cbTamanho->setCurrentIndex(p && p->pizza ? qMax(0, m_cbTamanho->currentIndex()) : -1);
    // A newly chosen product always starts at quantity 1 with its proposed price.
    m_edtQuantidade->setText(QStringLiteral("1"));
    proposePrice();
}

void TfrmCadComboItens::proposePrice()
{
    const ComboProduct* p = product();
    // The price is proposed for the chosen size index, which is -1 for a product without sizes.
    // Without a product the field is emptied.
    m_edtPreco->setText(p ? fmt::number(p->proposed(m_cbTamanho->currentIndex()), 2) : QString());
}

void TfrmCadComboItens::insertItem()
{
    const ComboProduct* p = product();
    if (!p) {
        Dialogs::warn(QString::fromUtf8("Selecione um produto válido"));
        return;
    }
    // An empty quantity reads as 0, and checkItem is left to judge it.
    const double qt = m_edtQuantidade->text().trimmed().toInt();
    const auto price = Money::fromDisplay(m_edtPreco->text().trimmed());
    // An unreadable price is checked as a zero Money.
    const QString refused = ComboDefinitions::checkItem(qt, price.value_or(Money()));
    if (!refused.isEmpty()) {
        Dialogs::warn(refused);
        (qt > 0 ? m_edtPreco : m_edtQuantidade)->setFocus();
        return;
    }
    // The item is stored with a copy of the chosen product and the current size index.
    const ComboProduct chosen = *p;
    guarded([&] { m_definitions.insertItem(m_combo, chosen, qt, *price, m_cbTamanho->currentIndex()); },
            this);
    // Reloading the items also recomputes the total shown.
    reloadItems();
}

void TfrmCadComboItens::removeItem()
{
    const int row = m_gridItens->currentRow();
    // Nothing happens without a valid current row. The row's item id, not its product code, names
    // what is removed.
    if (row < 0 || row >= int(m_items.size())) return;
    const qint64 id = m_items[row].id;
    guarded([&] { m_definitions.removeItem(m_combo, id); }, this);
    reloadItems();
}

void TfrmCadComboItens::reloadItems()
{
    // Cleared first so that a failed load leaves an empty grid rather than the previous rows.
    m_items.clear();
    guarded([this] { m_items = m_definitions.items(m_combo); }, this);
    m_gridItens->setRowCount(int(m_items.size()));
    for (int i = 0; i < int(m_items.size()); ++i) {
        const ComboItem& it = m_items[i];
        m_gridItens->setItem(i, 0, cell(QString::number(it.codprod), Qt::AlignRight));
        m_gridItens->setItem(i, 1, cell(it.description));
        m_gridItens->setItem(i, 2, cell(quantity(it.quantity), Qt::AlignRight));
        m_gridItens->setItem(i, 3, cell(fmt::number(it.price, 2), Qt::AlignRight));
    }
    // The first row, on its description cell, becomes current.
    if (!m_items.empty()) m_gridItens->setCurrentCell(0, 1);
    showTotal();
}

void TfrmCadComboItens::reloadSteps()
{
    // The current row is remembered so that a reload after editing a step keeps the same row
    // selected.
    const int keep = m_gridPassos->currentRow();
    m_steps.clear();
    guarded([this] { m_steps = m_definitions.steps(m_combo); }, this);
    // Signals are blocked so rebuilding the rows does not run showOffers on every change; it runs
    // once below.
    m_gridPassos->blockSignals(true);
    m_gridPassos->setRowCount(int(m_steps.size()));
    for (int i = 0; i < int(m_steps.size()); ++i) {
        const ComboStep& s = m_steps[i];
        m_gridPassos->setItem(i, 0, cell(s.description));
        m_gridPassos->setItem(i, 1, cell(quantity(s.minimum), Qt::AlignRight));
        m_gridPassos->setItem(i, 2, cell(quantity(s.maximum), Qt::AlignRight));
        m_gridPassos->setItem(i, 3, cell(QString::number(s.order), Qt::AlignRight));
        m_gridPassos->setItem(i, 4, cell(fmt::number(s.price, 2), Qt::AlignRight));
    }
    // The remembered row is clamped to the new list: row 4 with three steps becomes row 2, and -1
    // becomes 0. An empty list selects nothing.
    m_gridPassos->setCurrentCell(m_steps.empty() ? -1 : qBound(0, keep, int(m_steps.size()) - 1), 0);
    m_gridPassos->blockSignals(false);
    // Without steps there is no step whose products could be edited.
    m_btnItensPasso->setEnabled(!m_steps.empty());
    showOffers();
    showTotal();
}

void TfrmCadComboItens::showOffers()
{
    // Cleared first, so with no step row, or after a failed load, the offers grid is empty.
    m_offers.clear();
    const int row = m_gridPassos->currentRow();
    if (row >= 0 && row < int(m_steps.size()))
        guarded([&] { m_offers = m_definitions.offers(m_steps[row].id); }, this);
    m_gridItensPasso->setRowCount(int(m_offers.size()));
    for (int i = 0; i < int(m_offers.size()); ++i) {
        m_gridItensPasso->setItem(i, 0, cell(QString::number(m_offers[i].codprod), Qt::AlignRight));
        m_gridItensPasso->setItem(i, 1, cell(m_offers[i].description));
    }
}

void TfrmCadComboItens::showTotal()
{
    Money total;
    // If the load fails, the total shown is a default Money.
    guarded([&] { total = m_definitions.total(m_combo); }, this);
    m_lblPrecoCombo->setText(fmt::money(total.rounded(2)));
}

// With existing false the step window opens with no step, to add one. With true it needs a valid
// current step row, or nothing opens.
void TfrmCadComboItens::openStep(bool existing)
{
    std::optional<qint64> step;
    if (existing) {
        const int row = m_gridPassos->currentRow();
        if (row < 0 || row >= int(m_steps.size())) return;
        step = m_steps[row].id;
    }
    TfrmCadPassos window(m_db, m_combo, step, this);
    // The window is modal. Once it closes, the steps are reloaded, keeping the current row, to
    // show what changed.
    window.exec();
    reloadSteps();
}

// Opens for the step selected in the steps grid, whether the offers grid or the button triggered
// it.
void TfrmCadComboItens::openOffers()
{
    const int row = m_gridPassos->currentRow();
    if (row < 0 || row >= int(m_steps.size())) return;
    TfrmItensPasso window(m_db, m_steps[row].id, this);
    window.exec();
    reloadSteps();
}

void TfrmCadComboItens::close()
{
    // What the list and the sale show as the combo's price is what its lines add up to now.
    if (!guarded([this] { m_lblPrecoCombo->setText(fmt::money(m_definitions.storePrice(m_combo))); }, this))
        return;
    // Reached only when the guarded call to store the price succeeded; otherwise the window stays
    // open.
    accept();
}

bool TfrmCadComboItens::windowKey(QObject* target, QKeyEvent* event)
{
    // Escape goes through close(), so the price is stored just as with the button. Delete acts
    // only in the items grid. Enter opens the step from the steps grid or its offers from the
    // offers grid. Returning false leaves the key to normal handling.
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_Delete:
        if (target != m_gridItens) return false;
        removeItem();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (target == m_gridPassos) {
            openStep(true);
            return true;
        }
        if (target == m_gridItensPasso) {
            openOffers();
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace vb
