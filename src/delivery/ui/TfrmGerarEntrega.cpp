/*
 * Runs the window that assembles a delivery run. A courier is chosen, a run is created, and orders
 * are moved between the waiting list and the run's list; the run is then saved with its courier,
 * printed and marked as left. m_dispatch does all database work. The window keeps the run number
 * in m_batch, with 0 meaning none, along with m_saved, m_state and the two order lists. refresh()
 * reloads the lists and fill() shows them. enableFor derives which controls are usable from the
 * state and the saved flag. The usual order is generate, add or take out orders, save, print, then
 * leave; generate on a saved run first marks that run as left.
 */
#include "delivery/ui/TfrmGerarEntrega.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/core/Session.h"
#include "foundation/core/TextRules.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/TfrmImpressao.h"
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

namespace {
// Every button in this window is an action button with a minimum size of 120x34.
QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    QPushButton* b = actionButton(text, QString::fromLatin1(name), parent);
    b->setMinimumSize(120, 34);
    return b;
}

// Number cells are right-aligned; text cells keep the default alignment.
QTableWidgetItem* cell(const QString& text, bool number = false)
{
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Runs a change to the run; what another workstation or the order's state refused is told as a
// warning, whatever else failed as any window's failure.
void refusable(const std::function<void()>& change, QWidget* form)
{
    guarded(
        [&] {
            // A DbError that carries its own message is shown as a warning and swallowed. Any
            // other DbError, or any other exception, is rethrown to guarded.
            try {
                change();
            } catch (const DbError& e) {
                if (!e.isOwnMessage()) throw;
                Dialogs::warn(e.message());
            }
        },
        form);
}
} // namespace

// The layout is built first because the connects below need the widget pointers it creates.
// Double-clicking a pending row adds it, and double-clicking a row in the run takes it out.
TfrmGerarEntrega::TfrmGerarEntrega(Database& db, AccountKind kind, QWidget* parent)
    : TfrmModelo(parent)
    , m_dispatch(db)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("frmGerarEntrega"));
    setWindowTitle(QStringLiteral("Montagem de Entrega"));
    buildLayout();

    connect(m_btnGerarEntrega, &QPushButton::clicked, this,
            [this] { guarded([this] { generate(); }, this); });
    connect(m_btnAdicionar, &QPushButton::clicked, this, [this] { addSelected(); });
    connect(m_btnRetirar, &QPushButton::clicked, this, [this] { takeOutSelected(); });
    connect(m_btnSalvar, &QPushButton::clicked, this, [this] { guarded([this] { save(); }, this); });
    connect(m_btnCancelar, &QPushButton::clicked, this, [this] { cancelBatch(); });
    connect(m_btnAtualizar, &QPushButton::clicked, this, [this] { guarded([this] { refresh(); }, this); });
    connect(m_btnImprimir, &QPushButton::clicked, this, [this] { guarded([this] { printList(); }, this); });
    connect(m_btnSair, &QPushButton::clicked, this, [this] { guarded([this] { leave(); }, this); });
    connect(m_gridPendentes, &QTableWidget::cellDoubleClicked, this, [this] { addSelected(); });
    connect(m_gridMontados, &QTableWidget::cellDoubleClicked, this, [this] { takeOutSelected(); });

    // Each courier's code is stored as item data, and courier() reads it back from there.
    for (const ListEntry& c : m_dispatch.couriers())
        m_cbEntregador->addItem(c.name, c.code);
    m_cbEntregador->setCurrentIndex(m_cbEntregador->count() > 0 ? 0 : -1);
    // Both lists are loaded and the window starts in Browsing, so only Gerar Entrega, Sair and, if
    // allowed, Imprimir are usable.
    refresh();
    setState(State::Browsing);
}

void TfrmGerarEntrega::buildLayout()
{
    clientPanel()->setFixedSize(1000, 640);
    auto* outer = new QVBoxLayout(clientPanel());
    outer->setContentsMargins(10, 8, 10, 8);
    outer->addWidget(banner(QStringLiteral("MONTAGEM DE ENTREGA"), QStringLiteral("lblTitulo"), theme::Cash,
                            clientPanel()));

    auto* top = new QHBoxLayout;
    m_lblEntrega = valueLabel(QStringLiteral("lblEntrega"), QStringLiteral("Entrega"), clientPanel(), 14);
    theme::setTextColor(m_lblEntrega, theme::Code);
    m_lblEntrega->setMinimumWidth(90);
    m_lblSituacao = valueLabel(QStringLiteral("lblSituacao"), QStringLiteral("Situação"), clientPanel(), 12);
    m_lblSituacao->setMinimumWidth(130);
    m_cbEntregador = new QComboBox(clientPanel());
    m_cbEntregador->setObjectName(QStringLiteral("cbEntregador"));
    m_cbEntregador->setMinimumWidth(240);
    auto* fields = new QGridLayout;
    fields->addWidget(caption(QStringLiteral("ENTREGA"), clientPanel()), 0, 0);
    fields->addWidget(m_lblEntrega, 1, 0);
    fields->addWidget(caption(QStringLiteral("SITUAÇÃO"), clientPanel()), 0, 1);
    fields->addWidget(m_lblSituacao, 1, 1);
    fields->addWidget(fieldCaption(QStringLiteral("ENTREGADOR"), m_cbEntregador, true), 0, 2);
    fields->addWidget(m_cbEntregador, 1, 2);
    top->addLayout(fields);
    top->addStretch();
    m_btnGerarEntrega = button(QStringLiteral("Gerar Entrega"), "btnGerarEntrega", clientPanel());
    m_btnSalvar = button(QStringLiteral("Salvar"), "btnSalvar", clientPanel());
    m_btnCancelar = button(QStringLiteral("Cancelar"), "btnCancelar", clientPanel());
    for (QPushButton* b : {m_btnGerarEntrega, m_btnSalvar, m_btnCancelar})
        top->addWidget(b, 0, Qt::AlignBottom);
    outer->addLayout(top);

    auto* lists = new QHBoxLayout;
    lists->addWidget(listPanel(QStringLiteral("PEDIDOS PENDENTES DE ENTREGA"),
                               QStringLiteral("gridPendentes"), QStringLiteral("Pendentes"), m_gridPendentes,
                               m_totalsPendentes),
                     1);
    auto* middle = new QVBoxLayout;
    m_btnAdicionar = button(QStringLiteral("Adicionar [F2]"), "btnAdicionar", clientPanel());
    m_btnRetirar = button(QStringLiteral("   Retirar [F3]"), "btnRetirar", clientPanel());
    m_btnAtualizar = button(QStringLiteral("Atualiza Lista [F5]"), "btnAtualizar", clientPanel());
    middle->addStretch();
    for (QPushButton* b : {m_btnAdicionar, m_btnRetirar, m_btnAtualizar})
        middle->addWidget(b);
    middle->addStretch();
    lists->addLayout(middle);
    lists->addWidget(listPanel(QStringLiteral("PEDIDOS ADICIONADOS NA ENTREGA"),
                               QStringLiteral("gridMontados"), QStringLiteral("Montados"), m_gridMontados,
                               m_totalsMontados),
                     1);
    outer->addLayout(lists, 1);

    auto* bar = new QHBoxLayout;
    m_btnImprimir = button(QStringLiteral("Imprimir Entrega"), "btnImprimir", clientPanel());
    m_btnSair = button(QStringLiteral("Sair [ESC]"), "btnSair", clientPanel());
    bar->addWidget(m_btnImprimir);
    bar->addStretch();
    bar->addWidget(m_btnSair);
    outer->addLayout(bar);
}

// The new grid is returned through table. The four total labels are appended in a fixed order
// (orders value, count, change, amount to collect), and fill() writes them by index 0 to 3. Label
// names get the suffix appended, so "lblValorPedidos" becomes "lblValorPedidosPendentes".
QWidget* TfrmGerarEntrega::listPanel(const QString& title, const QString& grid, const QString& suffix,
                                     QTableWidget*& table, std::vector<QLabel*>& totals)
{
    auto* panel = new QWidget(clientPanel());
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(caption(title, panel));
    table = listGrid(grid,
                     {QStringLiteral("ID APP"), QStringLiteral("PEDIDO"), QStringLiteral("VALOR"),
                      QStringLiteral("TR. PARA"), QStringLiteral("BAIRRO"), QStringLiteral("CLIENTE")},
                     panel);
    table->setAccessibleName(title);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->setDefaultSectionSize(22);
    // The customer column takes the spare width, and the other five columns get fixed widths.
    table->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
    setColumnWidths(table->horizontalHeader(), {{0, 52}, {1, 58}, {2, 70}, {3, 70}, {4, 90}});
    box->addWidget(table, 1);

    auto* foot = new QGridLayout;
    const std::pair<const char*, const char*> names[] = {{"VALOR PEDIDOS", "lblValorPedidos"},
                                                         {"QT. ENTREGAS", "lblQtEntregas"},
                                                         {"VALOR TROCO", "lblValorTroco"},
                                                         {"VALOR ENTREGA", "lblValorEntrega"}};
    int place = 0;
    for (const auto& [text, name] : names) {
        QLabel* value = valueLabel(QString::fromLatin1(name) + suffix, QString::fromUtf8(text), panel, 11);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The four totals are placed two per row. Place 0 goes to row 0, columns 0/1; place 1 to
        // row 0, columns 2/3; places 2 and 3 go to row 1.
        foot->addWidget(caption(QString::fromUtf8(text), panel), place / 2, (place % 2) * 2);
        foot->addWidget(value, place / 2, (place % 2) * 2 + 1);
        totals.push_back(value);
        ++place;
    }
    foot->setColumnMinimumWidth(2, 130);
    foot->setColumnStretch(1, 1);
    foot->setColumnStretch(3, 1);
    box->addLayout(foot);
    return panel;
}

void TfrmGerarEntrega::fill(QTableWidget* grid, const std::vector<DispatchOrder>& orders,
                            const std::vector<QLabel*>& totals)
{
    // The current row is kept across the reload and clamped to the new size. For example, row 5
    // with 3 orders becomes row 2, and -1 (no selection) becomes row 0.
    const int keep = grid->currentRow();
    grid->setRowCount(int(orders.size()));
    for (int r = 0; r < int(orders.size()); ++r) {
        const DispatchOrder& o = orders[size_t(r)];
        // An app id of 0 shows as an empty cell.
        grid->setItem(r, 0, cell(o.appId ? QString::number(o.appId) : QString(), true));
        grid->setItem(r, 1, cell(QString::number(o.order), true));
        grid->setItem(r, 2, cell(fmt::money(o.total), true));
        grid->setItem(r, 3, cell(fmt::money(o.changeFor), true));
        grid->setItem(r, 4, cell(o.district));
        grid->setItem(r, 5, cell(o.customer));
    }
    if (!orders.empty()) grid->setCurrentCell(std::clamp(keep, 0, int(orders.size()) - 1), 1);
    const DispatchTotals t = dispatchTotals(orders);
    totals[0]->setText(fmt::money(t.orders));
    totals[1]->setText(text::leftPad(QString::number(t.count), 2));
    totals[2]->setText(fmt::money(t.change));
    totals[3]->setText(fmt::money(t.toCollect));
}

void TfrmGerarEntrega::refresh()
{
    m_waiting = m_dispatch.waiting();
    // With no run, the run's list is empty rather than read.
    m_inBatch = m_batch > 0 ? m_dispatch.ofBatch(m_batch) : std::vector<DispatchOrder>{};
    fill(m_gridPendentes, m_waiting, m_totalsPendentes);
    fill(m_gridMontados, m_inBatch, m_totalsMontados);
    // The controls are recomputed after the lists are reloaded, because Imprimir depends on
    // whether m_inBatch is empty.
    enableFor(m_state != State::Browsing, m_saved);
}

void TfrmGerarEntrega::setState(State state)
{
    m_state = state;
    m_lblSituacao->setText(state == State::Inserting ? QStringLiteral("INSERINDO")
                           : state == State::Editing ? QStringLiteral("EDITANDO")
                                                     : QStringLiteral("NAVEGANDO"));
    // The run number is shown only when there is one.
    m_lblEntrega->setText(m_batch > 0 ? QString::number(m_batch) : QString());
    enableFor(state != State::Browsing, m_saved);
}

void TfrmGerarEntrega::enableFor(bool editing, bool saved)
{
    // Building means editing a run that is not saved yet. Gerar Entrega is usable only outside
    // building, and the lists, the courier and the edit buttons only during it. For example,
    // Editing with a saved run enables Gerar Entrega, disables the lists, and allows Imprimir if
    // the run has orders.
    const bool building = editing && !saved;
    m_btnGerarEntrega->setEnabled(!building);
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_btnSalvar, m_btnCancelar, m_btnAdicionar, m_btnRetirar,
                                         m_gridPendentes, m_gridMontados, m_cbEntregador})
        w->setEnabled(building);
    m_btnSair->setEnabled(true);
    m_btnImprimir->setEnabled(saved && !m_inBatch.empty());
}

qint64 TfrmGerarEntrega::courier() const
{
    // No courier selected gives 0.
    return m_cbEntregador->currentIndex() >= 0 ? m_cbEntregador->currentData().toLongLong() : 0;
}

qint64 TfrmGerarEntrega::selected(const QTableWidget* grid, const std::vector<DispatchOrder>& orders)
{
    const int r = grid->currentRow();
    // No row, or a row past the list, gives 0, which callers treat as nothing selected.
    return r >= 0 && r < int(orders.size()) ? orders[size_t(r)].order : 0;
}

void TfrmGerarEntrega::generate()
{
    // A saved run whose window stays open for the next one has left with its courier.
    if (m_saved && m_batch > 0) {
        m_dispatch.leave(m_batch);
        m_batch = 0;
        m_saved = false;
        setState(State::Browsing);
    }
    refresh();
    // Inserting is shown while the run is being created. A DispatchRefused puts the window back in
    // Browsing with the reason shown.
    setState(State::Inserting);
    try {
        m_batch = m_dispatch.create(m_kind, courier(), Session::current().user.loginName);
    } catch (const DispatchRefused& refused) {
        setState(State::Browsing);
        Dialogs::warn(refused.message());
        return;
    }
    // The window switches to Editing and the new run's list is loaded. Focus goes to the pending
    // grid so Enter or a double-click adds orders.
    setState(State::Editing);
    refresh();
    m_gridPendentes->setFocus();
}

void TfrmGerarEntrega::addSelected()
{
    // Double-click and Enter reach this method too, so the state is checked here and not only
    // through the disabled controls.
    if (m_state != State::Editing || m_saved) return;
    const qint64 order = selected(m_gridPendentes, m_waiting);
    if (order == 0) return;
    refusable([&] { m_dispatch.add(m_batch, order); }, this);
    // Whatever happened, the lists show what the database holds now.
    guarded([this] { refresh(); }, this);
}

void TfrmGerarEntrega::takeOutSelected()
{
    if (m_state != State::Editing || m_saved) return;
    const qint64 order = selected(m_gridMontados, m_inBatch);
    if (order == 0) return;
    // The refresh runs in its own guarded call, so it happens even when the take-out was refused.
    refusable([&] { m_dispatch.takeOut(m_batch, order); }, this);
    guarded([this] { refresh(); }, this);
}

void TfrmGerarEntrega::save()
{
    if (m_state != State::Editing) return;
    // If saving the courier throws, m_saved stays false and the run can still be edited. On
    // success, refresh() locks the lists and enables Imprimir.
    m_dispatch.saveCourier(m_batch, courier());
    m_saved = true;
    refresh();
}

void TfrmGerarEntrega::cancelBatch()
{
    if (m_state != State::Editing || m_saved) return;
    // The run is cancelled only when the cashier answers Yes.
    if (Dialogs::instance().message(QStringLiteral("Deseja cancelar essa entrega?"),
                                    QStringLiteral("Atenção"), Dialogs::Icon::Warning,
                                    Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    // cancelled is set only when cancel() returned. A refused cancel leaves the run, the state and
    // the lists as they were.
    bool cancelled = false;
    refusable(
        [&] {
            m_dispatch.cancel(m_batch);
            cancelled = true;
        },
        this);
    if (!cancelled) return;
    m_batch = 0;
    setState(State::Browsing);
    guarded([this] { refresh(); }, this);
    Dialogs::inform(QStringLiteral("Entrega cancelada com sucesso"));
}

void TfrmGerarEntrega::printList()
{
    // The list is reloaded first, so the printout matches the database. Without a run or orders,
    // nothing is printed.
    refresh();
    if (m_batch <= 0 || m_inBatch.empty()) return;
    // The line width comes from the session and falls back to 48 when the session's value is not
    // positive.
    const int width = Session::current().printWidth > 0 ? Session::current().printWidth : 48;
    TfrmImpressao preview(
        batchListLines(std::vector<BatchListOrder>(m_inBatch.begin(), m_inBatch.end()), m_batch, width),
        this);
    preview.exec();
}

void TfrmGerarEntrega::leave()
{
    refresh();
    // A run being edited can only be left with a courier and at least one order. It is saved again
    // and marked as left before the window closes; outside Editing the window simply closes.
    if (m_state == State::Editing) {
        if (courier() <= 0) {
            Dialogs::inform(QStringLiteral("Selecione um Entregador"));
            return;
        }
        if (m_inBatch.empty()) {
            Dialogs::inform(QStringLiteral("Não há pedidos a serem entregues"));
            return;
        }
        save();
        m_dispatch.leave(m_batch);
    }
    accept();
}

bool TfrmGerarEntrega::windowKey(QObject* target, QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape clicks Sair when it is enabled and is consumed either way.
        if (m_btnSair->isEnabled()) m_btnSair->click();
        return true;
    }
    // Enter on the pending grid adds the current order, and Enter on the run's grid takes it out.
    // Every other key is left to other handlers.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (target == m_gridPendentes) {
            addSelected();
            return true;
        }
        if (target == m_gridMontados) {
            takeOutSelected();
            return true;
        }
    }
    return false;
}

} // namespace vb
