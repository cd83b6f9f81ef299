/*
 * Lets a person enter, cancel and price the lines of one open account, with its service and cover
 * charges and the extras of each line, while the window is open. Each change goes through the
 * ConsumptionEntry member, and the values it returns are what display() puts on screen. m_account
 * carries the account, its people count and its search field to each entry call. m_lines mirrors
 * the grid so a row can be mapped back to its line by key. m_written gathers the keys of the lines
 * written here, and closeEntry() first releases the kitchen tickets and then confirms just those
 * keys. The first showEvent reads the order's count and cover rule; only after that does a change
 * to the people box reach the account.
 */
#include "service/ui/TfrmLancConsumo.h"
#include "service/ui/ProductEntry.h"

#include "catalogue/ui/CatalogueWindows.h"
#include "devices/ui/DevicesWindows.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/core/LoginService.h"
#include "foundation/core/SchemaUpgrade.h"
#include "foundation/core/Session.h"
#include "foundation/core/TextRules.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"
#include "service/core/Complements.h"
#include "service/core/OrderCharges.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTime>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vb {

namespace {
// Any kind not listed here falls to the generic entry title.
QString titleFor(AccountKind kind)
{
    switch (kind) {
    case AccountKind::Table:
        return QStringLiteral("CONSUMO DA MESA");
    case AccountKind::Comanda:
        return QStringLiteral("CONSUMO DA COMANDA");
    case AccountKind::Counter:
        return QStringLiteral("CONSUMO DO BALCÃO");
    case AccountKind::Delivery:
        return QStringLiteral("CONSUMO DO DELIVERY");
    default:
        return QStringLiteral("LANÇAMENTO DE CONSUMO");
    }
}
} // namespace

TfrmLancConsumo::TfrmLancConsumo(Database& db, const ConsumptionHandOver& handOver, QWidget* parent)
    : TfrmModelo(parent)
    , m_db(db)
    , m_entry(db)
    , m_handOver(handOver)
{
    // The object names match the ones the layout file gives its controls.
    setObjectName(QStringLiteral("frmLancConsumo"));
    setWindowTitle(QStringLiteral("LANÇAMENTOS DE CONSUMO"));
    Session& session = Session::current();
    // guarded handles a failure here, so construction still goes on without the search field.
    guarded([&] { SchemaUpgrade(db).ensureSearchField(session.searchFieldName); });
    m_account.ref = handOver.account;
    m_account.waiterCode = handOver.waiterCode;
    m_account.waiterLabel = handOver.waiterName;
    // An empty session setting falls back to searching by CODPROD.
    m_account.searchField =
        session.searchFieldName.isEmpty() ? QStringLiteral("CODPROD") : session.searchFieldName;

    // The build order is also the order of the controls from top to bottom, and every member
    // widget used below exists only after these four calls.
    auto* l = new QVBoxLayout(clientPanel());
    l->setSpacing(6);
    buildHeader(l);
    buildEntry(l);
    buildGrid(l);
    buildFooter(l);

    m_title->setText(titleFor(m_account.ref.kind));
    m_number->setText(m_account.ref.label());
    m_waiter->setText(handOver.waiterName);
    m_order->setText(m_account.ref.orderText());
    m_products->setText(fmt::money(handOver.products));
    m_service->setText(fmt::money(handOver.service));
    m_cover->setText(fmt::money(handOver.cover));
    m_total->setText(fmt::money(handOver.total));

    // The waiter's name blinks so the waiter sees at a glance whose orders are being entered.
    m_blink = new QTimer(this);
    m_blink->setObjectName(QStringLiteral("tmPisca"));
    m_blink->setInterval(500);
    // At 500 ms per toggle the name is shown for half a second and hidden for half a second.
    connect(m_blink, &QTimer::timeout, this, [this] { m_waiter->setVisible(!m_waiter->isVisible()); });
    m_blink->start();

    clearEntry();
    // The header totals taken from the opener are replaced here by a fresh reading of the account.
    guarded([this] { recomputeAndShow(); });
}

void TfrmLancConsumo::showEvent(QShowEvent* event)
{
    // Runs once, because the order's count must be read before the people box may change the
    // account.
    if (m_firstShow) {
        m_firstShow = false;
        // Waiters get the narrower width, since the grid hides the waiter column for them.
        setFixedWidth(Session::current().user.waiter ? 623 : 741);
        guarded([this] {
            const auto info = m_entry.orderInfo(m_account.ref.order);
            const auto rule = m_entry.coverRule(info.reference);
            // The count the order holds, unless the cover day asks for more: the box's limits are
            // set first so that it never shows a count of its own.
            {
                const QSignalBlocker quiet(m_people);
                // QSpinBox clamps its value to a new minimum. For example, with a minimum of 4 and
                // an order that holds 2, the box shows 4, so people differs from info.people and
                // the account is recomputed.
                m_people->setMinimum(rule.coverDay ? rule.minimumPeople : 0);
                if (info.found) {
                    m_people->setValue(info.people);
                    m_date->setText(info.date);
                    m_time->setText(info.time);
                }
            }
            m_account.people = m_people->value();
            // From now on a change in the people box calls addCover().
            m_account.shown = true;
            // A count raised to the cover day's minimum is the order's count from now on.
            if (info.found && m_account.people != info.people) recomputeAndShow();
            // Only a comanda gets its missing default products added on opening.
            if (m_account.ref.kind == AccountKind::Comanda) addDefaultProducts();
            m_account.coverDay = rule.coverDay;
        });
    }
    TfrmModelo::showEvent(event);
    m_code->setFocus();
}

void TfrmLancConsumo::display(const EntryValues& v)
{
    // m_lines is replaced along with the grid, so selectedLine() and cancelItems() always look up
    // keys from the last display.
    m_lines = v.lines;
    m_grid->clear();
    for (const ConsumptionLine& line : m_lines) {
        auto* item = new QTreeWidgetItem(m_grid);
        item->setText(ColKey, QString::number(line.lineKey));
        // The X column holds the checkbox that cancelItems() reads.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ColX, Qt::Unchecked);
        item->setText(ColCode, line.code);
        item->setText(ColProduct, line.product);
        item->setText(ColQty, fmt::number(line.quantity, 3));
        item->setText(ColPrice, fmt::money(line.unitPrice));
        item->setText(ColTotal, fmt::money(line.total));
        for (int c : {ColQty, ColPrice, ColTotal})
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(ColCancelKey, QString::number(line.lineKey));
        item->setText(ColAccount, QString::number(line.account));
        item->setText(ColPizza, QString::number(line.pizzaGroup));
        item->setText(ColSize, line.size);
        item->setText(ColItem, QString::number(line.orderItem));
        item->setText(ColLine, QString::number(line.lineKey));
        item->setText(ColCancelled, QString::number(int(line.cancelled)));
        item->setText(ColNew, line.novo);
        item->setText(ColObs, line.obs);
        item->setText(ColWaiter, line.waiter);
        // Each complement becomes a child row with only its product column filled, which is why
        // selectedLine() climbs to the parent.
        for (const auto& extra : line.complements) {
            auto* child = new QTreeWidgetItem(item);
            child->setText(ColProduct, extra.name + QStringLiteral(" | ") + fmt::money(extra.value));
        }
        item->setExpanded(true);
    }
    // The newest line becomes current, so Enter on the grid acts on the line just added.
    if (m_grid->topLevelItemCount() > 0)
        m_grid->setCurrentItem(m_grid->topLevelItem(m_grid->topLevelItemCount() - 1));
    m_complements->setText(fmt::money(v.complements));
    // The name the screen shows is the one its lines and their tickets carry.
    if (!v.waiterName.isEmpty()) {
        m_waiter->setText(v.waiterName);
        m_account.waiterLabel = v.waiterName;
    }
    m_products->setText(fmt::money(v.products));
    m_service->setText(fmt::money(v.service));
    m_cover->setText(fmt::money(v.cover));
    m_total->setText(fmt::money(v.total));
}

void TfrmLancConsumo::recomputeAndShow()
{
    display(m_entry.readAndRecompute(m_account));
}

void TfrmLancConsumo::clearEntry()
{
    m_product.reset();
    m_minimum = 0;
    // The entry goes back to blank; quantity and Gravar stay off until loadProduct() enables them.
    for (QLineEdit* e : {m_code, m_name, m_quantity, m_unitPrice, m_lineTotal, m_obs})
        e->clear();
    m_unit->setText(QStringLiteral("UN"));
    m_quantity->setEnabled(false);
    m_save->setEnabled(false);
}

double TfrmLancConsumo::quantity() const
{
    // Text that cannot be read as a quantity counts as 0.
    return text::quantityFromText(m_quantity->text()).value_or(0);
}

void TfrmLancConsumo::updateTotal()
{
    const Money price = m_product ? m_product->price : Money();
    m_lineTotal->setText(fmt::money(price.times(quantity())));
}

void TfrmLancConsumo::checkMinimum()
{
    // A minimum of 0 means the product has none. With a minimum of 0.5 and 0.2 typed, the person
    // is warned and the quantity is put back to 0.5.
    if (m_minimum <= 0 || quantity() >= m_minimum) return;
    Dialogs::warn(QStringLiteral("Quantidade não autorizada "));
    m_quantity->setText(fmt::number(m_minimum, 3));
    updateTotal();
}

void TfrmLancConsumo::loadProduct(const SaleProduct& product)
{
    m_product = product;
    m_code->setText(product.code);
    m_name->setText(product.name);
    m_minimum = product.minimumQuantity > 0 ? product.minimumQuantity : 0;
    // The quantity starts at the product's minimum, or at 1 when it has none.
    m_quantity->setText(fmt::number(m_minimum > 0 ? m_minimum : 1.0, 3));
    m_unitPrice->setText(fmt::money(product.price));
    m_unit->setText(product.unit);
    updateTotal();
    m_quantity->setEnabled(true);
    m_save->setEnabled(true);
    m_scale->setEnabled(true);
    // A scale product asks first; saying yes weighs and saves at once through useScale().
    if (product.scale && Dialogs::ask(QStringLiteral("Usar a balança?"))) useScale();
    m_obs->setFocus();
}

void TfrmLancConsumo::lookupProduct()
{
    const QString typed = m_code->text();
    // This typed code opens the combo sale instead of a product lookup.
    if (typed == QLatin1String("99999")) {
        sellCombo();
        return;
    }
    if (const auto product = productOfCode(this, m_db, m_entry, typed, m_account.searchField)) {
        loadProduct(*product);
    } else {
        // An unknown code clears the entry and sends the focus back to the code field.
        clearEntry();
        m_code->setFocus();
    }
}

void TfrmLancConsumo::saveLine()
{
    save(QStringLiteral("O"));
}

void TfrmLancConsumo::save(const QString& printState)
{
    // Checks run in order: quantity unreadable, then total zero or below (this also warns when no
    // product is loaded, because the total stays zero), then a silent return, then the hard
    // limits, then the confirmation.
    updateTotal();
    const auto typed = text::quantityFromText(m_quantity->text());
    if (m_product && !typed) {
        Dialogs::warn(QStringLiteral("Quantidade inválida."));
        return;
    }
    const double qty = typed.value_or(0);
    const Money total = m_product ? m_product->price.times(qty) : Money();
    if (total <= Money()) {
        Dialogs::warn(QStringLiteral("Produto sem preço ou quantidade de venda"));
        return;
    }
    if (!m_product || m_code->text().isEmpty() || qty <= 0) return;
    if (qty > ConsumptionEntry::QuantityLimit || total > ConsumptionEntry::lineTotalLimit()) {
        Dialogs::warn(QStringLiteral("Quantidade inválida."));
        return;
    }
    // Above QuantityToConfirm the person must pick Yes; neither button is preselected, so a stray
    // Enter does not confirm.
    if (qty > ConsumptionEntry::QuantityToConfirm &&
        Dialogs::instance().message(QStringLiteral("Quantidade alta: %1. Confirma?").arg(fmt::number(qty, 3)),
                                    QStringLiteral("Atenção"), Dialogs::Icon::Warning,
                                    Dialogs::Yes | Dialogs::No | Dialogs::NoPreselected) != Dialogs::Yes)
        return;
    m_account.people = m_people->value();
    std::optional<ConsumptionEntry::Saved> saved;
    // saved stays empty when the entry refuses the change, because changeAccount() catches the
    // refusal.
    changeAccount([&] { saved = m_entry.saveLine(m_account, *m_product, qty, m_obs->text(), printState); });
    if (!saved) return;
    m_written.push_back(saved->lineKey);
    // The opener's callback is optional and is called only when one was given.
    if (m_handOver.lastOrderTime) m_handOver.lastOrderTime(QTime::currentTime());
    display(saved->values);
    clearEntry();
    m_code->setFocus();
    // The new line is looked up in the fresh m_lines so its complements are offered; fromGrid
    // false means a line with none passes without a warning.
    for (const ConsumptionLine& line : m_lines)
        if (line.lineKey == saved->lineKey) offerComplements(line, false);
}

void TfrmLancConsumo::offerComplements(const ConsumptionLine& line, bool fromGrid)
{
    // What the line's product offers, by the line itself: the code shown may be a reference or a
    // bar code that other products share.
    if (Complements(m_db, m_account.ref, line.lineKey, line.pizzaGroup).offered().empty()) {
        // Only a request from the grid tells the person there is nothing to offer.
        if (fromGrid) Dialogs::warn(QStringLiteral("Não há complemento para a seção desse produto"));
        return;
    }
    openComplements(this, m_db,
                    {m_account.ref, line.lineKey, line.code, line.product, line.pizzaGroup, line.size});
    // Complements change the account's values, so the account is read again once the window
    // returns.
    recomputeAndShow();
}

const ConsumptionLine* TfrmLancConsumo::selectedLine() const
{
    QTreeWidgetItem* item = m_grid->currentItem();
    if (!item) return nullptr;
    // A complement row stands for its parent line.
    if (item->parent()) item = item->parent();
    const qint64 key = item->text(ColKey).toLongLong();
    for (const ConsumptionLine& line : m_lines)
        if (line.lineKey == key) return &line;
    return nullptr;
}

void TfrmLancConsumo::showComplementsOfSelected()
{
    if (const ConsumptionLine* line = selectedLine()) offerComplements(*line, true);
}

void TfrmLancConsumo::cancelItems()
{
    if (m_grid->topLevelItemCount() == 0) return;
    // Only an explicit No stops here; closing the question any other way goes on.
    if (Dialogs::instance().message(QStringLiteral("Confirma o cancelamento dos items selecionados?"),
                                    QStringLiteral("Atenção"), Dialogs::Icon::Warning,
                                    Dialogs::Yes | Dialogs::No) == Dialogs::No)
        return;
    std::vector<ConsumptionLine> checked;
    for (int i = 0; i < m_grid->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_grid->topLevelItem(i);
        if (item->checkState(ColX) != Qt::Checked) continue;
        for (const ConsumptionLine& line : m_lines)
            if (line.lineKey == item->text(ColKey).toLongLong()) checked.push_back(line);
        // Rows are unchecked before the change, so a refused cancel does not leave them checked.
        item->setCheckState(ColX, Qt::Unchecked);
    }
    m_account.people = m_people->value();
    changeAccount([&] {
        const auto result = m_entry.cancelLines(m_account, checked, Session::current().user.waiter);
        // One warning is shown for each line the entry refused to a waiter.
        for (int i = 0; i < result.refused; ++i)
            Dialogs::warn(
                QStringLiteral("Usuário cadastrado como GARÇON, não tem direito sobre essa rotina"));
        display(result.values);
    });
}

void TfrmLancConsumo::addService()
{
    m_account.people = m_people->value();
    changeAccount([this] { display(m_entry.addService(m_account)); });
}

void TfrmLancConsumo::removeService()
{
    // A waiter refused here never reaches the entry.
    if (waiterRefused()) return;
    m_account.people = m_people->value();
    changeAccount([this] { display(m_entry.removeService(m_account)); });
}

void TfrmLancConsumo::addCover()
{
    m_account.people = m_people->value();
    changeAccount([this] { display(m_entry.addCover(m_account)); });
    // The entry may leave a different count in the account. The box takes it with signals blocked,
    // because a change in the box calls addCover() again.
    if (m_people->value() != m_account.people) {
        const QSignalBlocker quiet(m_people);
        m_people->setValue(m_account.people);
    }
}

void TfrmLancConsumo::removeCover()
{
    if (waiterRefused()) return;
    m_account.people = m_people->value();
    changeAccount([this] { display(m_entry.removeCover(m_account)); });
}

void TfrmLancConsumo::changeAccount(const std::function<void()>& change)
{
    try {
        change();
    } catch (const EntryRefused& refused) {
        // The account is shown as it now stands, beside what was typed.
        Dialogs::warn(refused.message());
        // Only EntryRefused is caught here; any other exception reaches the caller's guarded call.
        guarded([this] { recomputeAndShow(); });
    }
}

void TfrmLancConsumo::useScale()
{
    // Only a weighing gives the line its quantity: a scale given up or failed saves nothing.
    const auto weight = readScaleWeight(this);
    // An empty result means the weighing was given up or failed, and nothing is saved.
    if (!weight) return;
    if (*weight <= 0) {
        Dialogs::warn(QStringLiteral("Nenhum peso lido na balança."));
        return;
    }
    m_quantity->setText(fmt::number(*weight, 3));
    updateTotal();
    // The weighed line is saved with print state "O" right away.
    saveLine();
    recomputeAndShow();
}

void TfrmLancConsumo::addDefaultProducts()
{
    const qint64 comanda = m_account.ref.number;
    // Each missing product is loaded into the entry fields and saved with state "P". Because
    // save() clears the entry each time, the fields are filled again for every product.
    for (const auto& [product, qty] : m_entry.missingDefaultProducts(comanda, m_account.searchField)) {
        m_product = product;
        m_code->setText(product.code);
        m_name->setText(product.name);
        m_quantity->setText(fmt::number(qty, 3));
        m_unitPrice->setText(fmt::money(product.price));
        m_unit->setText(product.unit);
        updateTotal();
        save(QStringLiteral("P"));
    }
}

void TfrmLancConsumo::closeEntry()
{
    // The kitchen first: a window whose tickets did not go stays open, so they are not forgotten
    // in the queue while the items are on the bill.
    try {
        // If this throws, the window stays open and nothing is confirmed, so closing can be tried
        // again.
        m_entry.releaseTickets(m_account);
    } catch (const std::exception&) {
        Dialogs::warn(QStringLiteral("Os itens não foram enviados para a cozinha. Tente fechar novamente."));
        return;
    }
    // The lines are confirmed only when the tickets went out, and the window closes only when
    // guarded reports that confirm succeeded.
    if (!guarded([this] { m_entry.confirm(m_account, m_written); })) return;
    m_blink->stop();
    // m_closing is set before accept() so that closeEvent lets this close through.
    m_closing = true;
    accept();
}

void TfrmLancConsumo::closeEvent(QCloseEvent* event)
{
    // Only the window's own way out confirms the lines and releases the kitchen tickets.
    if (!m_closing) {
        // Every other close, such as from the title bar, is ignored.
        event->ignore();
        return;
    }
    TfrmModelo::closeEvent(event);
}

bool TfrmLancConsumo::eventFilter(QObject* watched, QEvent* event)
{
    // Going back to the code field disables the scale until another product is loaded.
    if (watched == m_code && event->type() == QEvent::FocusIn) m_scale->setEnabled(false);
    if (watched == m_quantity && event->type() == QEvent::FocusOut) checkMinimum();
    return TfrmModelo::eventFilter(watched, event);
}

void TfrmLancConsumo::sellCombo()
{
    // The callback passed in itemSale() adds to m_written, so a larger count means the combo wrote
    // a line.
    const size_t before = m_written.size();
    openComboSale(this, m_db, itemSale());
    // Given up, the sale leaves the entry as it was; written, the entry is ready for the next item.
    if (m_written.size() == before) return;
    clearEntry();
    m_code->setFocus();
}

ItemSaleHandOver TfrmLancConsumo::itemSale()
{
    // The people count is taken at hand-over time, so the sale sees the box as it stands.
    m_account.people = m_people->value();
    return {m_account.ref,
            m_account.waiterCode,
            m_account.waiterLabel,
            QStringLiteral("O"),
            [this] { guarded([this] { recomputeAndShow(); }); },
            m_handOver.lastOrderTime,
            [this](qint64 lineKey) { m_written.push_back(lineKey); },
            m_account.people,
            m_account.coverDay,
            m_account.service};
}

bool TfrmLancConsumo::windowKey(QObject* target, QKeyEvent* event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // F4 is consumed here and does nothing.
    if (key == Qt::Key_F4) return true;
    if (key == Qt::Key_Escape) {
        // closeEntry() may keep the window open, yet Esc is consumed either way.
        closeEntry();
        return true;
    }
    if (target == m_code) {
        if (enter) {
            guarded([this] { lookupProduct(); });
            return true;
        }
        const QString text = event->text();
        if (text == QLatin1String("X") || text == QLatin1String("x")) {
            sellCombo();
            return true;
        }
        // Printable characters other than digits are swallowed, so the code field takes digits
        // (and Backspace), while the X above opens the combo sale.
        if (!text.isEmpty() && !text.at(0).isDigit() && key != Qt::Key_Backspace && text.at(0).isPrint())
            return true;
        return false;
    }
    if (target == m_quantity && enter) {
        // The minimum is checked before the pizza window or Gravar gets the product.
        checkMinimum();
        if (m_product && m_product->pizza) {
            openPizzaSale(this, m_db, {itemSale(), *m_product});
            // The pizza is on the list now (or was given up): the entry waits for the next product.
            clearEntry();
            m_code->setFocus();
        } else
            m_save->setFocus();
        return true;
    }
    if (target == m_save && enter) {
        m_save->click();
        return true;
    }
    if (target == m_grid && enter) {
        // Enter on the grid does the same as a double click: it offers the current line's
        // complements.
        guarded([this] { showComplementsOfSelected(); });
        return true;
    }
    return false;
}

} // namespace vb
