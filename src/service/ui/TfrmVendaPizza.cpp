/*
 * Runs the pizza sale window. A pizza is picked by code or from the list, and a size and a flavour
 * count are set. Each Gravar records one flavour through the PizzaSale in m_sale, after which
 * loadFlavours reads the composition back and rebuilds the grid and the running total. Once a
 * flavour is in, size and flavour count are locked so later flavours share them. Closing writes
 * the pizza only when the recorded flavours match the count, hands the line keys and order time
 * back through the hand-over callbacks, opens the whole pizza's complements and accepts the
 * dialog.
 */
#include "service/ui/TfrmVendaPizza.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/core/Session.h"
#include "foundation/core/TextRules.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTime>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vb {

namespace {
const QColor Maroon{0x80, 0x00, 0x00};

// Gives the field products are searched by, taken from the session, with CODPROD when the setting
// is empty. The PizzaSale built in the constructor and the account written in closeSale both use
// this same value.
QString searchField()
{
    const QString field = Session::current().searchFieldName;
    return field.isEmpty() ? QStringLiteral("CODPROD") : field;
}
} // namespace

// The controls are built first, since every later step writes into them. The header is then filled
// from the hand-over, and inside guarded come the order's opening date and time, the pizza list
// and any half-composed pizza.
TfrmVendaPizza::TfrmVendaPizza(Database& db, const PizzaSaleHandOver& handOver, QWidget* parent)
    : TfrmModelo(parent)
    , m_db(db)
    , m_handOver(handOver)
    , m_sale(db, handOver.sale.account, searchField())
{
    setObjectName(QStringLiteral("frmVendaPizza"));
    setWindowTitle(QStringLiteral("VENDA DE PIZZAS"));

    auto* l = new QVBoxLayout(clientPanel());
    l->setSpacing(6);
    buildHeader(l);
    buildProduct(l);
    buildGrid(l);
    buildFooter(l);

    const AccountRef& account = handOver.sale.account;
    m_number->setText(account.label());
    // A long number (a delivery order's) still fits the box.
    if (m_number->text().size() > 10) theme::setPointSize(m_number, 8);
    m_waiterCode->setText(text::leftPad(text::digitsOnly(handOver.sale.waiterCode).right(3), 3));
    m_waiter->setText(handOver.sale.waiterName);
    m_order->setText(account.orderText());

    guarded([&] {
        const auto info = ConsumptionEntry(db).orderInfo(account.order);
        m_date->setText(info.date);
        m_time->setText(info.time);
        // m_lookup gets one item per entry of m_pizzas, in the same order, so a list index is an
        // index into m_pizzas. choosePizza and the list's activated handler rely on this.
        m_pizzas = m_sale.pizzas();
        for (const PizzaProduct& p : m_pizzas)
            m_lookup->addItem(p.product.name);
        // No pizza shows as chosen until one is matched below or picked by the user.
        m_lookup->setCurrentIndex(-1);
        // A pizza left half-composed on this account is taken up where it was left, with its size
        // and number of flavours.
        m_sale.adoptLeftovers();
        // Read with the largest flavour count, before the spin box has been set from the
        // leftovers.
        const auto left = m_sale.composition(pizza::MaxFlavours);
        if (!left.flavours.empty()) {
            // Blocked so that setting the value does not fire valueChanged, and with it applySize,
            // before the size has been restored too.
            const QSignalBlocker quiet(m_flavours);
            m_flavours->setValue(pizza::flavoursOf(left.flavours.front().share));
            const int size = pizza::sizeLabels().indexOf(left.flavours.front().size);
            if (size >= 0) m_size->setCurrentIndex(size);
        }
        // The pizza the entry screen passed in becomes the chosen one when its codprod is in the
        // list; choosePizza then applies the size as well.
        for (const PizzaProduct& p : m_pizzas)
            if (p.product.codprod == handOver.product.codprod) choosePizza(p);
        // With no matching pizza, applySize still runs so the prices are emptied and Gravar is
        // disabled.
        if (!m_pizza) applySize();
        loadFlavours();
    });
}

void TfrmVendaPizza::showEvent(QShowEvent* event)
{
    // The minimum size is set on the first show only; later shows just call the base class and set
    // the focus.
    if (m_firstShow) {
        m_firstShow = false;
        // Room for a flavour's whole name and size in the list, within a 1024x768 screen.
        setMinimumSize(780, 640);
    }
    TfrmModelo::showEvent(event);
    (m_pizza ? static_cast<QWidget*>(m_record) : m_code)->setFocus();
}

int TfrmVendaPizza::flavourCount() const
{
    return m_flavours->value();
}

void TfrmVendaPizza::choosePizza(const PizzaProduct& p)
{
    m_pizza = p;
    m_code->setText(p.product.code);
    // The list row is found by codprod, so the list follows the choice even when the pizza came
    // from a typed code.
    for (size_t i = 0; i < m_pizzas.size(); ++i)
        if (m_pizzas[i].product.codprod == p.product.codprod) m_lookup->setCurrentIndex(int(i));
    m_details->setPlainText(p.details);
    applySize();
}

void TfrmVendaPizza::lookupPizza()
{
    // Only the digits of the typed code are searched. An unknown code leaves the current pizza and
    // its prices as they were.
    const auto found = m_sale.pizza(text::digitsOnly(m_code->text()));
    if (!found) {
        Dialogs::warn(QStringLiteral("Pizza não encontrada"));
        return;
    }
    choosePizza(*found);
    m_record->setFocus();
}

void TfrmVendaPizza::applySize()
{
    const int chosen = m_size->currentIndex();
    // All four sizes are repainted on every call: the chosen one in maroon and bold, the others in
    // the window's text colour. With no pizza the price labels are emptied.
    for (int i = 0; i < 4; ++i) {
        const bool on = i == chosen;
        m_sizePrices[i]->setText(m_pizza ? fmt::money(m_pizza->prices[size_t(i)]) : QString());
        theme::setTextColor(m_sizePrices[i], on ? Maroon : palette().color(QPalette::WindowText));
        QFont f = m_sizePrices[i]->font();
        f.setBold(on);
        m_sizePrices[i]->setFont(f);
        QFont c = m_sizeCaptions[i]->font();
        c.setBold(on);
        m_sizeCaptions[i]->setFont(c);
    }
    // The share comes from the flavour count, and the total is the chosen size's price times it.
    // For example, a share of 0.5 on a price of 40.00 shows 20.000.
    const double share = pizza::share(flavourCount());
    m_share->setText(fmt::number(share, 3));
    // Without a pizza or a size there is nothing to price, so zeros are shown and Gravar is
    // disabled.
    if (!m_pizza || chosen < 0) {
        m_unitPrice->setText(fmt::number(Money(), 3));
        m_total->setText(fmt::number(Money(), 3));
        m_unit->clear();
        m_record->setEnabled(false);
        return;
    }
    const Money price = m_pizza->prices[size_t(chosen)];
    m_unitPrice->setText(fmt::number(price, 3));
    m_total->setText(fmt::number(price.times(share), 3));
    m_unit->setText(m_pizza->product.unit);
    m_record->setEnabled(true);
}

void TfrmVendaPizza::loadFlavours()
{
    // The composition is read again from the sale on every call, not kept up to date here, and the
    // grid is cleared and rebuilt from it.
    m_composition = m_sale.composition(flavourCount());
    m_grid->clear();
    for (const PizzaSale::Flavour& f : m_composition.flavours) {
        auto* item = new QTreeWidgetItem(m_grid);
        // The line key goes in the hidden key column; withdrawChecked reads it back to name the
        // flavours to withdraw.
        item->setText(ColKey, QString::number(f.key));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ColX, Qt::Unchecked);
        item->setText(ColCode, f.code);
        item->setText(ColProduct, f.product);
        item->setText(ColShare, fmt::number(f.share, 3));
        item->setText(ColPrice, fmt::money(f.priced.unitPrice));
        item->setText(ColTotal, fmt::money(f.priced.total));
        // Rows are written with 0 in the hidden cancelled column, which is the value
        // withdrawChecked requires before it takes a row.
        item->setText(ColCancelled, QStringLiteral("0"));
        for (int c : {ColShare, ColPrice, ColTotal})
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Size and number of flavours are the pizza's once a flavour is in.
    const bool started = !m_composition.flavours.empty();
    m_size->setEnabled(!started);
    m_flavours->setEnabled(!started);
    m_pizzaTotal->setText(fmt::money(m_composition.total));
}

void TfrmVendaPizza::recordFlavour()
{
    // With no pizza or no size chosen, nothing is recorded.
    if (!m_pizza || m_size->currentIndex() < 0) return;
    // A false from record shows the flavour-count message, and the grid is reloaded so it shows
    // what the pizza does hold.
    if (!m_sale.record(*m_pizza, m_size->currentIndex(), flavourCount())) {
        Dialogs::inform(QStringLiteral("Quantidade de Sabores está completa"));
        loadFlavours();
        return;
    }
    loadFlavours();
    // The next flavour is typed where the first one was.
    m_code->setFocus();
    m_code->selectAll();
}

void TfrmVendaPizza::checkAll(bool checked)
{
    for (int i = 0; i < m_grid->topLevelItemCount(); ++i)
        m_grid->topLevelItem(i)->setCheckState(ColX, checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmVendaPizza::withdrawChecked()
{
    // With an empty grid the question is not asked.
    if (m_grid->topLevelItemCount() == 0) return;
    // Any answer but Yes withdraws nothing and leaves the ticks as they are.
    if (Dialogs::instance().message(QStringLiteral("Confirma o cancelamento do(s) item(s) selecionado(s)?"),
                                    QStringLiteral("Atenção"), Dialogs::Icon::Warning,
                                    Dialogs::Yes | Dialogs::No | Dialogs::NoPreselected) != Dialogs::Yes)
        return;
    std::vector<qint64> keys;
    for (int i = 0; i < m_grid->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_grid->topLevelItem(i);
        if (item->checkState(ColX) == Qt::Checked && item->text(ColCancelled) == QLatin1String("0"))
            keys.push_back(item->text(ColKey).toLongLong());
    }
    checkAll(false);
    m_sale.withdraw(keys);
    loadFlavours();
}

void TfrmVendaPizza::closeSale()
{
    // The composition is reloaded first, so the check below counts what the sale holds now. If
    // that reload fails, the window stays open.
    if (!guarded([this] { loadFlavours(); })) return;
    const ItemSaleHandOver& sale = m_handOver.sale;
    if (!m_composition.flavours.empty()) {
        // A pizza is complete only when the number of recorded flavours equals the flavour count.
        // For example, two recorded out of three keeps the window open with a warning.
        if (int(m_composition.flavours.size()) != flavourCount()) {
            Dialogs::warn(QStringLiteral("Precisa concluir os lançamentos dos sabores"));
            return;
        }
        EntryAccount account;
        account.ref = sale.account;
        account.waiterCode = sale.waiterCode;
        account.waiterLabel = sale.waiterName;
        account.searchField = searchField();
        account.people = sale.people;
        account.coverDay = sale.coverDay;
        // Delivery and app orders never carry a service charge, whoever opened the window.
        account.service = sale.service && sale.account.kind != AccountKind::Delivery &&
                          sale.account.kind != AccountKind::App;
        // EntryRefused is caught inside the guarded block, so its message can be shown here. Any
        // other failure is left to guarded, and then done is false.
        QString refused;
        const bool done = guarded([&] {
            try {
                m_saved = m_sale.save(account, flavourCount(), sale.printState);
            } catch (const EntryRefused& e) {
                refused = e.message();
            }
        });
        if (!refused.isEmpty()) {
            // The account was closed elsewhere: the flavours stay here, nothing went to it.
            Dialogs::warn(refused);
            guarded([this] { loadFlavours(); });
            return;
        }
        // Nothing further happens unless the save went through and produced a saved pizza.
        if (!done || !m_saved) return;
        // Each written line key is passed back to the entry screen, when the entry screen gave a
        // callback for it.
        if (sale.lineWritten)
            for (qint64 key : m_saved->lineKeys)
                sale.lineWritten(key);
        if (sale.lastOrderTime) sale.lastOrderTime(QTime::currentTime());
        // The complements of a pizza are the whole pizza's, chosen once it is written.
        const PizzaSale::Flavour& first = m_saved->first;
        // The complements are tied to the first written line's key, or to 0 when no key came back,
        // together with the first flavour's code, name and size.
        openComplements(this, m_db,
                        {sale.account, m_saved->lineKeys.empty() ? 0 : m_saved->lineKeys.front(), first.code,
                         first.product, m_saved->pizzaGroup, first.size});
    } else {
        // With no flavours recorded there is nothing to write; only the sale's withdrawn flavours
        // are forgotten.
        guarded([this] { m_sale.forgetWithdrawn(); });
    }
    // The entry screen is refreshed and the dialog accepted both after a write and when the pizza
    // was empty.
    if (sale.refresh) sale.refresh();
    accept();
}

bool TfrmVendaPizza::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the size list reapplies the size, in addition to the activated signal connected in
    // the layout.
    if (watched == m_size && event->type() == QEvent::FocusOut) applySize();
    return TfrmModelo::eventFilter(watched, event);
}

bool TfrmVendaPizza::windowKey(QObject* target, QKeyEvent* event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Esc and F2 to F4 click the footer buttons wherever the focus is, so keys and clicks run the
    // same handlers.
    switch (key) {
    case Qt::Key_Escape:
        m_close->click();
        return true;
    case Qt::Key_F2:
        m_checkAll->click();
        return true;
    case Qt::Key_F3:
        m_uncheckAll->click();
        return true;
    case Qt::Key_F4:
        m_withdraw->click();
        return true;
    default:
        break;
    }
    // Enter in the code field looks the pizza up, and Enter on Gravar clicks it. Any other key
    // returns false and is not handled here.
    if (target == m_code && enter) {
        guarded([this] { lookupPizza(); });
        return true;
    }
    if (target == m_record && enter) {
        m_record->click();
        return true;
    }
    return false;
}

} // namespace vb
