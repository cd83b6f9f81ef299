/*
 * Builds the pizza window in four parts, header, product, grid and footer, each added in turn to
 * the client panel's vertical layout. It keeps pointers to the controls that the window later
 * fills and reads. The product part connects the pizza list, size, flavour count and Gravar to
 * choosePizza, applySize and recordFlavour. The footer connects its buttons to checkAll,
 * withdrawChecked and closeSale. m_code and m_size get the window as their event filter, so the
 * window sees their events.
 */
#include "service/ui/TfrmVendaPizza.h"

#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

// How the pizza sale is laid out: its controls, their captions and names, and what each one is
// wired to. What the window does with them is in TfrmVendaPizza.cpp.

namespace vb {

// Puts the account, order and waiter in a grid on the left, taking the spare width, with the
// order's opening date and time in a box beside it. The texts are filled in later by the
// constructor.
void TfrmVendaPizza::buildHeader(QVBoxLayout* layout)
{
    QWidget* p = clientPanel();
    layout->addWidget(banner(QStringLiteral("VENDA DE PIZZAS"), QStringLiteral("Label2"), theme::Brand, p));

    auto* row = new QHBoxLayout;
    auto* who = new QGroupBox(p);
    auto* g = new QGridLayout(who);
    m_number = valueLabel(QStringLiteral("lb_mesa"), QStringLiteral("Número da mesa ou comanda"), who);
    m_order = valueLabel(QStringLiteral("lblPedido"), QStringLiteral("Número do pedido"), who);
    m_waiterCode = valueLabel(QStringLiteral("lblCodGarcon"), QStringLiteral("Código do garçon"), who);
    m_waiter = valueLabel(QStringLiteral("lblGarcon"), QStringLiteral("Garçon ou atendente"), who);
    g->addWidget(new QLabel(QStringLiteral("Mesa/Comanda:"), who), 0, 0);
    g->addWidget(m_number, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Pedido:"), who), 0, 2);
    g->addWidget(m_order, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Garçon/Atend.:"), who), 1, 0);
    g->addWidget(m_waiterCode, 1, 1);
    g->addWidget(m_waiter, 1, 2, 1, 2);
    // Column 3 stretches, so the order number, and the waiter name that spans into that column,
    // take the spare width.
    g->setColumnStretch(3, 1);
    row->addWidget(who, 1);

    auto* opening = new QGroupBox(QStringLiteral("Abertura"), p);
    auto* o = new QVBoxLayout(opening);
    m_date = new QLabel(opening);
    m_date->setObjectName(QStringLiteral("lb_data"));
    m_date->setAccessibleDescription(QStringLiteral("Data de abertura"));
    m_time = new QLabel(opening);
    m_time->setObjectName(QStringLiteral("lb_hora"));
    m_time->setAccessibleDescription(QStringLiteral("Hora de abertura"));
    o->addWidget(m_date);
    o->addWidget(m_time);
    row->addWidget(opening);
    layout->addLayout(row);
}

void TfrmVendaPizza::buildProduct(QVBoxLayout* layout)
{
    QWidget* p = clientPanel();
    auto* box = new QGroupBox(QStringLiteral("PIZZA"), p);
    auto* g = new QGridLayout(box);
    m_code = new QLineEdit(box);
    m_code->setObjectName(QStringLiteral("ed_produto_codigo"));
    m_code->setAccessibleName(QStringLiteral("Código da pizza"));
    m_code->setMaximumWidth(110);
    m_lookup = new QComboBox(box);
    m_lookup->setObjectName(QStringLiteral("DBLookupComboBox1"));
    m_lookup->setAccessibleName(QStringLiteral("Pizza"));
    m_size = new QComboBox(box);
    m_size->setObjectName(QStringLiteral("cbTamanho"));
    m_size->addItems(pizza::sizeLabels());
    m_flavours = new QSpinBox(box);
    m_flavours->setObjectName(QStringLiteral("qtdSabores"));
    // The count runs from 1 to MaxFlavours, so flavourCount is never below 1 and starts at 1.
    m_flavours->setRange(1, pizza::MaxFlavours);
    m_flavours->setValue(1);
    m_flavours->setMinimumHeight(28);
    g->addWidget(m_code, 0, 0);
    g->addWidget(m_lookup, 0, 1, 1, 3);
    g->addWidget(fieldCaption(QStringLiteral("TAMANHO"), m_size), 1, 0);
    g->addWidget(fieldCaption(QStringLiteral("SABORES"), m_flavours), 1, 1);
    g->addWidget(m_size, 2, 0);
    g->addWidget(m_flavours, 2, 1);

    // The four prices of the pizza side by side; the chosen size stands out.
    auto* prices = new QGroupBox(QStringLiteral("PREÇOS"), box);
    auto* pg = new QGridLayout(prices);
    // One object-name suffix per size. sizeLabels must hold at least four entries, since at(i) is
    // read for i up to 3.
    static const char* const names[] = {"Pequena", "Media", "Grande", "Familia"};
    for (int i = 0; i < 4; ++i) {
        m_sizeCaptions[i] = new QLabel(pizza::sizeLabels().at(i) + QLatin1Char(':'), prices);
        m_sizeCaptions[i]->setObjectName(QStringLiteral("lb") + QLatin1String(names[i]));
        m_sizePrices[i] = new QLabel(prices);
        m_sizePrices[i]->setObjectName(QStringLiteral("lbPreco") + QLatin1String(names[i]));
        m_sizePrices[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_sizePrices[i]->setMinimumWidth(70);
        // Two sizes per row: i / 2 picks the row and (i % 2) * 2 the caption's column, with the
        // price one column to the right. For example, i = 3 puts the caption at row 1, column 2
        // and the price at column 3.
        pg->addWidget(m_sizeCaptions[i], i / 2, (i % 2) * 2);
        pg->addWidget(m_sizePrices[i], i / 2, (i % 2) * 2 + 1);
    }
    g->addWidget(prices, 1, 2, 2, 2);
    m_details = new QPlainTextEdit(box);
    m_details->setObjectName(QStringLiteral("Memo1"));
    m_details->setAccessibleName(QStringLiteral("Descrição da pizza"));
    m_details->setReadOnly(true);
    // The description is for display only; it takes no focus, so Tab moves past it.
    m_details->setFocusPolicy(Qt::NoFocus);
    m_details->setMaximumHeight(48);
    g->addWidget(m_details, 3, 0, 1, 4);

    m_share = valueField(QStringLiteral("ed_qtde"), box);
    m_unit = valueField(QStringLiteral("ed_unidade"), box);
    m_unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_unit->setMaximumWidth(50);
    m_unitPrice = valueField(QStringLiteral("ed_unitario"), box);
    m_total = valueField(QStringLiteral("ed_total"), box);
    m_record = new QPushButton(QStringLiteral("Gravar"), box);
    m_record->setObjectName(QStringLiteral("btnGravar"));
    // Not auto-default, so Enter in another field does not press Gravar; windowKey clicks it only
    // when it has focus.
    m_record->setAutoDefault(false);
    m_record->setMinimumHeight(30);
    auto* values = new QGridLayout;
    values->addWidget(fieldCaption(QStringLiteral("QUANTIDADE"), m_share), 0, 0);
    values->addWidget(fieldCaption(QStringLiteral("UND"), m_unit), 0, 1);
    values->addWidget(fieldCaption(QStringLiteral("PREÇO"), m_unitPrice), 0, 2);
    values->addWidget(fieldCaption(QStringLiteral("TOTAL"), m_total), 0, 3);
    values->addWidget(m_share, 1, 0);
    values->addWidget(m_unit, 1, 1);
    values->addWidget(m_unitPrice, 1, 2);
    values->addWidget(m_total, 1, 3);
    values->addWidget(m_record, 1, 4);
    g->addLayout(values, 4, 0, 1, 4);
    layout->addWidget(box);

    // The window filters these two so that eventFilter sees the size list losing focus and
    // windowKey gets the keys typed in the code field.
    m_code->installEventFilter(this);
    m_size->installEventFilter(this);
    // activated fires on the user's choice only, not when choosePizza sets the index, so choosing
    // does not loop back. An index outside m_pizzas is ignored.
    connect(m_lookup, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (index < 0 || index >= int(m_pizzas.size())) return;
        guarded([this, index] { choosePizza(m_pizzas[size_t(index)]); });
    });
    connect(m_size, qOverload<int>(&QComboBox::activated), this, [this] { applySize(); });
    // Every change of flavour count reprices the share and the total.
    connect(m_flavours, qOverload<int>(&QSpinBox::valueChanged), this, [this] { applySize(); });
    // Recording runs inside guarded, so a failure while recording is handled there instead of
    // leaving the click handler.
    connect(m_record, &QPushButton::clicked, this, [this] { guarded([this] { recordFlavour(); }); });
}

void TfrmVendaPizza::buildGrid(QVBoxLayout* layout)
{
    m_grid = new QTreeWidget(clientPanel());
    m_grid->setObjectName(QStringLiteral("grid_consumo"));
    m_grid->setColumnCount(Columns);
    m_grid->setHeaderLabels({QStringLiteral("cod_lancamento"), QStringLiteral("X"), QStringLiteral("Código"),
                             QStringLiteral("Produto"), QStringLiteral("Quantidade"), QStringLiteral("Preço"),
                             QStringLiteral("Total"), QStringLiteral("cancelado")});
    // The key and cancelled columns carry the data withdrawChecked reads, but they are not shown.
    m_grid->setColumnHidden(ColKey, true);
    m_grid->setColumnHidden(ColCancelled, true);
    m_grid->setRootIsDecorated(false);
    m_grid->setAllColumnsShowFocus(true);
    m_grid->header()->setStretchLastSection(false);
    // The product column takes whatever width the fixed-width columns leave.
    m_grid->header()->setSectionResizeMode(ColProduct, QHeaderView::Stretch);
    setColumnWidths(m_grid->header(),
                    {{ColX, 28}, {ColCode, 62}, {ColShare, 86}, {ColPrice, 80}, {ColTotal, 80}});
    m_grid->setMinimumHeight(150);
    layout->addWidget(m_grid, 1);
}

void TfrmVendaPizza::buildFooter(QVBoxLayout* layout)
{
    QWidget* p = clientPanel();
    auto* totals = new QHBoxLayout;
    m_pizzaTotal = valueField(QStringLiteral("ed_total_comanda"), p);
    theme::setBold(m_pizzaTotal, 12);
    m_pizzaTotal->setMaximumWidth(160);
    totals->addStretch();
    totals->addWidget(fieldCaption(QStringLiteral("Valor Atual"), m_pizzaTotal, true));
    totals->addWidget(m_pizzaTotal);
    layout->addLayout(totals);

    auto* buttons = new QHBoxLayout;
    m_checkAll = actionButton(QStringLiteral("F2 - Marcar Todos"), QStringLiteral("btnMarcarTodos"), p);
    m_uncheckAll =
        actionButton(QStringLiteral("F3 - Desmarcar Todos"), QStringLiteral("btnDesmarcarTodos"), p);
    m_withdraw = actionButton(QStringLiteral("F4 - Cancelar Item"), QStringLiteral("btnCancelarItem"), p);
    m_close = actionButton(QStringLiteral("ESC - Fechar"), QStringLiteral("btnFechar"), p);
    // The stretch added after F4 pushes ESC - Fechar to the right end of the row.
    for (QPushButton* b : {m_checkAll, m_uncheckAll, m_withdraw, m_close}) {
        b->setMinimumHeight(34);
        buttons->addWidget(b);
        if (b == m_withdraw) buttons->addStretch();
    }
    layout->addLayout(buttons);

    connect(m_checkAll, &QPushButton::clicked, this, [this] { checkAll(true); });
    connect(m_uncheckAll, &QPushButton::clicked, this, [this] { checkAll(false); });
    connect(m_withdraw, &QPushButton::clicked, this, [this] { guarded([this] { withdrawChecked(); }); });
    // Connected directly, without guarded, because closeSale wraps its own risky steps in guarded.
    connect(m_close, &QPushButton::clicked, this, &TfrmVendaPizza::closeSale);
}

} // namespace vb
