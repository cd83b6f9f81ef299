/*
 * Shows a courier's returned run so the cashier can settle it: the constructor only builds the
 * header, the order and receipt grids and the buttons, and reload fills them from m_run, the
 * CourierSettlement of the handed-over batch. fillOrders reads the run's orders, keeps their sums
 * in m_sums and draws both; fillReceipts totals the receipts per payment method and takes the
 * balance from m_sums.subtotal, so it needs fillOrders to have run first. Opening an order reads
 * it again from the database before its payment window, and both of its branches end in reload.
 * Leaving asks the run to close and keeps the window open only for an unbilled run that already
 * has receipts.
 */
#include "delivery/ui/TfrmPrestacaoEntregas.h"

#include "delivery/core/BatchList.h"
#include "delivery/ui/TfrmFechamentoCaixaDelivery.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/core/Session.h"
#include "foundation/core/TextRules.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/TfrmImpressao.h"
#include "foundation/ui/UiGuard.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

namespace {
// Column indexes of m_grid in header order; ColDistrict is last, so loops that stop before it
// leave the stretched district column alone, and fillOrders right-aligns every column except it.
enum OrderColumn { ColApp, ColOrder, ColProducts, ColFee, ColTotal, ColChange, ColChangeFor, ColDistrict };

// Background of billed orders in the grid, drawn with white text.
const QColor Navy(0, 0, 128);
} // namespace

// The hand-over is kept by value and m_run is bound to its batch, so the window follows that one
// run for its whole life.
TfrmPrestacaoEntregas::TfrmPrestacaoEntregas(Database& db, const CourierSettlementHandOver& handOver,
                                             QWidget* parent)
    : TfrmModelo(parent)
    , m_db(db)
    , m_handOver(handOver)
    , m_run(db, handOver.batch)
{
    setObjectName(QStringLiteral("frmPrestacaoEntregas"));
    setWindowTitle(QStringLiteral("PRESTAÇÃO DE CONTAS DA ENTREGA"));
    resize(980, 680);
    // Only widgets are made here; no order or receipt is read until reload.
    auto* l = new QVBoxLayout(clientPanel());
    l->setSpacing(6);
    buildHeader(l);
    buildGrids(l);
}

void TfrmPrestacaoEntregas::buildHeader(QVBoxLayout* layout)
{
    QWidget* p = clientPanel();
    layout->addWidget(
        banner(QStringLiteral("PRESTAÇÃO DE CONTAS DA ENTREGA"), QStringLiteral("lbTitulo"), theme::Cash, p));
    auto* row = new QHBoxLayout;
    auto* info = new QGroupBox(QStringLiteral("Informações"), p);
    auto* g = new QGridLayout(info);
    auto* batch = valueLabel(QStringLiteral("lbEntrega"), QStringLiteral("Número da entrega"), info);
    batch->setText(text::leftPad(QString::number(m_handOver.batch), 2));
    auto* courier = valueLabel(QStringLiteral("lbEntregador"), QStringLiteral("Entregador"), info);
    // Read once and kept, because each payment window opened by openSelectedOrder is given this
    // name; if the read fails the assignment never happens and m_courier stays empty.
    guarded([&] { m_courier = m_run.courier(); });
    courier->setText(m_courier);
    m_count = valueLabel(QStringLiteral("lbQtdePedidos"), QStringLiteral("Quantidade de pedidos"), info);
    // Caption and label pairs; the loop puts each caption in column 0 and its label in column 1,
    // one row per pair.
    const std::pair<const char*, QLabel*> labels[] = {
        {"Entrega:", batch}, {"Entregador:", courier}, {"Qtde. Pedidos:", m_count}};
    int r = 0;
    for (const auto& [caption, label] : labels) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), info), r, 0);
        g->addWidget(label, r++, 1);
    }
    g->setColumnStretch(1, 1);
    row->addWidget(info, 1);

    auto* summary = new QGroupBox(QStringLiteral("Resumo"), p);
    auto* s = new QGridLayout(summary);
    // Each entry holds the address of a member pointer, so the loop below creates every field
    // straight into m_products, m_fees and the rest.
    const std::tuple<const char*, const char*, QLineEdit**> fields[] = {
        {"Valor dos Produtos:", "edVlProdutos", &m_products},
        {"Taxa de Entrega:", "edTaxaEntrega", &m_fees},
        {"Valor do Troco:", "edVlTroco", &m_change},
        {"Sub-Total:", "edSubTotal", &m_subtotal},
        {"Valor da Entrega:", "edVlEntrega", &m_changeFor},
        {"Valor Desconto:", "edVlDesconto", &m_discount}};
    r = 0;
    for (const auto& [caption, name, field] : fields) {
        *field = valueField(QString::fromLatin1(name), summary);
        (*field)->setMinimumWidth(90);
        // Two fields per row: r / 2 is the row, r % 2 * 2 the caption column (0 or 2), and the
        // field goes one column to its right; "Valor Desconto" has r = 5, so row 2, caption in
        // column 2, field in column 3.
        s->addWidget(fieldCaption(QString::fromUtf8(caption), *field), r / 2, r % 2 * 2);
        s->addWidget(*field, r / 2, r % 2 * 2 + 1);
        ++r;
    }
    row->addWidget(summary, 2);

    auto* instalments = new QGroupBox(QStringLiteral("Parcelamento"), p);
    auto* i = new QGridLayout(instalments);
    m_received = valueField(QStringLiteral("edVlParcelas"), instalments);
    m_balance = valueField(QStringLiteral("edSaldo"), instalments);
    theme::setBold(m_balance, 13);
    for (QLineEdit* f : {m_received, m_balance})
        f->setMinimumWidth(110);
    i->addWidget(fieldCaption(QStringLiteral("Valor da Parcelas:"), m_received), 0, 0);
    i->addWidget(m_received, 0, 1);
    i->addWidget(fieldCaption(QStringLiteral("Saldo a Parcelar"), m_balance), 1, 0);
    i->addWidget(m_balance, 1, 1);
    row->addWidget(instalments, 1);
    layout->addLayout(row);
}

void TfrmPrestacaoEntregas::buildGrids(QVBoxLayout* layout)
{
    QWidget* p = clientPanel();
    auto* title = caption(QStringLiteral("PEDIDOS ADICIONADOS NA ENTREGA"), p);
    layout->addWidget(title);
    auto* row = new QHBoxLayout;
    m_grid = listGrid(QStringLiteral("gridPedidos"),
                      {QStringLiteral("ID APP"), QStringLiteral("PEDIDO"), QStringLiteral("PRODUTOS"),
                       QStringLiteral("ENTREGA"), QStringLiteral("VALOR"), QStringLiteral("TROCO"),
                       QStringLiteral("ENTREGA"), QStringLiteral("BAIRRO")},
                      p);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setSectionResizeMode(ColDistrict, QHeaderView::Stretch);
    // Fixed widths for every column before the district one: 64 for the app id and order number,
    // 76 for the money columns.
    for (int c = ColApp; c < ColDistrict; ++c)
        m_grid->setColumnWidth(c, c == ColApp || c == ColOrder ? 64 : 76);
    // The clicked row and column are ignored; openSelectedOrder works from the grid's current row.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { openSelectedOrder(); });
    row->addWidget(m_grid, 3);

    m_receipts = listGrid(QStringLiteral("gridRecebimentos"),
                          {QStringLiteral("FORMA PAGAMENTO"), QStringLiteral("VALOR")}, p);
    // The receipts grid can't take keyboard focus, so the order grid stays the one Enter acts on
    // in windowKey.
    m_receipts->setFocusPolicy(Qt::NoFocus);
    m_receipts->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_receipts->setMinimumWidth(240);
    row->addWidget(m_receipts, 1);
    layout->addLayout(row, 1);

    auto* buttons = new QHBoxLayout;
    // Each button is added to the bottom row in the order it is made, so the calls below set the
    // left-to-right order.
    auto make = [this, buttons](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, clientPanel());
        b->setObjectName(name);
        b->setMinimumHeight(44);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* print = make(QStringLiteral("Imprimir Entrega"), QStringLiteral("btnImprimir"));
    connect(print, &QPushButton::clicked, this, [this] { guarded([this] { printBatchList(); }, this); });
    // Kept where the cashier looks for it; leaving the window is what accounts for the run.
    make(QStringLiteral("Prestar Contas"), QStringLiteral("btnPrestarContas"));
    QPushButton* out = make(QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair"));
    connect(out, &QPushButton::clicked, this, [this] { guarded([this] { leave(); }, this); });
    layout->addLayout(buttons);
}

void TfrmPrestacaoEntregas::reload()
{
    // Order matters: fillReceipts computes the balance from the m_sums that fillOrders has just
    // refreshed.
    fillOrders();
    fillReceipts();
}

void TfrmPrestacaoEntregas::fillOrders()
{
    m_orders = m_run.orders();
    // The sums come from the same list the grid shows, so the header totals and the rows always
    // match.
    m_sums = CourierSettlement::sums(m_orders);
    m_count->setText(text::leftPad(QString::number(m_sums.orders), 2));
    m_products->setText(fmt::money(m_sums.products));
    m_fees->setText(fmt::money(m_sums.fees));
    m_change->setText(fmt::money(m_sums.change));
    m_subtotal->setText(fmt::money(m_sums.subtotal));
    m_changeFor->setText(fmt::money(m_sums.changeFor));
    m_discount->setText(fmt::money(m_sums.discount));

    // Remembered before the rows are rebuilt, so the cashier stays on about the same order after a
    // reload.
    const int current = m_grid->currentRow();
    m_grid->setRowCount(int(m_orders.size()));
    for (int r = 0; r < int(m_orders.size()); ++r) {
        const RunOrder& o = m_orders[size_t(r)];
        // The app id cell is blank unless appId is positive.
        const QStringList texts = {o.appId > 0 ? QString::number(o.appId) : QString(),
                                   QString::number(o.order),
                                   fmt::money(o.products),
                                   fmt::money(o.fee),
                                   fmt::money(o.total),
                                   fmt::money(o.change),
                                   fmt::money(o.changeFor),
                                   o.district};
        for (int c = 0; c < int(texts.size()); ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c != ColDistrict) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Paid orders stand out, so the cashier sees what is left.
            if (o.billed) {
                item->setBackground(Navy);
                item->setForeground(Qt::white);
            }
            m_grid->setItem(r, c, item);
        }
    }
    // The old row is clamped into the new list: row 5 with only 3 orders left becomes row 2, and
    // no current row (-1) becomes row 0; an empty list gets no current cell.
    if (!m_orders.empty()) m_grid->setCurrentCell(std::clamp(current, 0, int(m_orders.size()) - 1), ColOrder);
}

void TfrmPrestacaoEntregas::fillReceipts()
{
    const std::vector<MethodTotal> perMethod = m_run.receiptsPerMethod();
    // Running total of all methods; with a subtotal of 100.00 and receipts of 40.00 and 25.00,
    // received is 65.00 and the balance shown is 35.00.
    Money received;
    m_receipts->setRowCount(int(perMethod.size()));
    for (int r = 0; r < int(perMethod.size()); ++r) {
        received += perMethod[size_t(r)].value;
        m_receipts->setItem(r, 0, new QTableWidgetItem(perMethod[size_t(r)].method));
        auto* value = new QTableWidgetItem(fmt::money(perMethod[size_t(r)].value));
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_receipts->setItem(r, 1, value);
    }
    m_received->setText(fmt::money(received));
    // Uses m_sums from the last fillOrders, not a fresh read of the orders.
    m_balance->setText(fmt::money(m_sums.subtotal - received));
}

void TfrmPrestacaoEntregas::openSelectedOrder()
{
    const int r = m_grid->currentRow();
    // No current row, or a row past the list read last, does nothing.
    if (r < 0 || r >= int(m_orders.size())) return;
    guarded(
        [&] {
            // As the database holds it: another cashier may have paid it since the list was read.
            const std::optional<RunOrder> order = m_run.order(m_orders[size_t(r)].order);
            // An order no longer found is dropped silently by the reload; a billed one is reported
            // first.
            if (!order || order->billed) {
                if (order) Dialogs::inform(QStringLiteral("Pedido já faturado"));
                reload();
                return;
            }
            // The payment window gets the freshly read order, not the grid's copy.
            TfrmFechamentoCaixaDelivery window(m_db, m_handOver.batch, m_courier, *order, this);
            window.setOnPaid(m_handOver.clearAccountPanel);
            // The window is only shown if begin succeeds; closed and the reload below are checked
            // either way.
            if (window.begin()) window.exec();
            // The caller's order list is refreshed only when the payment window reports it was
            // closed and the hand-over carries that callback.
            if (window.closed() && m_handOver.refreshOrders) m_handOver.refreshOrders();
            // Redraws billed colours, sums and receipts after whatever the payment window did.
            reload();
        },
        this);
}

void TfrmPrestacaoEntregas::printBatchList()
{
    // The list the courier left with, as the run stands now.
    fillOrders();
    // The grid rows are copied field by field into the printable list, in the run's order.
    std::vector<BatchListOrder> list;
    for (const RunOrder& o : m_orders)
        list.push_back({o.order, o.customer, o.address, o.number, o.district, o.city, o.state, o.products,
                        o.fee, o.discount, o.changeFor, o.change, o.total});
    // The session's print width when it is positive, otherwise 48 characters.
    const int width = Session::current().printWidth > 0 ? Session::current().printWidth : 48;
    TfrmImpressao preview(batchListLines(list, m_handOver.batch, width), this);
    preview.exec();
}

void TfrmPrestacaoEntregas::leave()
{
    // Rereads the orders so m_sums is current for fillReceipts on the path that keeps the window
    // open.
    fillOrders();
    const CourierSettlement::Closed closed = m_run.close(Session::current().user.userCode);
    // An unbilled run always gets the warning; without receipts the dialog is still accepted, and
    // any other outcome goes straight to accept.
    if (closed.outcome == CourierSettlement::Closing::Unbilled) {
        Dialogs::warn(QStringLiteral("Existem entregas que não passaram pelo caixa"));
        // Money already taken for the run keeps the cashier here until the rest is paid.
        if (closed.hasReceipts) {
            fillReceipts();
            return;
        }
    }
    accept();
}

bool TfrmPrestacaoEntregas::windowKey(QObject* target, QKeyEvent* event)
{
    const int key = event->key();
    // Escape is consumed even when leave keeps the window open.
    if (key == Qt::Key_Escape) {
        guarded([this] { leave(); }, this);
        return true;
    }
    // Enter opens an order only when the order grid has the key; from any other widget it is left
    // to default handling.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && target == m_grid) {
        openSelectedOrder();
        return true;
    }
    return false;
}

} // namespace vb
