/*
 * Runs the combo sale window. The combos from ComboSale fill the left list and the current combo's
 * items fill the right one; a quantity above zero locks the list and enables Inserir. Every price
 * comes from ComboSale::price over the items, so the combo's price, the line value and the running
 * total all follow the items shown. Inserir walks the items, asks TfrmPassosCombo for each step's
 * choice, then sells everything in one call and hands the line keys and order time back through
 * the hand-over before accepting. Esc and Fechar reject without writing anything.
 */
#include "service/ui/TfrmVendasCombo.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"
#include "service/core/OrderCharges.h"
#include "service/ui/TfrmPassosCombo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>

namespace vb {

namespace {
const QColor Navy{0x1f, 0x4e, 0x79};

// Makes a new cell for a grid, right-aligned when it holds a number; the table takes ownership of
// the item through setItem.
QTableWidgetItem* cell(const QString& text, bool right = false)
{
    auto* item = new QTableWidgetItem(text);
    if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}
} // namespace

// The order value is read from the order's charges, then the combos are loaded. applyQuantity runs
// last so the totals include that value.
TfrmVendasCombo::TfrmVendasCombo(Database& db, const ItemSaleHandOver& handOver, QWidget* parent)
    : TfrmModelo(parent)
    , m_db(db)
    , m_handOver(handOver)
    , m_sale(db)
{
    setObjectName(QStringLiteral("frmVendasCombo"));
    setWindowTitle(QStringLiteral("VENDA DE COMBOS"));
    auto* l = new QVBoxLayout(clientPanel());
    buildHeader(l);
    buildLists(l);
    buildFooter(l);

    m_account->setText(handOver.account.label());
    m_waiter->setText(handOver.waiterName.isEmpty() ? QStringLiteral(" ") : handOver.waiterName);
    m_order->setText(handOver.account.orderText());

    guarded([&] {
        // What the account holds now, whatever the opener last showed.
        m_orderValue = OrderCharges(db, handOver.account.order).due(handOver.account).products;
        loadCombos();
    });
    // Shown even when the read above failed, with whatever value m_orderValue holds.
    m_orderLabel->setText(fmt::money(m_orderValue));
    applyQuantity();
    // Room for both lists side by side and the buttons' whole captions, within a 1024x768 screen.
    setMinimumSize(900, 580);
}

void TfrmVendasCombo::buildHeader(QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    m_account = valueLabel(QStringLiteral("lb_mesa"), QStringLiteral("Mesa/Comanda:"), clientPanel());
    m_waiter = valueLabel(QStringLiteral("lb_funci"), QStringLiteral("Garçon/Atend.:"), clientPanel());
    m_order = valueLabel(QStringLiteral("lblPedido"), QStringLiteral("Pedido:"), clientPanel());
    // Caption and value pairs are placed in a single row, with 24 pixels between pairs and a
    // stretch after the last one.
    const std::pair<const char*, QLabel*> parts[] = {
        {"Mesa/Comanda:", m_account}, {"Garçon/Atend.:", m_waiter}, {"Pedido:", m_order}};
    for (const auto& [text, label] : parts) {
        row->addWidget(caption(QString::fromUtf8(text), clientPanel()));
        row->addWidget(label);
        row->addSpacing(24);
    }
    row->addStretch(1);
    layout->addLayout(row);
}

void TfrmVendasCombo::buildLists(QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(
        banner(QStringLiteral("COMBOS DISPONÍVEIS"), QStringLiteral("pnlCombos"), Navy, clientPanel()));
    m_comboGrid = listGrid(QStringLiteral("DBGrid1"),
                           {QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("PREÇO")},
                           clientPanel());
    // Code and price have fixed widths; the description column takes the rest.
    setColumnWidths(m_comboGrid->horizontalHeader(), {{0, 70}, {2, 90}});
    m_comboGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    left->addWidget(m_comboGrid, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(
        banner(QStringLiteral("ITENS DO COMBO"), QStringLiteral("pnlItens"), Navy, clientPanel()));
    m_itemGrid = listGrid(QStringLiteral("DBGrid2"),
                          {QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("QTDE."),
                           QStringLiteral("PREÇO")},
                          clientPanel());
    setColumnWidths(m_itemGrid->horizontalHeader(), {{0, 70}, {2, 60}, {3, 80}});
    m_itemGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The item grid is for display only and takes no focus.
    m_itemGrid->setFocusPolicy(Qt::NoFocus);
    right->addWidget(m_itemGrid, 1);
    row->addLayout(left, 1);
    row->addLayout(right, 1);
    layout->addLayout(row, 1);
    // Moving the current row reloads the items and prices. The grid is disabled while a quantity
    // is set, so the combo cannot change during a sale.
    connect(m_comboGrid, &QTableWidget::currentCellChanged, this,
            [this] { guarded([this] { showCombo(); }); });
}

void TfrmVendasCombo::buildFooter(QVBoxLayout* layout)
{
    auto* g = new QGridLayout;
    m_comboName = valueLabel(QStringLiteral("lblCombo"), QStringLiteral("COMBO"), clientPanel());
    m_comboPrice = valueLabel(QStringLiteral("lblPrecoCombo"), QStringLiteral("PREÇO"), clientPanel());
    m_quantity = new QSpinBox(clientPanel());
    m_quantity->setObjectName(QStringLiteral("edtQt"));
    // The quantity runs from 0 to 100, and 0 means no sale is being made.
    m_quantity->setRange(0, 100);
    m_quantity->setAccessibleName(QStringLiteral("QUANTIDADE"));
    m_price = valueLabel(QStringLiteral("lblPreco"), QStringLiteral("VALOR"), clientPanel(), 14);
    m_obs = new QLineEdit(clientPanel());
    m_obs->setObjectName(QStringLiteral("edtObs"));
    m_obs->setAccessibleName(QStringLiteral("OBSERVAÇÃO"));
    limitToColumns(m_obs, m_db,
                   {{QStringLiteral("r000002"), QStringLiteral("obs")},
                    {QStringLiteral("imprimir"), QStringLiteral("obs")}},
                   100);
    // Text is turned to upper case as it is typed, and the cursor is put back where it was.
    // textEdited fires only on user edits, so the setText call does not trigger this handler
    // again.
    connect(m_obs, &QLineEdit::textEdited, m_obs, [this](const QString& t) {
        const int at = m_obs->cursorPosition();
        m_obs->setText(t.toUpper());
        m_obs->setCursorPosition(at);
    });
    m_insert = actionButton(QStringLiteral("Inserir"), QStringLiteral("btnInserir"), clientPanel());
    m_insert->setEnabled(false);
    g->addWidget(caption(QStringLiteral("COMBO"), clientPanel()), 0, 0);
    g->addWidget(m_comboName, 0, 1, 1, 3);
    g->addWidget(caption(QStringLiteral("PREÇO"), clientPanel()), 0, 4);
    g->addWidget(m_comboPrice, 0, 5);
    g->addWidget(caption(QStringLiteral("QUANTIDADE"), clientPanel()), 1, 0);
    g->addWidget(m_quantity, 1, 1);
    g->addWidget(caption(QStringLiteral("VALOR"), clientPanel()), 1, 2);
    g->addWidget(m_price, 1, 3);
    g->addWidget(caption(QStringLiteral("OBSERVAÇÃO"), clientPanel()), 2, 0);
    g->addWidget(m_obs, 2, 1, 1, 4);
    g->addWidget(m_insert, 2, 5);
    g->setColumnStretch(3, 1);
    layout->addLayout(g);

    auto* totals = new QHBoxLayout;
    m_orderLabel = valueLabel(QStringLiteral("lblVlPedido"), QStringLiteral("VL. PEDIDO"), clientPanel());
    m_comboValue = valueLabel(QStringLiteral("lblVlCombo"), QStringLiteral("VL. COMBO"), clientPanel());
    m_total = valueLabel(QStringLiteral("lblVlTotal"), QStringLiteral("VL. TOTAL"), clientPanel(), 14);
    const std::pair<const char*, QLabel*> parts[] = {
        {"VL. PEDIDO", m_orderLabel}, {"VL. COMBO", m_comboValue}, {"VL. TOTAL", m_total}};
    for (const auto& [text, label] : parts) {
        totals->addWidget(caption(QString::fromUtf8(text), clientPanel()));
        totals->addWidget(label);
        totals->addSpacing(24);
    }
    totals->addStretch(1);
    m_refresh = actionButton(QStringLiteral("Atualizar Lista"), QStringLiteral("btnAtualiza"), clientPanel());
    m_close = actionButton(QStringLiteral("ESC - Fechar"), QStringLiteral("btnSair"), clientPanel());
    totals->addWidget(m_refresh);
    totals->addWidget(m_close);
    layout->addLayout(totals);

    connect(m_quantity, &QSpinBox::valueChanged, this, [this] { applyQuantity(); });
    connect(m_insert, &QPushButton::clicked, this, [this] { insert(); });
    // Fechar rejects the dialog without writing anything.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // The list can only be read again while no combo is being sold.
    connect(m_refresh, &QPushButton::clicked, this, [this] {
        if (m_quantity->value() == 0) guarded([this] { loadCombos(); });
    });
}

void TfrmVendasCombo::loadCombos()
{
    // The list is read again from ComboSale, and the first row, if any, is made current.
    m_combos = m_sale.combos();
    m_comboGrid->setRowCount(int(m_combos.size()));
    for (int i = 0; i < int(m_combos.size()); ++i) {
        const ComboSale::Combo& c = m_combos[size_t(i)];
        m_comboGrid->setItem(i, 0, cell(QString::number(c.code), true));
        m_comboGrid->setItem(i, 1, cell(c.description));
        // What one combo's lines charge, steps included, not a price stored apart from them.
        m_comboGrid->setItem(i, 2, cell(fmt::money(ComboSale::price(m_sale.items(c.code), 1)), true));
    }
    // showCombo is also called directly, since no change signal fires when the list is empty or
    // the current cell is already at row 0.
    if (!m_combos.empty()) m_comboGrid->setCurrentCell(0, 1);
    showCombo();
}

qint64 TfrmVendasCombo::currentCombo() const
{
    const int row = m_comboGrid->currentRow();
    // 0 stands for no combo when no valid row is current.
    return row >= 0 && row < int(m_combos.size()) ? m_combos[size_t(row)].code : 0;
}

void TfrmVendasCombo::showCombo()
{
    const int row = m_comboGrid->currentRow();
    // Items are read only for a combo with a positive code; otherwise the item list empties and
    // the prices drop to what price gives for no items.
    m_items = currentCombo() > 0 ? m_sale.items(currentCombo()) : std::vector<ComboSale::Item>{};
    m_itemGrid->setRowCount(int(m_items.size()));
    for (int i = 0; i < int(m_items.size()); ++i) {
        const ComboSale::Item& item = m_items[size_t(i)];
        // A step row has no fixed product, so its code is left blank and its description is marked
        // as one to choose.
        m_itemGrid->setItem(i, 0, cell(item.step ? QString() : QString::number(item.codprod), true));
        m_itemGrid->setItem(
            i, 1, cell(item.step ? item.description + QStringLiteral(" (escolher)") : item.description));
        m_itemGrid->setItem(i, 2, cell(fmt::decimal(item.quantity), true));
        m_itemGrid->setItem(i, 3, cell(fmt::money(item.unitPrice), true));
    }
    m_comboName->setText(row >= 0 && row < int(m_combos.size()) ? m_combos[size_t(row)].description
                                                                : QString());
    // The combo price shown is the price of one combo, computed from the items listed.
    m_comboPrice->setText(fmt::money(ComboSale::price(m_items, 1)));
    applyQuantity();
}

void TfrmVendasCombo::applyQuantity()
{
    const int n = m_quantity->value();
    // With a quantity set, the combo list is locked and Inserir is enabled; at 0 it is the other
    // way round.
    m_comboGrid->setEnabled(n == 0);
    m_insert->setEnabled(n > 0);
    // The line value is price(m_items, n), and the total adds it to the order value. For example,
    // an order value of 30.00 and a line value of 50.00 shows a total of 80.00.
    const Money value = ComboSale::price(m_items, n);
    m_price->setText(fmt::money(value));
    m_comboValue->setText(fmt::money(value));
    m_total->setText(fmt::money(m_orderValue + value));
}

void TfrmVendasCombo::insert()
{
    const int n = m_quantity->value();
    // A quantity of 0 writes nothing; an empty item list only warns.
    if (n <= 0) return;
    if (m_items.empty()) {
        Dialogs::warn(QStringLiteral("Por favor, selecione um combo válido"));
        return;
    }
    const qint64 combo = currentCombo();
    std::vector<ComboSale::Item> chosen;
    // Fixed items are taken as they are. For each step, the user chooses among what the combo
    // offers for it.
    for (const ComboSale::Item& item : m_items) {
        if (!item.step) {
            chosen.push_back(item);
            continue;
        }
        std::vector<ComboSale::Item> offered;
        if (!guarded([&] { offered = m_sale.offered(combo, item.id); }, this)) return;
        TfrmPassosCombo step(item, std::move(offered), this);
        auto answer = step.choose();
        // A step given up is the whole sale given up: nothing has been written yet.
        if (!answer) return;
        // The chosen product takes the step's quantity and price, so the choice does not change
        // what the combo charges.
        answer->quantity = item.quantity;
        answer->unitPrice = item.unitPrice;
        chosen.push_back(*answer);
    }

    EntryAccount account;
    account.ref = m_handOver.account;
    account.waiterCode = m_handOver.waiterCode;
    account.waiterLabel = m_handOver.waiterName;
    account.people = m_handOver.people;
    account.coverDay = m_handOver.coverDay;
    account.service = m_handOver.service;
    // A sale that failed took back what it wrote: the window stays as it was, to try again.
    if (!guarded(
            [&] { m_sold = m_sale.sell(account, combo, chosen, n, m_obs->text(), m_handOver.printState); },
            this))
        return;
    // The keys of the written lines go back to the entry screen one by one, followed by the order
    // time and a refresh, and then the dialog is accepted.
    for (qint64 key : m_sold->saved.lineKeys)
        if (m_handOver.lineWritten) m_handOver.lineWritten(key);
    if (m_handOver.lastOrderTime) m_handOver.lastOrderTime(QTime::currentTime());
    if (m_handOver.refresh) m_handOver.refresh();
    accept();
}

// Only Esc is handled, by clicking Fechar; any other key returns false.
bool TfrmVendasCombo::windowKey(QObject*, QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        m_close->click();
        return true;
    }
    return false;
}

} // namespace vb
