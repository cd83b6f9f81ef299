/*
 * Edits which products one combo step offers, and writes each change to the store at once through
 * m_definitions for step m_step. The section combo narrows the product combo. The chosen product's
 * pizza flag decides whether a size can be picked. insertOffer adds the product, and removeOffer,
 * reached by Delete on the grid, drops the current offer. Both end in reloadOffers, which re-reads
 * the step's offers, refills the grid and the count, and makes a given offer id current, so
 * m_offers always matches the grid row for row.
 */
#include "catalogue/ui/TfrmItensPasso.h"

#include "foundation/core/Dialogs.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

TfrmItensPasso::TfrmItensPasso(Database& db, qint64 step, QWidget* parent)
    : TfrmModelo(parent)
    , m_definitions(db)
    , m_step(step)
{
    setObjectName(QStringLiteral("TfrmItensPasso"));
    setWindowTitle(QStringLiteral("ITENS DO PASSO"));
    clientPanel()->setFixedSize(760, 480);
    auto* outer = new QVBoxLayout(clientPanel());
    outer->setContentsMargins(10, 8, 10, 8);
    outer->addWidget(
        banner(QStringLiteral("ITENS DO PASSO"), QStringLiteral("lblTitulo"), theme::Cash, clientPanel()));

    m_cbSecao = new QComboBox(clientPanel());
    m_cbSecao->setObjectName(QStringLiteral("cbSecao"));
    m_cbProduto = new QComboBox(clientPanel());
    m_cbProduto->setObjectName(QStringLiteral("cbProduto"));
    m_cbProduto->setMinimumContentsLength(28);
    m_cbTamanho = new QComboBox(clientPanel());
    m_cbTamanho->setObjectName(QStringLiteral("cbTamanho"));
    // The size list comes from comboSize::shown(); its selected index is what insertOffer passes
    // to offer.
    m_cbTamanho->addItems(comboSize::shown());
    m_btnInserir = actionButton(QStringLiteral("Inserir"), QStringLiteral("btnInserir"), clientPanel());
    m_btnInserir->setMinimumSize(100, 30);
    auto* line = new QGridLayout;
    line->addWidget(fieldCaption(QString::fromUtf8("SEÇÃO"), m_cbSecao, true), 0, 0);
    line->addWidget(m_cbSecao, 1, 0);
    line->addWidget(fieldCaption(QString::fromUtf8("DESCRIÇÃO"), m_cbProduto, true), 0, 1);
    line->addWidget(m_cbProduto, 1, 1);
    line->addWidget(fieldCaption(QStringLiteral("TAMANHO"), m_cbTamanho, true), 0, 2);
    line->addWidget(m_cbTamanho, 1, 2);
    line->addWidget(m_btnInserir, 1, 3);
    line->setColumnStretch(1, 1);
    outer->addLayout(line);

    m_gridItens = listGrid(QStringLiteral("gridItensPasso"),
                           {QString::fromUtf8("CÓDIGO"), QString::fromUtf8("DESCRIÇÃO")}, clientPanel());
    m_gridItens->setAccessibleName(QStringLiteral("PRODUTOS DO PASSO"));
    m_gridItens->setSelectionMode(QAbstractItemView::SingleSelection);
    m_gridItens->verticalHeader()->setDefaultSectionSize(22);
    setColumnWidths(m_gridItens->horizontalHeader(), {{0, 80}});
    m_gridItens->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    outer->addWidget(m_gridItens, 1);

    m_lblQuantidade =
        valueLabel(QStringLiteral("lblQuantidade"), QStringLiteral("QUANTIDADE"), clientPanel(), 13);
    auto* hint = caption(QString::fromUtf8("Delete num produto: deixa de oferecê-lo."), clientPanel());
    theme::setTextColor(hint, theme::Muted);
    m_btnFechar = actionButton(QStringLiteral("ESC - Fechar"), QStringLiteral("btnFechar"), clientPanel());
    m_btnFechar->setMinimumSize(118, 34);
    auto* bar = new QHBoxLayout;
    bar->addWidget(caption(QStringLiteral("QUANTIDADE"), clientPanel()));
    bar->addWidget(m_lblQuantidade);
    bar->addSpacing(20);
    bar->addWidget(hint);
    bar->addStretch();
    bar->addWidget(m_btnFechar);
    outer->addLayout(bar);

    // activated fires only on a user pick, not on setCurrentIndex, which is why the constructor
    // calls sectionChosen itself below.
    connect(m_cbSecao, &QComboBox::activated, this, [this] { sectionChosen(); });
    // currentIndexChanged also fires on programmatic changes; sectionChosen blocks it while
    // refilling and then calls productChosen once itself.
    connect(m_cbProduto, &QComboBox::currentIndexChanged, this, [this] { productChosen(); });
    connect(m_btnInserir, &QPushButton::clicked, this, &TfrmItensPasso::insertOffer);
    connect(m_btnFechar, &QPushButton::clicked, this, &QDialog::accept);

    guarded([this] { m_sections = m_definitions.sections(); }, this);
    for (const ComboSection& s : m_sections)
        m_cbSecao->addItem(s.name, s.code);
    // If the read failed or found no sections, the index is -1 and sectionChosen falls back to
    // section 0.
    m_cbSecao->setCurrentIndex(m_sections.empty() ? -1 : 0);
    sectionChosen();
    reloadOffers();
}

void TfrmItensPasso::sectionChosen()
{
    // Section 0 is what products() receives when no section is chosen.
    const qint64 section = m_cbSecao->currentIndex() >= 0 ? m_cbSecao->currentData().toLongLong() : 0;
    m_products.clear();
    guarded([&] { m_products = m_definitions.products(section); }, this);
    // Without the block, clear and addItem would call productChosen while m_products and the combo
    // items disagree.
    m_cbProduto->blockSignals(true);
    m_cbProduto->clear();
    for (const ComboProduct& p : m_products)
        m_cbProduto->addItem(p.description, p.codprod);
    m_cbProduto->setCurrentIndex(m_products.empty() ? -1 : 0);
    m_cbProduto->blockSignals(false);
    productChosen();
}

void TfrmItensPasso::productChosen()
{
    const int i = m_cbProduto->currentIndex();
    // The bounds test guards against an index -1 or an index past m_products; only a product
    // flagged pizza enables the size combo.
    const bool pizza = i >= 0 && i < int(m_products.size()) && m_products[i].pizza;
    m_cbTamanho->setEnabled(pizza);
    // A pizza keeps the size already chosen, or takes size 0 when the combo stood at -1; any other
    // product sets -1, which is the index then passed to offer.
    m_cbTamanho->setCurrentIndex(pizza ? qMax(0, m_cbTamanho->currentIndex()) : -1);
}

void TfrmItensPasso::insertOffer()
{
    const int i = m_cbProduto->currentIndex();
    if (i < 0 || i >= int(m_products.size())) {
        Dialogs::warn(QString::fromUtf8("Selecione um produto válido"));
        return;
    }
    const ComboProduct product = m_products[i];
    std::optional<qint64> added;
    std::optional<qint64> existing;
    // The offer and the lookup of an existing offer share one guarded call, so any failure returns
    // before the grid is touched.
    if (!guarded(
            [&] {
                added = m_definitions.offer(m_step, product, m_cbTamanho->currentIndex());
                // An empty result from offer is handled as the product already being offered in
                // this step, so offerOf fetches that offer's id to highlight it.
                if (!added) existing = m_definitions.offerOf(m_step, product.codprod);
            },
            this))
        return;
    if (!added) {
        Dialogs::warn(QString::fromUtf8("Produto já lançado"));
        reloadOffers(existing);
        return;
    }
    reloadOffers(added);
}

void TfrmItensPasso::removeOffer()
{
    const int row = m_gridItens->currentRow();
    if (row < 0 || row >= int(m_offers.size())) return;
    const qint64 id = m_offers[row].id;
    // The grid is re-read whether or not the removal succeeded, so it shows what the store now
    // holds.
    guarded([&] { m_definitions.removeOffer(m_step, id); }, this);
    reloadOffers();
}

void TfrmItensPasso::reloadOffers(std::optional<qint64> current)
{
    // Emptied first, so a failed read shows an empty list instead of stale rows that no longer
    // match m_offers.
    m_offers.clear();
    guarded([this] { m_offers = m_definitions.offers(m_step); }, this);
    m_gridItens->setRowCount(int(m_offers.size()));
    int row = m_offers.empty() ? -1 : 0;
    for (int i = 0; i < int(m_offers.size()); ++i) {
        auto* code = new QTableWidgetItem(QString::number(m_offers[i].codprod));
        code->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_gridItens->setItem(i, 0, code);
        m_gridItens->setItem(i, 1, new QTableWidgetItem(m_offers[i].description));
        if (current && m_offers[i].id == *current) row = i;
    }
    // A row of -1, used for an empty list, leaves no current cell.
    m_gridItens->setCurrentCell(row, 1);
    // The count is zero-padded to two digits: 7 shows as "07", 12 as "12" and 120 as "120".
    m_lblQuantidade->setText(QStringLiteral("%1").arg(m_offers.size(), 2, 10, QLatin1Char('0')));
}

bool TfrmItensPasso::windowKey(QObject* target, QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        m_btnFechar->click();
        return true;
    case Qt::Key_Delete:
        // Delete removes an offer only when it is pressed on the grid; elsewhere it returns false
        // so the key keeps its normal behaviour.
        if (target != m_gridItens) return false;
        removeOffer();
        return true;
    default:
        return false;
    }
}

} // namespace vb
