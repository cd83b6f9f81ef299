/*
 * Builds the account view's widgets inside the base window's client panel. At the top is a header
 * row with the account, the waiter, the opening date and time and the running total; below it are
 * the line grid and a row of five action buttons. Column indices come from the Column enum, so the
 * header labels and widths must keep that order. The buttons call the same methods that windowKey
 * calls for F2 to F5 and Esc, and the grid's event filter lets windowKey see key presses on the
 * grid.
 */
#include "service/ui/TfrmMesa_consumo.h"

#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// How the account view is laid out: its controls, their captions and names, and what each one is
// wired to. What the window does with them is in TfrmMesa_consumo.cpp.

namespace vb {

void TfrmMesa_consumo::build()
{
    QWidget* p = clientPanel();
    auto* layout = new QVBoxLayout(p);
    layout->setSpacing(6);
    layout->addWidget(banner(QStringLiteral("CONSUMO DA MESA"), QStringLiteral("Label2"), theme::Brand, p));

    auto* row = new QHBoxLayout;
    auto* who = new QGroupBox(p);
    auto* g = new QGridLayout(who);
    m_number = valueLabel(QStringLiteral("lb_mesa"), QStringLiteral("Número da mesa ou comanda"), who, 16);
    m_order = valueLabel(QStringLiteral("lblPedido"), QStringLiteral("Número do pedido"), who);
    m_waiterCode = valueLabel(QStringLiteral("lblCodGarcon"), QStringLiteral("Código do garçon"), who);
    m_waiter = valueLabel(QStringLiteral("lblGarcon"), QStringLiteral("Garçon"), who);
    g->addWidget(new QLabel(QStringLiteral("Mesa/Comanda"), who), 0, 0);
    g->addWidget(m_number, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Pedido:"), who), 0, 2);
    g->addWidget(m_order, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Código:"), who), 1, 0);
    g->addWidget(m_waiterCode, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Garçon:"), who), 1, 2);
    g->addWidget(m_waiter, 1, 3);
    g->setColumnStretch(3, 1);
    row->addWidget(who, 1);

    auto* opening = new QGroupBox(QStringLiteral("Abertura"), p);
    auto* o = new QVBoxLayout(opening);
    m_date = valueLabel(QStringLiteral("lb_data"), QStringLiteral("Data de abertura"), opening);
    m_time = valueLabel(QStringLiteral("lb_hora"), QStringLiteral("Hora de abertura"), opening);
    o->addWidget(m_date);
    o->addWidget(m_time);
    row->addWidget(opening);

    auto* value = new QGroupBox(QStringLiteral("Valor Atual"), p);
    auto* v = new QVBoxLayout(value);
    m_total = valueField(QStringLiteral("ed_total_comanda"), value, QStringLiteral("Valor Atual"));
    theme::setBold(m_total, 16);
    m_total->setMinimumWidth(150);
    v->addWidget(m_total);
    row->addWidget(value);
    layout->addLayout(row);

    m_grid = new QTreeWidget(p);
    m_grid->setObjectName(QStringLiteral("grid_consumo"));
    // Columns is the enum's count, so adding a column means extending the enum, the labels and the
    // widths together.
    m_grid->setColumnCount(Columns);
    m_grid->setHeaderLabels({QStringLiteral("cod_lancamento"), QStringLiteral("X"), QStringLiteral("Código"),
                             QStringLiteral("Produto"), QStringLiteral("Quantidade"), QStringLiteral("Preço"),
                             QStringLiteral("Total"), QStringLiteral("Observação"),
                             QStringLiteral("cancelado")});
    // The key and cancelled columns stay hidden but still hold the text that reload and tickedKeys
    // read.
    m_grid->setColumnHidden(ColKey, true);
    m_grid->setColumnHidden(ColCancelled, true);
    m_grid->setRootIsDecorated(false);
    m_grid->setAllColumnsShowFocus(true);
    // Stretching Product instead of the last section keeps Note at a fixed width and gives all
    // spare width to the product name.
    m_grid->header()->setStretchLastSection(false);
    m_grid->header()->setSectionResizeMode(ColProduct, QHeaderView::Stretch);
    // Pixel widths for the fixed visible columns; Product is left out because it stretches.
    setColumnWidths(
        m_grid->header(),
        {{ColX, 30}, {ColCode, 70}, {ColQty, 90}, {ColPrice, 80}, {ColTotal, 80}, {ColNote, 150}});
    m_grid->setMinimumHeight(300);
    layout->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    auto* tick = actionButton(QStringLiteral("F2 - Marcar Todos"), QStringLiteral("btnMarcarTodos"), p);
    auto* untick =
        actionButton(QStringLiteral("F3 - Desmarcar Todos"), QStringLiteral("btnDesmarcarTodos"), p);
    auto* cancel = actionButton(QStringLiteral("F4 - Cancelar Item"), QStringLiteral("btnCancelarItem"), p);
    auto* move =
        actionButton(QStringLiteral("F5 - Transferência de Mesa"), QStringLiteral("btnTransferencia"), p);
    auto* close = actionButton(QStringLiteral("ESC - Fechar"), QStringLiteral("btnFechar"), p);
    for (QPushButton* b : {tick, untick, cancel, move, close}) {
        b->setMinimumHeight(40);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(tick, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(untick, &QPushButton::clicked, this, [this] { tickAll(false); });
    // Cancel and transfer run through guarded, like their F4 and F5 keys, while ticking and
    // closing are called directly.
    connect(cancel, &QPushButton::clicked, this, [this] { guarded([this] { cancelItems(); }); });
    connect(move, &QPushButton::clicked, this, [this] { guarded([this] { transfer(); }); });
    connect(close, &QPushButton::clicked, this, &TfrmMesa_consumo::closeView);
    // Routes the grid's key events through this window's filter, so windowKey receives them with
    // the grid as target, which its Space case checks.
    m_grid->installEventFilter(this);
    // Wide enough that a product's name reads whole beside its figures on a 1024x768 screen.
    setMinimumSize(960, 620);
}

} // namespace vb
