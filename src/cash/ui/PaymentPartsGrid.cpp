/*
 * Builds and fills the grid of a settlement's payment parts and the grid of totals per method, and
 * collects the keys of parts ticked for cancellation. The parts grid has a check column, method,
 * instalments, value and a hidden key column. paymentPartsToCancel reads the hidden keys back from
 * the ticked rows after the user confirms. Both fill functions replace every row.
 */
#include "cash/ui/PaymentPartsGrid.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/ui/Controls.h"

#include <QHeaderView>
#include <QTableWidget>

namespace vb {

namespace {

// Creating, filling and reading the parts grid all index columns through this order; the key
// column is last.
enum PartColumn { ColCheck = 0, ColMethod = 1, ColInstalment = 2, ColValue = 3, ColKey = 4 };

// Amounts are formatted as money and right-aligned.
QTableWidgetItem* amountItem(Money value)
{
    auto* item = new QTableWidgetItem(fmt::money(value));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

QTableWidget* paymentPartsGrid(QWidget* parent)
{
    QTableWidget* grid = listGrid(QStringLiteral("gridParcelas"),
                                  {QStringLiteral("X"), QStringLiteral("Forma de Pagamento"),
                                   QStringLiteral("Parcelas"), QStringLiteral("Total"), QString()},
                                  parent);
    // The key column is hidden from view but holds each part's key so it can be read back.
    grid->setColumnHidden(ColKey, true);
    grid->horizontalHeader()->setSectionResizeMode(ColMethod, QHeaderView::Stretch);
    setColumnWidths(grid->horizontalHeader(), {{ColCheck, 34}, {ColInstalment, 70}, {ColValue, 100}});
    // A touch on the row ticks it, as the check box alone is small for a finger.
    QObject::connect(grid, &QTableWidget::cellClicked, grid, [grid](int r, int column) {
        // A click on the check column is left alone because the checkable item toggles itself
        // there; toggling it here too would undo the click.
        if (column == ColCheck) return;
        if (QTableWidgetItem* check = grid->item(r, ColCheck))
            check->setCheckState(check->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    return grid;
}

void fillPaymentParts(QTableWidget* grid, const std::vector<SettlementPart>& parts)
{
    // The rows are cleared first so that a refill replaces the old parts instead of appending to
    // them.
    grid->setRowCount(0);
    for (const SettlementPart& part : parts) {
        const int r = grid->rowCount();
        grid->insertRow(r);
        auto* check = new QTableWidgetItem;
        // The check item is only enabled and checkable: it cannot be edited or selected.
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        check->setCheckState(Qt::Unchecked);
        grid->setItem(r, ColCheck, check);
        grid->setItem(r, ColMethod, new QTableWidgetItem(part.method));
        auto* instalment = new QTableWidgetItem(QString::number(part.instalment));
        instalment->setTextAlignment(Qt::AlignCenter);
        grid->setItem(r, ColInstalment, instalment);
        grid->setItem(r, ColValue, amountItem(part.value));
        // The key is stored as decimal text and read back with toLongLong when cancelling.
        grid->setItem(r, ColKey, new QTableWidgetItem(QString::number(part.key)));
    }
}

QTableWidget* partsPerMethodGrid(QWidget* parent)
{
    QTableWidget* grid = listGrid(QStringLiteral("gridFormas"),
                                  {QStringLiteral("FORMA PAGAMENTO"), QStringLiteral("VALOR")}, parent);
    // Totals, not records: a click marks a single cell.
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    return grid;
}

void fillPartsPerMethod(QTableWidget* grid, const std::vector<MethodTotal>& perMethod)
{
    // Setting the row count to the list size drops any rows left from an earlier fill.
    grid->setRowCount(int(perMethod.size()));
    for (int r = 0; r < int(perMethod.size()); ++r) {
        grid->setItem(r, 0, new QTableWidgetItem(perMethod[size_t(r)].method));
        grid->setItem(r, 1, amountItem(perMethod[size_t(r)].value));
    }
}

void checkAllPaymentParts(QTableWidget* grid, bool checked)
{
    // Every row is expected to have the check item that fillPaymentParts creates.
    for (int r = 0; r < grid->rowCount(); ++r)
        grid->item(r, ColCheck)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

std::vector<qint64> paymentPartsToCancel(QTableWidget* grid)
{
    std::vector<qint64> keys;
    // An empty grid returns no keys without asking anything.
    if (grid->rowCount() == 0) return keys;
    // Any answer but Yes returns the empty list, so nothing is cancelled.
    if (Dialogs::instance().message(QStringLiteral("Confirma o cancelamento do(s) item(s) selecionado(s)?"),
                                    QStringLiteral("Atenção"), Dialogs::Icon::Question,
                                    Dialogs::Yes | Dialogs::No | Dialogs::NoPreselected) != Dialogs::Yes)
        return keys;
    // Keys are collected in row order, one for each ticked row.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, ColCheck)->checkState() == Qt::Checked)
            keys.push_back(grid->item(r, ColKey)->text().toLongLong());
    return keys;
}

} // namespace vb
