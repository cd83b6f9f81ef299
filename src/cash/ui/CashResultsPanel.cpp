/*
 * Lays out the captions of the open-cash totals in a grid, each caption above a value label
 * showing "0,00", and keeps the labels in a map keyed by caption. refresh resets every label to
 * zero and then fills them from CashSummary's panel inside guarded. figure reads a label back by
 * its caption.
 */
#include "cash/ui/CashResultsPanel.h"

#include "cash/core/CashSummary.h"
#include "foundation/core/Formats.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace vb {

CashResultsPanel::CashResultsPanel(Database& db, QWidget* parent)
    : QGroupBox(QStringLiteral("RESULTADOS DO CAIXA ABERTO"), parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("gbResultados"));
    auto* grid = new QGridLayout(this);
    // Each caption above its figure: sales by kind of account on top, money by method and the
    // drawer below, the total and the button that computes it at the right. Narrow and short, so
    // the page keeps its room for the list of orders beside the account panel.
    const char* const rows[2][7] = {
        {"MESAS", "BALCÃO", "APLICATIVO", "COMANDAS", "DELIVERY", nullptr, "TOTAL GERAL"},
        {"DINHEIRO", "PIX", "CRÉDITO", "DÉBITO", "ABASTECIMENTO", "SANGRIA", nullptr}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 7; ++column) {
            // Null entries leave a grid cell empty: column 5 of the top row and column 6 of the
            // bottom row, where the button goes.
            if (!rows[row][column]) continue;
            const QString text = QString::fromUtf8(rows[row][column]);
            // Only the grand total gets the larger 13-point figure; the others use 10.
            const bool total = text == QLatin1String("TOTAL GERAL");
            auto* name = caption(text, this, 8);
            // The object name is "lbl" plus the caption without blanks, e.g. "lblTOTALGERAL".
            auto* value = valueLabel(QStringLiteral("lbl") + QString(text).remove(QLatin1Char(' ')), text,
                                     this, total ? 13 : 10);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            value->setText(QStringLiteral("0,00"));
            // Captions go on grid rows 0 and 2 and their figures on rows 1 and 3.
            grid->addWidget(name, row * 2, column);
            grid->addWidget(value, row * 2 + 1, column);
            m_figures[text] = value;
        }
    }
    grid->setVerticalSpacing(1);
    auto* update =
        actionButton(QStringLiteral("Atualizar Resultados"), QStringLiteral("btnAtualizarResultados"), this);
    update->setMinimumHeight(30);
    // The button spans grid rows 2 and 3 of column 6, the cell left free in the second caption
    // row.
    grid->addWidget(update, 2, 6, 2, 1);
    connect(update, &QPushButton::clicked, this, &CashResultsPanel::refresh);
}

QString CashResultsPanel::figure(const QString& caption) const
{
    const auto it = m_figures.find(caption);
    // An unknown caption gives an empty string rather than a figure.
    return it == m_figures.end() ? QString() : it->second->text();
}

void CashResultsPanel::refresh()
{
    for (auto& [name, label] : m_figures)
        label->setText(QStringLiteral("0,00"));
    guarded([this] { show(CashSummary(m_db).panel()); }, this);
}

void CashResultsPanel::show(const CashPanel& p)
{
    const std::pair<const char*, Money> values[] = {{"MESAS", p.tables},
                                                    {"BALCÃO", p.counter},
                                                    {"APLICATIVO", p.app},
                                                    {"COMANDAS", p.comandas},
                                                    {"DELIVERY", p.delivery},
                                                    {"DINHEIRO", p.cash},
                                                    {"PIX", p.pix},
                                                    {"CRÉDITO", p.credit},
                                                    {"DÉBITO", p.debit},
                                                    {"ABASTECIMENTO", p.supplies},
                                                    {"SANGRIA", p.withdrawals},
                                                    {"TOTAL GERAL", p.total}};
    // Each name here is one of the captions the constructor put in the map, so every label gets
    // its figure.
    for (const auto& [name, value] : values)
        m_figures[QString::fromUtf8(name)]->setText(fmt::money(value));
}

} // namespace vb
