/*
 * Shows a period's orders in a group box: two date fields, a refresh button and a filter check box
 * sit above a five-column grid, with the period's total below. Any change to either date, a click
 * on the check box or the button, and every time the box is shown all call refresh. refresh reads
 * the orders from CashSummary, rewrites the grid and sums the net amounts, all inside guarded with
 * the box as its widget.
 */
#include "cash/ui/PeriodOrdersBox.h"

#include "cash/core/CashSummary.h"
#include "foundation/core/Formats.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

PeriodOrdersBox::PeriodOrdersBox(Database& db, QWidget* parent)
    : QGroupBox(QStringLiteral("COMANDAS DO PERÍODO"), parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("gbComandasPeriodo"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    // Both dates start on today, so the first listing is the current day. They are set before the
    // signals are connected, so building the box runs no query; the first read comes from
    // showEvent.
    const QDate today = QDate::currentDate();
    m_from = dateField(QStringLiteral("dtPeriodo1"), this);
    m_from->setAccessibleName(QStringLiteral("Comandas do período desde"));
    m_from->setDate(today);
    m_to = dateField(QStringLiteral("dtPeriodo2"), this);
    m_to->setAccessibleName(QStringLiteral("Comandas do período até"));
    m_to->setDate(today);
    auto* update = actionButton(QStringLiteral("Atualizar"), QStringLiteral("btnAtualizarPeriodo"), this);
    m_onlyOpen = new QCheckBox(QStringLiteral("SOMENTE PEDIDOS DO CAIXA"), this);
    m_onlyOpen->setObjectName(QStringLiteral("ckSomenteCaixa"));
    top->addWidget(m_from);
    top->addWidget(m_to);
    top->addWidget(update);
    top->addWidget(m_onlyOpen);
    top->addStretch();
    layout->addLayout(top);
    m_grid = listGrid(QStringLiteral("gridComandasPeriodo"),
                      {QStringLiteral("DATA"), QStringLiteral("TIPO"), QStringLiteral("MESA"),
                       QStringLiteral("VALOR"), QStringLiteral("PEDIDO")},
                      this);
    m_grid->setAccessibleName(QStringLiteral("Comandas do período"));
    setColumnWidths(m_grid->horizontalHeader(), {{0, 100}, {1, 110}, {2, 70}, {3, 110}, {4, 90}});
    layout->addWidget(m_grid);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(caption(QStringLiteral("TOTAL DO PERÍODO:"), this));
    m_total = valueLabel(QStringLiteral("lblTotalPeriodo"), QStringLiteral("Total do período"), this);
    // Placeholder until the first refresh writes the real total.
    m_total->setText(QStringLiteral("0,00"));
    bottom->addWidget(m_total);
    layout->addLayout(bottom);

    connect(m_from, &QDateEdit::dateChanged, this, &PeriodOrdersBox::refresh);
    connect(m_to, &QDateEdit::dateChanged, this, &PeriodOrdersBox::refresh);
    // clicked fires only on the cashier's click, not when the check state is set from code, so
    // only a user toggle rereads the grid.
    connect(m_onlyOpen, &QCheckBox::clicked, this, &PeriodOrdersBox::refresh);
    connect(update, &QPushButton::clicked, this, &PeriodOrdersBox::refresh);
}

void PeriodOrdersBox::showEvent(QShowEvent* event)
{
    QGroupBox::showEvent(event);
    // The base event runs first, then the grid is reread, so the box is current each time it comes
    // to the front.
    refresh();
}

void PeriodOrdersBox::refresh()
{
    guarded(
        [this] {
            const auto orders =
                CashSummary(m_db).periodOrders(m_from->date(), m_to->date(), m_onlyOpen->isChecked());
            // The grid is cut or grown to exactly one row per order, and every cell of every row
            // is replaced below, so rows from an earlier, longer period leave nothing behind.
            m_grid->setRowCount(int(orders.size()));
            Money total;
            // Numeric columns (table, value, order) are right-aligned; text columns keep the
            // default alignment.
            const auto cell = [this](int row, int column, const QString& text, bool right = false) {
                auto* item = new QTableWidgetItem(text);
                if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                m_grid->setItem(row, column, item);
            };
            for (int i = 0; i < int(orders.size()); ++i) {
                const PeriodOrder& o = orders[size_t(i)];
                cell(i, 0, fmt::date(o.date));
                cell(i, 1, o.type);
                cell(i, 2, QString::number(o.table), true);
                cell(i, 3, fmt::money(o.net), true);
                cell(i, 4, QString::number(o.order), true);
                // The total is the sum of each listed order's net value: orders of 10,00 and 5,50
                // give 15,50, and an empty period leaves it at Money().
                total += o.net;
            }
            m_total->setText(fmt::money(total));
        },
        this);
}

} // namespace vb
