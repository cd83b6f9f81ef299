/*
 * Lays out the consumption window of TfrmEncerramento and wires its controls to the class's other
 * methods. Each build method appends one block to the vertical layout it receives, so the order of
 * the calls sets the blocks from top to bottom. The blocks are the header, the product entry, the
 * consumption grid, the payment box with its summary, and the button row. The widgets created here
 * are kept in members that the rest of the class reads and fills, so the other methods can use
 * them only after the matching build method has run. Button clicks run inside guarded; a new
 * payment method, typing in the quantity and finishing the amount paid call straight into the
 * class.
 */
#include "cash/ui/TfrmEncerramento.h"

#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

void TfrmEncerramento::buildHeader(QVBoxLayout* layout)
{
    // Every widget here is parented to the client panel, which owns it from then on.
    QWidget* p = clientPanel();
    m_title = banner(QStringLiteral("CONSUMO DA COMANDA"), QStringLiteral("lbTitulo"), theme::Cash, p);
    layout->addWidget(m_title);
    auto* row = new QHBoxLayout;
    m_number = valueLabel(QStringLiteral("lblMesa"), QStringLiteral("Número da comanda"), p, 14);
    m_order = valueLabel(QStringLiteral("lblPedido"), QStringLiteral("Número do pedido"), p, 14);
    // The captions are made here and not kept, because only the two values change later.
    row->addWidget(caption(QStringLiteral("Mesa:"), p, 12));
    row->addWidget(m_number);
    row->addSpacing(30);
    row->addWidget(caption(QStringLiteral("Pedido:"), p, 12));
    row->addWidget(m_order);
    row->addStretch(1);
    layout->addLayout(row);
}

void TfrmEncerramento::buildEntry(QVBoxLayout* layout)
{
    auto* box = new QGroupBox(QStringLiteral("PRODUTO"), clientPanel());
    auto* g = new QGridLayout(box);
    m_code = textField(QStringLiteral("ed_produto_codigo"), box, 20);
    m_name = valueField(QStringLiteral("ed_produto_nome"), box, QStringLiteral("Produto"));
    m_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_quantity = entryField(QStringLiteral("ed_qtde"), box);
    m_unitPrice = valueField(QStringLiteral("ed_unitario"), box);
    m_total = valueField(QStringLiteral("ed_total"), box);
    m_save = actionButton(QStringLiteral("   Gravar"), QStringLiteral("bt_gravar_consumo"), box);
    // Pairs each field with its caption for the loop below: caption in row 0 and field in row 1 of
    // the same column, from column 0 (Código) to column 4 (TOTAL).
    const std::pair<const char*, QLineEdit*> fields[] = {{"Código", m_code},
                                                         {"Descrição", m_name},
                                                         {"QUANTIDADE", m_quantity},
                                                         {"Unitário", m_unitPrice},
                                                         {"TOTAL", m_total}};
    // After the loop c is 5, the column just right of TOTAL, where the save button goes on the
    // field row.
    int c = 0;
    for (const auto& [text, field] : fields) {
        g->addWidget(fieldCaption(QString::fromUtf8(text), field), 0, c);
        g->addWidget(field, 1, c++);
    }
    // The description takes what the figures leave.
    for (QLineEdit* narrow : {m_code, m_quantity, m_unitPrice, m_total})
        narrow->setMaximumWidth(120);
    // Column 1 holds the description, the second entry of the array, and only it stretches.
    g->setColumnStretch(1, 1);
    g->addWidget(m_save, 1, c);
    layout->addWidget(box);
    connect(m_save, &QPushButton::clicked, this, [this] { guarded([this] { saveLine(); }); });
    // textEdited fires only when the cashier types, not on setText, so filling the quantity from
    // code does not rerun updateTotal.
    connect(m_quantity, &QLineEdit::textEdited, this, [this] { updateTotal(); });
}

void TfrmEncerramento::buildGrid(QVBoxLayout* layout)
{
    m_grid = listGrid(QStringLiteral("grid_consumo"),
                      {QStringLiteral("X"), QStringLiteral("Código"), QStringLiteral("Produto"),
                       QStringLiteral("Qtde"), QStringLiteral("Preço"), QStringLiteral("Total")},
                      clientPanel());
    // Column 2 holds the product name and takes the width that the fixed columns 0, 1, 3, 4 and 5
    // leave.
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    setColumnWidths(m_grid->horizontalHeader(), {{0, 30}, {1, 90}, {3, 80}, {4, 100}, {5, 100}});
    // Stretch factor 1 gives the grid the window's spare height, while the other blocks keep their
    // natural size.
    layout->addWidget(m_grid, 1);
}

void TfrmEncerramento::buildPayment(QVBoxLayout* layout)
{
    QWidget* p = clientPanel();
    auto* row = new QHBoxLayout;
    auto* pay = new QGroupBox(QStringLiteral("Pagamento"), p);
    auto* g = new QGridLayout(pay);
    m_methodCode = valueField(QStringLiteral("edtCodMoeda"), pay, QStringLiteral("Cód. Moeda"));
    m_method = new QComboBox(pay);
    m_method->setObjectName(QStringLiteral("cbMoeda"));
    m_method->setAccessibleName(QStringLiteral("Moeda"));
    m_method->setMinimumWidth(200);
    m_toPayField = valueField(QStringLiteral("Edit1"), pay);
    m_amount = valueField(QStringLiteral("edtVlParcelado"), pay);
    m_paid = entryField(QStringLiteral("Edit2"), pay);
    // The amount paid starts empty so that the cashier types it.
    m_paid->setText(QString());
    m_change = valueField(QStringLiteral("Edit3"), pay);
    theme::setBold(m_toPayField, 13);
    theme::setBold(m_paid, 13);
    // Row 0 holds the two method captions and row 1 the code and the combo. The loop then places
    // the four amounts in rows 2 to 5, each with its caption in column 0 and its field in column
    // 1.
    g->addWidget(fieldCaption(QStringLiteral("Cód. Moeda"), m_methodCode), 0, 0);
    g->addWidget(m_methodCode, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Moeda"), pay), 0, 1);
    g->addWidget(m_method, 1, 1);
    const std::pair<const char*, QLineEdit*> fields[] = {{"Valor a Pagar", m_toPayField},
                                                         {"Valor a Baixar", m_amount},
                                                         {"Valor Pago", m_paid},
                                                         {"Troco", m_change}};
    int r = 2;
    for (const auto& [text, field] : fields) {
        g->addWidget(fieldCaption(QString::fromUtf8(text), field), r, 0);
        g->addWidget(field, r++, 1);
    }
    // The payment box and the summary share the row in a 3 to 2 ratio.
    row->addWidget(pay, 3);

    auto* summary = new QGroupBox(QStringLiteral("Resumo"), p);
    auto* s = new QGridLayout(summary);
    m_summaryPaid = valueField(QStringLiteral("edtResumoPago"), summary);
    m_summaryTotal = valueField(QStringLiteral("edtResumoTotal"), summary);
    m_summaryChange = valueField(QStringLiteral("RzNumericEdit2"), summary);
    theme::setBold(m_summaryChange, 16);
    const std::pair<const char*, QLineEdit*> lines[] = {
        {"Valor Pago", m_summaryPaid}, {"Total", m_summaryTotal}, {"Troco", m_summaryChange}};
    r = 0;
    for (const auto& [text, field] : lines) {
        s->addWidget(fieldCaption(QString::fromUtf8(text), field, true), r, 0);
        s->addWidget(field, r++, 1);
    }
    row->addWidget(summary, 2);
    layout->addLayout(row);

    connect(m_method, &QComboBox::currentIndexChanged, this, [this] { methodChosen(); });
    // editingFinished fires on Enter or when the field loses focus, so the change is computed once
    // per entry and not on every keystroke.
    connect(m_paid, &QLineEdit::editingFinished, this, [this] { computeChange(); });
}

void TfrmEncerramento::buildButtons(QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    auto* cancel =
        actionButton(QStringLiteral("F4 - Cancelar Item"), QStringLiteral("btnCancelarItem"), clientPanel());
    auto* close = actionButton(QStringLiteral("ESC - Fechar"), QStringLiteral("btnFechar"), clientPanel());
    row->addWidget(cancel);
    row->addStretch(1);
    row->addWidget(close);
    layout->addLayout(row);
    // Both buttons run their action inside guarded, like the save button.
    connect(cancel, &QPushButton::clicked, this, [this] { guarded([this] { cancelChecked(); }); });
    connect(close, &QPushButton::clicked, this, [this] { guarded([this] { closeWindow(); }); });
}

} // namespace vb
