/*
 * Shows the extras of one consumption line, or of a whole pizza, and lets the person add or cancel
 * them. The Complements object built from the hand-over does the database work. The window keeps
 * the offered list it was given and a copy of the chosen ones in m_chosen, which reload refreshes
 * from the database after each add or withdrawal and before closing. Most actions run inside
 * guarded, so a database failure is reported while the window stays open. Closing goes through
 * closeWindow, which sets m_closing before accept so that closeEvent lets it through.
 */
#include "service/ui/TfrmComplemento.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

TfrmComplemento::TfrmComplemento(Database& db, const ComplementHandOver& handOver,
                                 std::vector<Complements::Offered> offered, QWidget* parent)
    : TfrmModelo(parent)
    , m_complements(db, handOver.account, handOver.lineKey, handOver.pizzaGroup)
    , m_offered(std::move(offered))
    , m_isPizza(handOver.pizzaGroup > 0)
{
    setObjectName(QStringLiteral("frmComplemento"));
    setWindowTitle(QStringLiteral("COMPLEMENTOS"));
    // build creates every widget the steps below fill, so it must come first.
    build(handOver);

    m_account->setText(handOver.account.label());
    if (m_isPizza) {
        // The extras are the whole pizza's, whichever flavour they were opened from.
        m_code->setText(QStringLiteral(" "));
        m_product->setText(QStringLiteral("PIZZA ") + handOver.pizzaSize);
        // If this read fails, the flavours memo stays empty and the window still opens.
        guarded([this] { m_flavours->setPlainText(m_complements.flavours().join(QLatin1Char('\n'))); });
    } else {
        m_code->setText(handOver.code);
        m_product->setText(handOver.product.trimmed());
    }

    // Offered rows follow m_offered by index; addChosen relies on this to map the current row back
    // to its code.
    m_offeredGrid->setRowCount(int(m_offered.size()));
    for (int r = 0; r < int(m_offered.size()); ++r) {
        const Complements::Offered& o = m_offered[size_t(r)];
        m_offeredGrid->setItem(r, 0, new QTableWidgetItem(QString::number(o.code)));
        m_offeredGrid->setItem(r, 1, new QTableWidgetItem(o.name));
        auto* value = new QTableWidgetItem(fmt::money(o.value));
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_offeredGrid->setItem(r, 2, value);
    }
    // Column 1 is chosen because column 0 is hidden.
    if (!m_offered.empty()) m_offeredGrid->setCurrentCell(0, 1);
    // If the first read fails, the chosen grid stays empty, but adding and closing still work.
    guarded([this] { reload(); });
    // Focus starts on the offered grid, so Enter adds the current row straight away.
    m_offeredGrid->setFocus();
}

// Lays out the header labels, the pizza flavours memo, the offered and chosen grids side by side
// with the total, and the row of buttons, and wires the clicks to the actions.
void TfrmComplemento::build(const ComplementHandOver& handOver)
{
    QWidget* p = clientPanel();
    auto* l = new QVBoxLayout(p);
    l->setSpacing(6);
    l->addWidget(banner(QStringLiteral("COMPLEMENTOS"), QStringLiteral("lblTitulo"), theme::Brand, p));

    auto* header = new QGridLayout;
    m_account = valueLabel(QStringLiteral("lb_mesa"), QStringLiteral("Mesa ou comanda"), p, 14);
    m_code = valueLabel(QStringLiteral("lblCodigo"), QStringLiteral("Código do produto"), p, 12);
    m_product = valueLabel(QStringLiteral("lblDescricao"), QStringLiteral("Produto"), p, 12);
    m_product->setWordWrap(true);
    header->addWidget(caption(QStringLiteral("MESA/COMANDA"), p), 0, 0);
    header->addWidget(caption(QStringLiteral("CÓDIGO"), p), 0, 1);
    header->addWidget(caption(QStringLiteral("PRODUTO"), p), 0, 2);
    header->addWidget(m_account, 1, 0);
    header->addWidget(m_code, 1, 1);
    header->addWidget(m_product, 1, 2);
    header->setColumnStretch(2, 1);
    header->setColumnMinimumWidth(0, 130);
    header->setColumnMinimumWidth(1, 90);
    l->addLayout(header);

    // What the line is, for whoever reads the window's values; never shown.
    for (const auto& [name, value] :
         {std::pair{QStringLiteral("lblMesa"), QString::number(handOver.account.number)},
          std::pair{QStringLiteral("lblControle"), QString::number(handOver.lineKey)},
          std::pair{QStringLiteral("lblPizza"), QString::number(m_isPizza ? handOver.pizzaGroup : 0)}}) {
        auto* hidden = new QLabel(value, p);
        hidden->setObjectName(name);
        hidden->hide();
    }

    // A pizza's flavours, so the person sees which pizza the extras go on.
    auto* flavoursCaption = caption(QStringLiteral("SABORES:"), p);
    m_flavours = new QPlainTextEdit(p);
    m_flavours->setObjectName(QStringLiteral("Memo1"));
    m_flavours->setReadOnly(true);
    m_flavours->setFocusPolicy(Qt::NoFocus);
    m_flavours->setFixedHeight(78);
    l->addWidget(flavoursCaption);
    l->addWidget(m_flavours);
    // For an ordinary line both are hidden, and the lists take their space.
    flavoursCaption->setVisible(m_isPizza);
    m_flavours->setVisible(m_isPizza);

    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(caption(QStringLiteral("Complementos da seção"), p));
    m_offeredGrid =
        listGrid(QStringLiteral("DBGrid1"),
                 {QStringLiteral("CodCompl"), QStringLiteral("Complemento"), QStringLiteral("Valor")}, p);
    m_offeredGrid->setColumnHidden(0, true);
    m_offeredGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_offeredGrid->setToolTip(QStringLiteral("Dê um duplo clique para inserir"));
    m_offeredGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_offeredGrid->horizontalHeader()->resizeSection(2, 80);
    m_offeredGrid->setMinimumSize(300, 240);
    left->addWidget(m_offeredGrid, 1);
    m_add = new QPushButton(QStringLiteral("       Adicionar"), p);
    m_add->setObjectName(QStringLiteral("btnPedido"));
    // Not an auto default button, so Enter does not press Adicionar; windowKey decides what Enter
    // does.
    m_add->setAutoDefault(false);
    m_add->setMinimumHeight(40);
    theme::setBold(m_add, 11);
    left->addWidget(m_add);
    lists->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(caption(QStringLiteral("Complementos lançados"), p));
    m_chosenGrid = listGrid(QStringLiteral("grid_consumo"),
                            {QStringLiteral("cod_lancamento"), QStringLiteral("X"),
                             QStringLiteral("Complemento"), QStringLiteral("Preço")},
                            p);
    // The hidden key column is what withdrawChecked reads to know which rows to cancel.
    m_chosenGrid->setColumnHidden(ColKey, true);
    m_chosenGrid->horizontalHeader()->resizeSection(ColX, 28);
    m_chosenGrid->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::Stretch);
    m_chosenGrid->horizontalHeader()->resizeSection(ColValue, 80);
    m_chosenGrid->setMinimumSize(300, 240);
    // A click anywhere on a row marks it, as its check box does.
    connect(m_chosenGrid, &QTableWidget::cellClicked, this, [this](int r, int column) {
        // A click on the check cell itself is left to the check box; toggling here as well would
        // undo the click.
        if (column == ColX) return;
        if (QTableWidgetItem* check = m_chosenGrid->item(r, ColX))
            check->setCheckState(check->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    right->addWidget(m_chosenGrid, 1);
    auto* totalRow = new QHBoxLayout;
    totalRow->addStretch();
    totalRow->addWidget(caption(QStringLiteral("VALOR TOTAL"), p, 12));
    m_total = valueLabel(QStringLiteral("lblValor"), QStringLiteral("Valor total dos complementos"), p, 14);
    m_total->setMinimumWidth(110);
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totalRow->addWidget(m_total);
    right->addLayout(totalRow);
    lists->addLayout(right, 1);
    l->addLayout(lists, 1);

    auto* buttons = new QHBoxLayout;
    auto make = [this, p, buttons](const QString& text, const QString& name, auto action) {
        QPushButton* b = actionButton(text, name, p);
        b->setMinimumHeight(40);
        // Each button's action runs inside guarded, with the window passed in.
        connect(b, &QPushButton::clicked, this,
                [this, action] { guarded([this, action] { action(this); }); });
        buttons->addWidget(b);
        return b;
    };
    make(QStringLiteral("F2 - Marcar Todos"), QStringLiteral("btnMarcar"),
         [](TfrmComplemento* w) { w->checkAll(true); });
    make(QStringLiteral("F3 - Desmarcar Todos"), QStringLiteral("btnDesmarcar"),
         [](TfrmComplemento* w) { w->checkAll(false); });
    make(QStringLiteral("F4 - Cancelar Item"), QStringLiteral("btnCancelarItem"),
         [](TfrmComplemento* w) { w->withdrawChecked(); });
    make(QStringLiteral("ESC - Fechar"), QStringLiteral("btnFechar"),
         [](TfrmComplemento* w) { w->closeWindow(); });
    l->addLayout(buttons);

    // Adicionar and a double click on an offered row both add the current offered row.
    connect(m_add, &QPushButton::clicked, this, [this] { guarded([this] { addChosen(); }); });
    connect(m_offeredGrid, &QTableWidget::cellDoubleClicked, this,
            [this] { guarded([this] { addChosen(); }); });
}

// The keys of the chosen list as last read. addChosen hands them to add with the code, and the
// outcome it gets back can be ChangedElsewhere.
std::vector<qint64> TfrmComplemento::shownKeys() const
{
    std::vector<qint64> keys;
    for (const Complements::Chosen& c : m_chosen)
        keys.push_back(c.key);
    return keys;
}

// Replaces m_chosen with the list the database holds and rebuilds the chosen grid from it. Every
// check box starts unchecked, so marks made before a reload are lost. The total is summed from
// m_chosen, not from the grid.
void TfrmComplemento::reload()
{
    m_chosen = m_complements.chosen();
    m_chosenGrid->setRowCount(int(m_chosen.size()));
    for (int r = 0; r < int(m_chosen.size()); ++r) {
        const Complements::Chosen& c = m_chosen[size_t(r)];
        m_chosenGrid->setItem(r, ColKey, new QTableWidgetItem(QString::number(c.key)));
        auto* check = new QTableWidgetItem;
        // Without the selectable flag the check state changes only through the box, a row click or
        // F2/F3.
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        check->setCheckState(Qt::Unchecked);
        m_chosenGrid->setItem(r, ColX, check);
        m_chosenGrid->setItem(r, ColName, new QTableWidgetItem(c.name));
        auto* value = new QTableWidgetItem(fmt::money(c.value));
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_chosenGrid->setItem(r, ColValue, value);
    }
    m_total->setText(fmt::money(Complements::total(m_chosen)));
}

void TfrmComplemento::addChosen()
{
    const int row = m_offeredGrid->currentRow();
    // With no current row, as on an empty list, nothing is added.
    if (row < 0 || row >= int(m_offered.size())) return;
    const Complements::Outcome outcome = m_complements.add(m_offered[size_t(row)].code, shownKeys());
    // The list as the database now holds it, whatever the outcome: what another workstation did
    // is what the person decides on next.
    reload();
    // Only ChangedElsewhere and LineGone warn; any other outcome is silent.
    if (outcome == Complements::Outcome::ChangedElsewhere)
        Dialogs::warn(Complements::changedMessage());
    else if (outcome == Complements::Outcome::LineGone)
        Dialogs::warn(Complements::goneMessage());
}

void TfrmComplemento::withdrawChecked()
{
    // An empty list asks nothing.
    if (m_chosenGrid->rowCount() == 0) return;
    // Only Yes goes on; any other answer leaves the list and its marks as they were.
    if (Dialogs::instance().message(QStringLiteral("Confirma o cancelamento do(s) item(s) selecionado(s)?"),
                                    QStringLiteral("Atenção"), Dialogs::Icon::Warning,
                                    Dialogs::Yes | Dialogs::No | Dialogs::NoPreselected) != Dialogs::Yes)
        return;
    // Keys come from the hidden column of each checked row, so they match the list as last
    // reloaded.
    std::vector<qint64> keys;
    for (int r = 0; r < m_chosenGrid->rowCount(); ++r) {
        QTableWidgetItem* check = m_chosenGrid->item(r, ColX);
        if (check && check->checkState() == Qt::Checked)
            keys.push_back(m_chosenGrid->item(r, ColKey)->text().toLongLong());
    }
    // Marks are cleared before the withdrawal. With no row checked, withdraw is still called, with
    // an empty list.
    checkAll(false);
    const Complements::Outcome outcome = m_complements.withdraw(keys);
    reload();
    // Only LineGone is reported here.
    if (outcome == Complements::Outcome::LineGone) Dialogs::warn(Complements::goneMessage());
}

void TfrmComplemento::checkAll(bool checked)
{
    // Rows without a check item are skipped.
    for (int r = 0; r < m_chosenGrid->rowCount(); ++r)
        if (QTableWidgetItem* check = m_chosenGrid->item(r, ColX))
            check->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmComplemento::closeWindow()
{
    // What the database holds decides, not the list shown: another workstation may have added.
    if (!guarded([this] { reload(); })) return;
    // With no extras the person must answer Yes to close; with any extras the window closes
    // without asking.
    if (m_chosen.empty() &&
        Dialogs::instance().message(
            QStringLiteral("Não foram lançados Complementos. Deseja encerrar mesmos assim"),
            QStringLiteral("Atenção"), Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    // Set first, so closeEvent does not send this close back to closeWindow.
    m_closing = true;
    accept();
}

// A close from the title bar or elsewhere is held and sent through closeWindow, which reloads and
// may ask first. Only once closeWindow has set m_closing does the base class handle the close.
void TfrmComplemento::closeEvent(QCloseEvent* event)
{
    if (!m_closing) {
        event->ignore();
        closeWindow();
        return;
    }
    TfrmModelo::closeEvent(event);
}

// F2 and F3 only change check boxes. F4 and Enter reach the database, so they run inside guarded,
// while Escape relies on the guard inside closeWindow. Enter adds only when the offered grid has
// focus; elsewhere it is left to normal handling.
bool TfrmComplemento::windowKey(QObject* target, QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        closeWindow();
        return true;
    case Qt::Key_F2:
        checkAll(true);
        return true;
    case Qt::Key_F3:
        checkAll(false);
        return true;
    case Qt::Key_F4:
        guarded([this] { withdrawChecked(); });
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (target == m_offeredGrid) {
            guarded([this] { addChosen(); });
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace vb
