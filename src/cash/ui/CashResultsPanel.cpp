#include "cash/ui/CashResultsPanel.h"

#include "cash/core/CashSummary.h"
#include "foundation/core/Formats.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace vb {

namespace {

const char* const captions[] = {"MESAS", "BALCÃO",  "APLICATIVO", "COMANDAS",      "DELIVERY", "DINHEIRO",
                                "PIX",   "CRÉDITO", "DÉBITO",     "ABASTECIMENTO", "SANGRIA",  "TOTAL GERAL"};

} // namespace

CashResultsPanel::CashResultsPanel(Database& db, QWidget* parent)
    : QGroupBox(QStringLiteral("RESULTADOS DO CAIXA ABERTO"), parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("gbResultados"));
    auto* grid = new QGridLayout(this);
    int i = 0;
    for (const char* c : captions) {
        const QString text = QString::fromUtf8(c);
        // Sales by kind of account in the first column, money by method in the second, the
        // drawer and the total in the third.
        const int column = i < 5 ? 0 : i < 9 ? 1 : 2;
        const int row = i < 5 ? i : i < 9 ? i - 5 : i - 9;
        auto* name = caption(text, this);
        auto* value = valueLabel(QStringLiteral("lbl") + QString(text).remove(QLatin1Char(' ')), text, this,
                                 text == QLatin1String("TOTAL GERAL") ? 14 : 11);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(110);
        value->setText(QStringLiteral("0,00"));
        grid->addWidget(name, row, column * 2);
        grid->addWidget(value, row, column * 2 + 1);
        m_figures[text] = value;
        ++i;
    }
    auto* update =
        actionButton(QStringLiteral("Atualizar Resultados"), QStringLiteral("btnAtualizarResultados"), this);
    update->setMinimumHeight(34);
    grid->addWidget(update, 4, 4, 1, 2);
    connect(update, &QPushButton::clicked, this, &CashResultsPanel::refresh);
}

QString CashResultsPanel::figure(const QString& caption) const
{
    const auto it = m_figures.find(caption);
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
    for (const auto& [name, value] : values)
        m_figures[QString::fromUtf8(name)]->setText(fmt::money(value));
}

} // namespace vb
