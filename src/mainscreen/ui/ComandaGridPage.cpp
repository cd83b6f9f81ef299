/*
 * Builds the comanda page: a strip with two buttons whose clicks are passed on as signals, and
 * below it a read-only, single-selection grid of GridRows by GridColumns cells that stretch to
 * fill the page. apply empties the grid and then fills it from a MapSnapshot, storing each
 * comanda's number in its item's user data. The grid's cellClicked is forwarded as is, and
 * comandaAt reads the number back for that cell, so a receiver can tell which comanda was clicked.
 */
#include "mainscreen/ui/ComandaGridPage.h"

#include "foundation/ui/Controls.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

ComandaGridPage::ComandaGridPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tsComandas"));
    auto* l = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* manual = actionButton(QStringLiteral("F5 - Comandas Manuais"), QStringLiteral("bt_comanda"), this);
    connect(manual, &QPushButton::clicked, this, &ComandaGridPage::promptRequested);
    top->addWidget(manual);
    auto* join = actionButton(QStringLiteral("Unir Comandas"), QStringLiteral("bt_transf"), this);
    connect(join, &QPushButton::clicked, this, &ComandaGridPage::joinRequested);
    top->addWidget(join);
    top->addStretch();
    l->addLayout(top);
    m_grid = new QTableWidget(MapSnapshot::GridRows, MapSnapshot::GridColumns, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setAccessibleName(QStringLiteral("Comandas abertas"));
    theme::setBold(m_grid, 10);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_grid, &QTableWidget::cellClicked, this, &ComandaGridPage::cellClicked);
    l->addWidget(m_grid, 1);
}

void ComandaGridPage::clear()
{
    // clearContents deletes the items but keeps the rows; setRowCount puts the grid back to
    // GridRows rows should its count have changed.
    m_grid->clearContents();
    m_grid->setRowCount(MapSnapshot::GridRows);
}

void ComandaGridPage::apply(const MapSnapshot& map)
{
    // Starting from an empty grid keeps cells of comandas that are no longer open from staying on
    // screen.
    clear();
    for (int i = 0; i < int(map.comandas.size()); ++i) {
        const ComandaCell& cell = map.comandas[i];
        auto* item = new QTableWidgetItem(cell.text);
        item->setTextAlignment(Qt::AlignCenter);
        if (cell.late) item->setBackground(QColor(Qt::yellow));
        item->setToolTip(cell.hint);
        item->setData(Qt::UserRole, cell.number);
        // The cells fill row by row in the snapshot's order: with 5 columns, index 7 lands on row
        // 1, column 2.
        m_grid->setItem(i / MapSnapshot::GridColumns, i % MapSnapshot::GridColumns, item);
    }
}

std::optional<qint64> ComandaGridPage::comandaAt(int row, int column) const
{
    const QTableWidgetItem* item = m_grid->item(row, column);
    // An empty cell reads as 0, which is not a comanda number, so both it and an item without a
    // positive number give none.
    const qint64 number = item ? item->data(Qt::UserRole).toLongLong() : 0;
    if (number <= 0) return std::nullopt;
    return number;
}

} // namespace vb
