/*
 * Shows one combo step's description and quantity above a grid of the products offered for it, and
 * returns the product picked. choose runs the dialog modally and returns m_chosen, which only
 * takeCurrent sets, on Enter or a double click; Esc clears it and rejects. Grid rows index
 * m_offered directly, so the grid must stay in the order of the offered list.
 */
#include "service/ui/TfrmPassosCombo.h"

#include "foundation/core/Formats.h"
#include "foundation/ui/Controls.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

TfrmPassosCombo::TfrmPassosCombo(const ComboSale::Item& step, std::vector<ComboSale::Item> offered,
                                 QWidget* parent)
    : TfrmModelo(parent)
    , m_offered(std::move(offered))
{
    setObjectName(QStringLiteral("frmPassosCombo"));
    setWindowTitle(QStringLiteral("PASSOS DO COMBO"));
    auto* l = new QVBoxLayout(clientPanel());

    auto* head = new QGridLayout;
    head->addWidget(caption(QStringLiteral("DESCRIÇÃO"), clientPanel()), 0, 0);
    head->addWidget(caption(QStringLiteral("QUANTIDADE"), clientPanel()), 0, 1);
    auto* description =
        valueLabel(QStringLiteral("lblDescricao"), QStringLiteral("DESCRIÇÃO"), clientPanel());
    description->setText(step.description);
    auto* quantity = valueLabel(QStringLiteral("lblQuantidade"), QStringLiteral("QUANTIDADE"), clientPanel());
    quantity->setText(fmt::decimal(step.quantity));
    head->addWidget(description, 1, 0);
    head->addWidget(quantity, 1, 1);
    head->setColumnStretch(0, 1);
    l->addLayout(head);

    l->addWidget(banner(QStringLiteral("ITENS DO COMBO"), QStringLiteral("pnlItens"),
                        QColor(0x1f, 0x4e, 0x79), clientPanel()));
    m_grid = listGrid(QStringLiteral("DBGrid1"), {QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO")},
                      clientPanel());
    m_grid->setRowCount(int(m_offered.size()));
    for (int i = 0; i < int(m_offered.size()); ++i) {
        m_grid->setItem(i, 0, new QTableWidgetItem(QString::number(m_offered[size_t(i)].codprod)));
        m_grid->setItem(i, 1, new QTableWidgetItem(m_offered[size_t(i)].description));
    }
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Preselecting the first row lets Enter pick it without a click. An empty list leaves no valid
    // current row, so takeCurrent then does nothing.
    if (!m_offered.empty()) m_grid->selectRow(0);
    l->addWidget(m_grid, 1);
    l->addWidget(new QLabel(QStringLiteral("Enter ou duplo clique escolhe o produto; Esc desiste do combo."),
                            clientPanel()));
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { takeCurrent(); });
    setMinimumSize(560, 420);
    m_grid->setFocus();
}

std::optional<ComboSale::Item> TfrmPassosCombo::choose()
{
    // The result of exec is ignored. Closing the window any other way leaves m_chosen empty, which
    // the caller reads as the step being given up.
    exec();
    return m_chosen;
}

void TfrmPassosCombo::takeCurrent()
{
    const int row = m_grid->currentRow();
    // currentRow is -1 when nothing is current, so this check also covers an empty grid.
    if (row < 0 || row >= int(m_offered.size())) return;
    m_chosen = m_offered[size_t(row)];
    accept();
}

bool TfrmPassosCombo::windowKey(QObject*, QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        takeCurrent();
        return true;
    case Qt::Key_Escape:
        m_chosen.reset();
        reject();
        return true;
    default:
        return false;
    }
}

} // namespace vb
