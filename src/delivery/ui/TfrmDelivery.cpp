/*
 * Runs the modal delivery order window: a customer, the order's terms (fee, courier, payment,
 * discount, change) and its consumption lines. The order account exists only after newOrder, or
 * after openHandedOver for an existing order. Until then m_account is empty and most actions
 * return early, while a product, phone or customer lookup creates the order first. Once the
 * account exists, a DeliveryOrderLock is held on it, every change to the terms goes through
 * applyTerms, which writes them and shows the totals that come back, and every line saved or
 * cancelled is followed by reload. Lines saved in this window are collected in m_written and
 * passed to close, and the window closes only through closeOrder or cancelOrder, which release the
 * lock and set m_closing.
 */
#include "delivery/ui/TfrmDelivery.h"
#include "service/ui/ProductEntry.h"

#include "catalogue/ui/CatalogueWindows.h"
#include "devices/ui/DevicesWindows.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/core/Session.h"
#include "foundation/core/TextRules.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTreeWidget>

namespace vb {

namespace {
// Selects the entry whose data is `code`. An unknown code falls back to the blank code-0 entry. In
// a box without one, such as the payment list, findData returns -1 and the selection is cleared.
void selectCode(QComboBox* box, qint64 code)
{
    const int at = box->findData(code);
    box->setCurrentIndex(at >= 0 ? at : box->findData(qint64(0)));
}

// With nothing selected, currentData is invalid and reads as 0, the same as the blank entry.
qint64 chosenCode(const QComboBox* box)
{
    return box->currentData().toLongLong();
}

// An amount typed in a box; an empty box is no amount.
std::optional<Money> typedAmount(const QLineEdit* edit)
{
    // A box that is empty after trimming counts as a zero amount. Only text that fromDisplay
    // cannot read gives nothing, which applyTerms rejects as "Valor inválido".
    const QString typed = edit->text().trimmed();
    if (typed.isEmpty()) return Money();
    return Money::fromDisplay(typed);
}
} // namespace

TfrmDelivery::TfrmDelivery(Database& db, const DeliveryOrderHandOver& handOver, QWidget* parent)
    : TfrmModelo(parent)
    , m_db(db)
    , m_order(db)
    , m_entry(db)
    , m_handOver(handOver)
{
    setObjectName(QStringLiteral("TfrmDelivery"));
    setWindowTitle(QStringLiteral("PEDIDO DELIVERY"));
    const QString field = Session::current().searchFieldName;
    // When the session names no search field, products are searched by CODPROD.
    m_searchField = field.isEmpty() ? QStringLiteral("CODPROD") : field;
    buildLayout();
    // The common window fits itself to its contents; the order needs most of a 1024x768 screen.
    setMinimumSize(1000, 690);

    connect(m_saveCustomer, &QPushButton::clicked, this, [this] { saveCustomer(); });
    connect(m_searchCustomer, &QPushButton::clicked, this, [this] { searchCustomer(); });
    connect(m_save, &QPushButton::clicked, this, [this] { saveLine(); });
    connect(m_scale, &QPushButton::clicked, this, [this] { useScale(); });
    connect(m_cancelItem, &QPushButton::clicked, this, [this] { cancelItems(); });
    connect(m_checkAll, &QPushButton::clicked, this, [this] { setCheckAll(true); });
    connect(m_uncheckAll, &QPushButton::clicked, this, [this] { setCheckAll(false); });
    connect(m_print, &QPushButton::clicked, this, [this] { printDelivery(); });
    connect(m_newOrder, &QPushButton::clicked, this, [this] { newOrder(); });
    connect(m_cancelOrder, &QPushButton::clicked, this, [this] { cancelOrder(); });
    connect(m_close, &QPushButton::clicked, this, [this] { closeOrder(); });
    // In app orders the phone box stays disabled, and the app panel's own new and cancel buttons
    // do the same as the main ones.
    if (isApp()) {
        connect(m_appNewOrder, &QPushButton::clicked, this, [this] { newOrder(); });
        connect(m_appCancelOrder, &QPushButton::clicked, this, [this] { cancelOrder(); });
        m_phone->setEnabled(false);
    }
    // activated fires only on a choice made by the person, not on setCurrentIndex, so showTerms
    // selecting codes never feeds back into applyTerms.
    for (QComboBox* box : {m_fee, m_payment, m_courier})
        connect(box, QOverload<int>::of(&QComboBox::activated), this, [this] { applyTerms(); });
    // Before an order exists, typed amounts just stay in the boxes. They go out with the first
    // applyTerms after the order is started.
    for (QLineEdit* box : {m_discount, m_changeFor})
        connect(box, &QLineEdit::editingFinished, this, [this] {
            if (m_account) applyTerms();
        });
    connect(m_quantity, &QLineEdit::textEdited, this, [this] { updateLineTotal(); });
    // The filter lets focus on the quantity or code box switch the scale button, and recompute the
    // line total when quantity loses focus.
    m_quantity->installEventFilter(this);
    m_code->installEventFilter(this);

    // The lists are filled before anything selects codes in them, so showTerms can find the fee,
    // courier and payment of an opened order.
    guarded([this] { fillLists(); });
    clearEntry();
    for (QLineEdit* e : {m_discount, m_changeFor})
        e->setText(fmt::money(Money()));
    // Products can't be typed until an order exists; newOrder and openHandedOver enable the code
    // box.
    m_code->setEnabled(false);
}

TfrmDelivery::~TfrmDelivery() = default;

bool TfrmDelivery::openHandedOver()
{
    // Order 0 means a new, empty window, so there is nothing to lock or read.
    if (m_handOver.order <= 0) return true;
    try {
        // The lock is taken before the read, so no other workstation changes the order between
        // reading and showing it. On any DbError the lock is dropped and false tells the caller
        // not to show the window.
        m_lock = std::make_unique<DeliveryOrderLock>(m_db, m_handOver.order);
        const auto header = m_order.read(m_handOver.order);
        // A locked order with no header was deleted elsewhere, and DeliveryRefused reports that.
        if (!header) throw DeliveryRefused(QStringLiteral("Este pedido foi excluído em outra estação."));
        m_account = header->ref;
        if (const auto c = m_order.customer(header->terms.customer)) showCustomer(*c);
        showHistory(header->terms.customer);
        showHeader(*header);
        if (isApp())
            if (const auto app = m_order.appDelivery(m_handOver.order)) showApp(*app);
        // An existing order keeps its customer lookup and new-order buttons off and accepts
        // products at once.
        m_phone->setEnabled(false);
        setNewOrderEnabled(false);
        m_code->setEnabled(true);
        reload();
    } catch (const DbError& e) {
        Dialogs::warn(e.message());
        m_lock.reset();
        return false;
    }
    return true;
}

void TfrmDelivery::showEvent(QShowEvent* event)
{
    TfrmModelo::showEvent(event);
    // Each time the window is shown it starts on the first tab. Focus goes to where the person
    // begins: the app id or phone while still editable, otherwise the new-order button or the
    // product code.
    m_tabs->setCurrentIndex(0);
    if (isApp())
        (m_appId->isEnabled() ? static_cast<QWidget*>(m_appId) : m_appNewOrder)->setFocus();
    else
        (m_phone->isEnabled() ? static_cast<QWidget*>(m_phone) : m_code)->setFocus();
}

void TfrmDelivery::fillLists()
{
    m_fee->clear();
    // Fee and courier lists start with a blank code-0 entry meaning none chosen, and printDelivery
    // and closeOrder refuse a code-0 fee. Payment has no blank entry.
    m_fee->addItem(QString(), qint64(0));
    for (const ListEntry& e : m_order.fees())
        m_fee->addItem(e.name, e.code);
    m_courier->clear();
    m_courier->addItem(QString(), qint64(0));
    for (const ListEntry& e : m_order.couriers())
        m_courier->addItem(e.name, e.code);
    m_payment->clear();
    for (const ListEntry& e : m_order.paymentMethods())
        m_payment->addItem(e.name, e.code);
}

EntryAccount TfrmDelivery::entryAccount() const
{
    EntryAccount a;
    // Before the order exists the account is the hand-over's kind with zero numbers.
    a.ref = m_account.value_or(AccountRef{m_handOver.kind, 0, 0});
    a.waiterCode = m_handOver.waiterCode;
    a.waiterLabel = QStringLiteral("DELIVERY");
    a.searchField = m_searchField;
    a.service = false;
    return a;
}

ItemSaleHandOver TfrmDelivery::itemSale()
{
    ItemSaleHandOver sale;
    sale.account = entryAccount().ref;
    sale.waiterCode = m_handOver.waiterCode;
    sale.waiterName = QStringLiteral("DELIVERY");
    // Windows opened from here reload this one when they finish, and report each line they write
    // so that close includes it in m_written.
    sale.refresh = [this] { guarded([this] { reload(); }); };
    sale.lineWritten = [this](qint64 key) { m_written.push_back(key); };
    sale.service = false;
    return sale;
}

void TfrmDelivery::showCustomer(const DeliveryCustomer& c)
{
    // m_customer is kept whole so typedCustomer can carry its code and any field without a box.
    m_customer = c;
    const std::pair<QLineEdit*, const QString*> fields[] = {{m_name, &c.name},
                                                            {m_tel1, &c.tel1},
                                                            {m_tel2, &c.tel2},
                                                            {m_tel3, &c.tel3},
                                                            {m_address, &c.address},
                                                            {m_number, &c.number},
                                                            {m_complement, &c.complement},
                                                            {m_district, &c.district},
                                                            {m_city, &c.city},
                                                            {m_state, &c.state},
                                                            {m_postalCode, &c.postalCode},
                                                            {m_landmark, &c.landmark}};
    for (const auto& [edit, value] : fields)
        edit->setText(*value);
}

DeliveryCustomer TfrmDelivery::typedCustomer() const
{
    // Starting from m_customer keeps the code and untyped fields; only the boxes' values replace
    // it.
    DeliveryCustomer c = m_customer;
    c.name = m_name->text();
    c.tel1 = m_tel1->text();
    c.tel2 = m_tel2->text();
    c.tel3 = m_tel3->text();
    c.address = m_address->text();
    c.number = m_number->text();
    c.complement = m_complement->text();
    c.district = m_district->text();
    c.city = m_city->text();
    c.state = m_state->text();
    // An empty masked box reads as its separators only.
    c.postalCode = text::plainDigits(m_postalCode->text()).isEmpty() ? QString() : m_postalCode->text();
    c.landmark = m_landmark->text();
    return c;
}

void TfrmDelivery::showHistory(qint64 customer)
{
    const CustomerHistory h = m_order.history(customer);
    // The name comes from m_customer, so callers show the customer before the history.
    m_historyName->setText(m_customer.name);
    m_historyCount->setText(QString::number(h.orders));
    m_historyFirst->setText(fmt::date(h.first));
    m_historyLast->setText(fmt::date(h.last));
    m_historyTotal->setText(fmt::money(h.total));
    m_historyGrid->setRowCount(0);
    // Each most-bought product becomes a row, with its quantity shown to three decimals.
    for (const auto& [product, qty] : h.mostBought) {
        const int row = m_historyGrid->rowCount();
        m_historyGrid->insertRow(row);
        m_historyGrid->setItem(row, 0, new QTableWidgetItem(product));
        auto* q = new QTableWidgetItem(fmt::number(qty, 3));
        q->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_historyGrid->setItem(row, 1, q);
    }
}

void TfrmDelivery::showHeader(const DeliveryHeader& h)
{
    m_orderNumber->setText(QString::number(h.ref.order));
    m_accountNumber->setText(QString::number(h.ref.number));
    m_user->setText(h.user);
    m_started->setText(h.started.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    showTerms(h.terms);
}

void TfrmDelivery::showTerms(const DeliveryTerms& t)
{
    selectCode(m_fee, t.fee);
    selectCode(m_courier, t.courier);
    selectCode(m_payment, t.payment);
    // The remark is rewritten only when it differs, so the cursor isn't reset in a box the person
    // is typing in.
    if (m_remark->toPlainText() != t.remark) m_remark->setPlainText(t.remark);
}

DeliveryTerms TfrmDelivery::typedTerms() const
{
    DeliveryTerms t;
    // The customer code comes from the last customer shown, not from the boxes.
    t.customer = m_customer.code;
    t.fee = chosenCode(m_fee);
    // With an empty payment list, code 1 is sent.
    t.payment = m_payment->count() > 0 ? chosenCode(m_payment) : 1;
    t.courier = chosenCode(m_courier);
    // applyTerms rejects unreadable amounts before calling this, but reload does not, so there an
    // unreadable box goes out as zero.
    t.discount = typedAmount(m_discount).value_or(Money());
    t.changeFor = typedAmount(m_changeFor).value_or(Money());
    t.remark = m_remark->toPlainText();
    return t;
}

void TfrmDelivery::showTotals(const DeliveryTotals& t)
{
    m_subtotal->setText(fmt::money(t.products));
    m_complements->setText(fmt::money(t.complements));
    m_feeValue->setText(fmt::money(t.fee));
    // The discount and change-for boxes are overwritten with what the order actually kept.
    m_discount->setText(fmt::money(t.discount));
    m_total->setText(fmt::money(t.total));
    m_changeFor->setText(fmt::money(t.changeFor));
    m_change->setText(fmt::money(t.change));
}

bool TfrmDelivery::applyTerms()
{
    // Without an order there is nothing to write, and true lets saveAll and the other callers go
    // on.
    if (!m_account) return true;
    for (QLineEdit* box : {m_discount, m_changeFor})
        if (!typedAmount(box)) {
            Dialogs::warn(QStringLiteral("Valor inválido."));
            box->setFocus();
            return false;
        }
    try {
        // apply writes the terms and returns the totals recomputed from them.
        showTotals(m_order.apply(*m_account, typedTerms()));
        return true;
    } catch (const DeliveryRefused& refused) {
        Dialogs::warn(refused.message());
        // What the order still holds is shown again beside the person's other changes.
        guarded([this] {
            if (const auto h = m_order.read(m_account->order)) {
                m_discount->setText(fmt::money(h->terms.discount));
                m_changeFor->setText(fmt::money(h->terms.changeFor));
            }
        });
        return false;
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return false;
    }
}

void TfrmDelivery::reload()
{
    // Before an order exists there are no lines to show.
    if (!m_account) return;
    const EntryValues v = m_entry.readAndRecompute(entryAccount());
    // m_lines is kept so cancelItems can map checked rows back to their lines by key.
    m_lines = v.lines;
    m_grid->clear();
    for (const ConsumptionLine& line : m_lines) {
        auto* item = new QTreeWidgetItem(m_grid);
        // ColKey holds the line key that cancelItems reads back.
        item->setText(ColKey, QString::number(line.lineKey));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ColX, Qt::Unchecked);
        item->setText(ColCode, line.code);
        item->setText(ColProduct, line.product);
        item->setText(ColQty, fmt::number(line.quantity, 3));
        item->setText(ColPrice, fmt::money(line.unitPrice));
        item->setText(ColTotal, fmt::money(line.total));
        for (int c : {ColQty, ColPrice, ColTotal})
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(ColObs, line.obs);
        item->setText(ColCancelled, QString::number(int(line.cancelled)));
        item->setText(ColItem, QString::number(line.orderItem));
        item->setText(ColPizza, QString::number(line.pizzaGroup));
        item->setText(ColLine, QString::number(line.lineKey));
        item->setText(ColAccount, QString::number(line.account));
        item->setText(ColSize, line.size);
        // Complements are child rows shown as "name | value" under their product.
        for (const auto& extra : line.complements) {
            auto* child = new QTreeWidgetItem(item);
            child->setText(ColProduct, extra.name + QStringLiteral(" | ") + fmt::money(extra.value));
        }
        item->setExpanded(true);
    }
    // Lines taken away may leave a discount or change larger than the order: the order keeps
    // what still fits.
    try {
        showTotals(m_order.apply(*m_account, typedTerms()));
    } catch (const DeliveryRefused&) {
        // When the order refuses the typed terms, its stored totals are shown without writing
        // anything.
        showTotals(m_order.totals(*m_account));
    }
}

bool TfrmDelivery::ensureOrder()
{
    // newOrder may fail inside guarded and leave m_account empty, which then returns false.
    if (!m_account) newOrder();
    return m_account.has_value();
}

void TfrmDelivery::newOrder()
{
    // An order that already exists is never started a second time.
    if (m_account) return;
    guarded([this] {
        if (m_customer.code == 0) {
            // Items typed before any customer go to the general consumer until one is chosen.
            if (const auto consumer = m_order.customer(m_order.consumerCustomer())) showCustomer(*consumer);
        }
        const LoggedUser& user = Session::current().user;
        // The order is locked right after it is created, before anything else reads it.
        const AccountRef ref = m_order.start(m_handOver.kind, m_customer.code, m_handOver.waiterCode,
                                             user.userCode, user.loginName);
        m_lock = std::make_unique<DeliveryOrderLock>(m_db, ref.order);
        m_account = ref;
        if (const auto header = m_order.read(ref.order)) showHeader(*header);
        setNewOrderEnabled(false);
        m_code->setEnabled(true);
        reload();
    });
    // The app data is saved only if the order was actually created.
    if (m_account && isApp()) {
        // What was typed before the order existed goes with it.
        saveApp();
        m_appId->setFocus();
    }
}

void TfrmDelivery::findCustomerByPhone()
{
    // The masked box accepts only a complete number in the format shown in the message.
    if (!m_phone->hasAcceptableInput()) {
        Dialogs::warn(QStringLiteral("Digite o telefone completo: (99)99999-9999."));
        m_phone->setFocus();
        return;
    }
    const QString phone = m_phone->text();
    bool registered = false;
    // An unknown phone registers a new customer with it. Focus then goes to the name so it can be
    // filled in, while a known customer sends focus to the product code.
    if (!guarded([&] {
            auto found = m_order.customerByPhone(phone);
            if (!found) {
                found = m_order.registerPhone(phone);
                registered = true;
            }
            showCustomer(*found);
            showHistory(found->code);
        }))
        return;
    // A new customer is written into the existing order's terms, or starts the order for that
    // customer.
    if (m_account)
        applyTerms();
    else
        newOrder();
    if (registered)
        m_name->setFocus();
    else
        m_code->setFocus();
}

void TfrmDelivery::searchCustomer()
{
    const auto chosen = chooseCustomer(this, m_db);
    // Closing the search without a choice changes nothing.
    if (!chosen) return;
    guarded([&] {
        if (const auto c = m_order.customer(*chosen)) {
            showCustomer(*c);
            showHistory(c->code);
        }
    });
    if (m_account)
        applyTerms();
    else
        newOrder();
}

bool TfrmDelivery::saveCustomer()
{
    // Code 0 means no customer was chosen, so there is nothing to save and the save counts as
    // done.
    if (m_customer.code == 0) return true;
    try {
        const DeliveryCustomer typed = typedCustomer();
        m_order.saveCustomer(typed);
        // m_customer takes the typed values only after the save succeeded.
        m_customer = typed;
        return true;
    } catch (const DbError& e) {
        // A refused value is reported with the name of the field whose column was refused.
        if (const auto refused = RefusedValue::of(e))
            Dialogs::warn(refused->message(fieldName(fieldOfColumn(this, refused->column))));
        else
            Dialogs::error(QStringLiteral("O cliente não foi salvo: ") + e.message());
        return false;
    }
}

void TfrmDelivery::clearEntry()
{
    m_product.reset();
    for (QLineEdit* e : {m_code, m_productName})
        e->clear();
    // Quantity reads 0 and stays disabled until a product is loaded.
    m_quantity->setText(fmt::number(0.0, 3));
    m_unitPrice->setText(fmt::money(Money()));
    m_lineTotal->setText(fmt::money(Money()));
    m_unit->setText(QStringLiteral("UN"));
    m_quantity->setEnabled(false);
    m_save->setEnabled(false);
    m_scale->setEnabled(false);
}

double TfrmDelivery::quantity() const
{
    // Unreadable quantity text counts as 0.
    return text::quantityFromText(m_quantity->text()).value_or(0);
}

void TfrmDelivery::updateLineTotal()
{
    const Money price = m_product ? m_product->price : Money();
    // For example, a price of 12,50 and a quantity of 2,000 show 25,00.
    m_lineTotal->setText(fmt::money(price.times(quantity())));
}

void TfrmDelivery::loadProduct(const SaleProduct& product)
{
    m_product = product;
    // The price shown and saved is the one this order kind charges, not the catalogue price.
    m_product->price = m_order.priceFor(m_handOver.kind, product.codprod, product.price);
    m_code->setText(product.code);
    m_productName->setText(product.name);
    // A loaded product starts at a quantity of 1,000.
    m_quantity->setText(fmt::number(1.0, 3));
    m_unitPrice->setText(fmt::money(m_product->price));
    m_unit->setText(product.unit);
    updateLineTotal();
    m_quantity->setEnabled(true);
    m_save->setEnabled(true);
    m_quantity->setFocus();
}

void TfrmDelivery::lookupProduct()
{
    // Looking up a product creates the order first if needed.
    if (!ensureOrder()) return;
    const QString typed = m_code->text().trimmed();
    guarded([&] {
        // The list offers each product at the price this order will charge.
        const auto product =
            productOfCode(this, m_db, m_entry, typed, m_searchField, [this](const SaleProduct& p) {
                return m_order.priceFor(m_handOver.kind, p.codprod, p.price);
            });
        if (product) {
            loadProduct(*product);
        } else {
            clearEntry();
            m_code->setFocus();
        }
    });
}

void TfrmDelivery::saveLine()
{
    updateLineTotal();
    const double qty = quantity();
    const Money total = m_product ? m_product->price.times(qty) : Money();
    // A zero total stops the save; for example, no product loaded, a zero price, or a quantity of
    // 0.
    if (total <= Money()) {
        Dialogs::warn(QStringLiteral("Produto sem preço ou quantidade de venda"));
        return;
    }
    // Lines need an order and must stay within the entry's quantity and line-total limits.
    if (!m_account || qty > ConsumptionEntry::QuantityLimit || total > ConsumptionEntry::lineTotalLimit()) {
        Dialogs::warn(QStringLiteral("Quantidade inválida."));
        return;
    }
    std::optional<ConsumptionEntry::Saved> saved;
    if (!guarded([&] {
            saved = m_entry.saveLine(entryAccount(), *m_product, qty, QString(), QStringLiteral("O"));
        }))
        return;
    // No saved line leaves the entry as it is.
    if (!saved) return;
    // The key joins m_written so close sends this line along with the others.
    m_written.push_back(saved->lineKey);
    clearEntry();
    m_code->setFocus();
    guarded([this] { reload(); });
}

void TfrmDelivery::useScale()
{
    const auto weight = readScaleWeight(this);
    // No result means no weight was read. A zero or negative weight is warned about and the
    // quantity is left unchanged.
    if (!weight) return;
    if (*weight <= 0) {
        Dialogs::warn(QStringLiteral("Nenhum peso lido na balança."));
        return;
    }
    // The weight becomes the quantity, to three decimals.
    m_quantity->setText(fmt::number(*weight, 3));
    updateLineTotal();
    m_save->setFocus();
}

void TfrmDelivery::setCheckAll(bool checked)
{
    for (int i = 0; i < m_grid->topLevelItemCount(); ++i)
        m_grid->topLevelItem(i)->setCheckState(ColX, checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmDelivery::cancelItems()
{
    // Nothing is asked when there is no order or no lines.
    if (!m_account || m_grid->topLevelItemCount() == 0) return;
    // Only an explicit Yes goes on.
    if (Dialogs::instance().message(QStringLiteral("Confirma o cancelamento do(s) item(s) selecionado(s)?"),
                                    QStringLiteral("Atenção"), Dialogs::Icon::Warning,
                                    Dialogs::Yes | Dialogs::No | Dialogs::NoPreselected) != Dialogs::Yes)
        return;
    std::vector<ConsumptionLine> checked;
    for (int i = 0; i < m_grid->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_grid->topLevelItem(i);
        if (item->checkState(ColX) != Qt::Checked) continue;
        // Checked rows are matched to lines by the key kept in ColKey.
        for (const ConsumptionLine& line : m_lines)
            if (line.lineKey == item->text(ColKey).toLongLong()) checked.push_back(line);
    }
    if (checked.empty()) return;
    guarded([&] { m_entry.cancelLines(entryAccount(), checked, false); });
    // The reload runs even if cancelling failed, so the grid shows what the order actually holds.
    guarded([this] { reload(); });
}

bool TfrmDelivery::saveAll()
{
    // App orders save their app data instead of the customer. The terms are applied only if that
    // save succeeded.
    return (isApp() ? saveApp() : saveCustomer()) && applyTerms();
}

void TfrmDelivery::printDelivery()
{
    if (!m_account) return;
    // App orders are checked for their app data before anything is saved.
    if (isApp() && !appReadyToPrint()) return;
    if (!saveAll()) return;
    // A code of 0 is the blank entry, so no fee is chosen.
    if (chosenCode(m_fee) == 0) {
        Dialogs::warn(QStringLiteral("Por favor, informar uma Taxa de Entrega"));
        m_fee->setFocus();
        return;
    }
    // The ticket tells the courier whom to hand the order to.
    if (!isApp() && m_name->text().trimmed().isEmpty()) {
        Dialogs::warn(QStringLiteral("Por favor, informe o CLIENTE"));
        m_tabs->setCurrentIndex(0);
        m_name->setFocus();
        return;
    }
    // Without a print callback, the person is told that printing isn't available.
    if (m_handOver.print)
        m_handOver.print(*m_account);
    else
        Dialogs::inform(QStringLiteral("A impressão do pedido de entrega ainda não está disponível."));
}

void TfrmDelivery::cancelOrder()
{
    if (!m_account) return;
    if (!Dialogs::ask(QStringLiteral("Deseja cancelar esse pedido?"))) return;
    try {
        m_order.cancel(*m_account);
    } catch (const DbError& e) {
        Dialogs::warn(e.message());
        return;
    }
    Dialogs::inform(QStringLiteral("Pedido excluído com sucesso"), QStringLiteral("Informação"));
    // After a cancel the board is refreshed and the lock released, and m_closing lets closeEvent
    // through from now on.
    if (m_handOver.refreshBoard) m_handOver.refreshBoard();
    m_lock.reset();
    m_closing = true;
    accept();
}

void TfrmDelivery::closeOrder()
{
    // Without an order the window just closes with nothing written.
    if (m_account) {
        if (!saveAll()) return;
        if (chosenCode(m_fee) == 0) {
            Dialogs::warn(QStringLiteral("Por favor, informar uma Taxa de Entrega"));
            m_fee->setFocus();
            return;
        }
        try {
            // Only the lines saved in this window are passed to close.
            m_order.close(*m_account, m_written);
        } catch (const DbError&) {
            Dialogs::warn(
                QStringLiteral("Os itens não foram enviados para a cozinha. Tente fechar novamente."));
            return;
        }
        if (m_handOver.refreshBoard) m_handOver.refreshBoard();
    }
    // Another workstation may open the order as soon as this one is done with it.
    m_lock.reset();
    m_closing = true;
    accept();
}

void TfrmDelivery::closeEvent(QCloseEvent* event)
{
    // Only the window's own way out sends the items to the kitchen.
    if (!m_closing) {
        event->ignore();
        return;
    }
    TfrmModelo::closeEvent(event);
}

bool TfrmDelivery::eventFilter(QObject* watched, QEvent* event)
{
    // The scale button is enabled only while the quantity box has focus.
    if (watched == m_quantity && event->type() == QEvent::FocusIn) m_scale->setEnabled(true);
    if (watched == m_code && event->type() == QEvent::FocusIn) m_scale->setEnabled(false);
    // Leaving the quantity box recomputes the line total from whatever was typed.
    if (watched == m_quantity && event->type() == QEvent::FocusOut) updateLineTotal();
    return TfrmModelo::eventFilter(watched, event);
}

bool TfrmDelivery::windowKey(QObject* target, QKeyEvent* event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Escape goes through closeOrder when the close button is enabled and is always consumed, so
    // it never dismisses the dialog any other way.
    if (key == Qt::Key_Escape) {
        if (m_close->isEnabled()) closeOrder();
        return true;
    }
    if (target == m_phone && enter) {
        findCustomerByPhone();
        return true;
    }
    if (target == m_postalCode && enter) {
        lookupPostalCode();
        return true;
    }
    if (isApp() && target == m_appPostalCode && enter) {
        lookupAppPostalCode();
        return true;
    }
    if (target == m_code) {
        if (enter) {
            lookupProduct();
            return true;
        }
        const QString typed = event->text();
        // X or x in the code box opens the combo sale for this order, creating the order first.
        if (typed == QLatin1String("X") || typed == QLatin1String("x")) {
            if (ensureOrder()) openComboSale(this, m_db, itemSale());
            return true;
        }
        return false;
    }
    if (target == m_quantity && enter) {
        updateLineTotal();
        // A pizza product goes to the pizza sale with this order and product, and the entry is
        // then cleared instead of being saved here.
        if (m_product && m_product->pizza) {
            openPizzaSale(this, m_db, {itemSale(), *m_product});
            clearEntry();
            m_code->setFocus();
        } else {
            m_save->setFocus();
        }
        return true;
    }
    // Enter on the save button clicks it.
    if (target == m_save && enter) {
        m_save->click();
        return true;
    }
    return false;
}

} // namespace vb
