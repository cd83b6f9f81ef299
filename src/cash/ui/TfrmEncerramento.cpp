/*
 * Lets the cashier add items to an account and pay it at once with one payment method. A product
 * code is looked up and a quantity typed, then the line is saved and confirmed. The grid shows the
 * consumption lines with check boxes that F4 cancels. The payment area shows the amount to pay,
 * what was handed over and the change. Every reload rereads the lines with the cover rule and
 * takes the amount to pay from m_settlement. Esc settles when a paid amount was typed, and on
 * success, or with nothing typed, sends the new items' tickets and closes. windowKey routes each
 * key, and every action runs inside guarded.
 */
#include "cash/ui/TfrmEncerramento.h"
#include "service/ui/ProductEntry.h"

#include "catalogue/ui/CatalogueWindows.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/core/Session.h"
#include "foundation/core/TextRules.h"
#include "foundation/ui/UiGuard.h"
#include "service/core/AccountOpening.h"
#include "service/core/OrderLock.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

namespace {
// Grid column indexes; ColX holds the check box used by cancelChecked.
enum Column { ColX = 0, ColCode = 1, ColProduct = 2, ColQty = 3, ColPrice = 4, ColTotal = 5 };

// Delivery and App share one title; Comanda falls through to the final return.
QString titleFor(AccountKind kind)
{
    switch (kind) {
    case AccountKind::Table:
        return QStringLiteral("CONSUMO DA MESA");
    case AccountKind::Counter:
        return QStringLiteral("CONSUMO DO BALCÃO");
    case AccountKind::Delivery:
    case AccountKind::App:
        return QStringLiteral("CONSUMO DO DELIVERY");
    case AccountKind::Comanda:
        break;
    }
    return QStringLiteral("CONSUMO DA COMANDA");
}
} // namespace

TfrmEncerramento::TfrmEncerramento(Database& db, const QuickSettlementHandOver& handOver, QWidget* parent)
    : TfrmModelo(parent)
    , m_db(db)
    , m_handOver(handOver)
    , m_entry(db)
    , m_settlement(db, handOver.account)
{
    setObjectName(QStringLiteral("frmEncerramento"));
    setWindowTitle(QStringLiteral("ENCERRAMENTO"));
    const QString field = Session::current().searchFieldName;
    m_account.ref = handOver.account;
    m_account.waiterCode = handOver.waiterCode;
    // An empty session setting falls back to "CODPROD".
    m_account.searchField = field.isEmpty() ? QStringLiteral("CODPROD") : field;

    auto* l = new QVBoxLayout(clientPanel());
    l->setSpacing(6);
    buildHeader(l);
    buildEntry(l);
    buildGrid(l);
    buildPayment(l);
    buildButtons(l);
    setMinimumSize(900, 660);

    m_title->setText(titleFor(m_account.ref.kind));
    m_number->setText(m_account.ref.label());
    m_order->setText(m_account.ref.orderText());
    // The entry row starts empty, with quantity and save disabled, before any database read, so it
    // is in that state even if loading fails.
    clearEntry();
    guarded([this] {
        // The cover follows the order's people and the day, as on the consumption entry.
        const auto info = m_entry.orderInfo(m_account.ref.order);
        const auto rule = m_entry.coverRule(info.reference);
        m_account.coverDay = rule.coverDay;
        // With a cover day the people count is raised to the rule's minimum: an order of 2 people
        // with a minimum of 4 counts 4; without a cover day it stays 2.
        m_account.people = std::max(info.people, rule.coverDay ? rule.minimumPeople : 0);
        m_methods = AccountSettlement(m_db, m_account.ref.order, Money()).methods();
        // No method until the cashier picks one: a receipt always says how it was paid.
        m_method->addItem(QString());
        for (const PaymentMethod& m : m_methods)
            m_method->addItem(m.name);
        reload();
    });
    m_code->setFocus();
}

// Rebuilds one grid row per consumption line with an unticked box, so ticks do not survive a
// reload, and grid row r stays m_lines[r] for cancelChecked.
void TfrmEncerramento::reload()
{
    m_lines = m_entry.readAndRecompute(m_account).lines;
    m_grid->setRowCount(int(m_lines.size()));
    for (int r = 0; r < int(m_lines.size()); ++r) {
        const ConsumptionLine& line = m_lines[size_t(r)];
        auto* x = new QTableWidgetItem;
        x->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        x->setCheckState(Qt::Unchecked);
        m_grid->setItem(r, ColX, x);
        m_grid->setItem(r, ColCode, new QTableWidgetItem(line.code));
        m_grid->setItem(r, ColProduct, new QTableWidgetItem(line.product));
        const std::pair<int, QString> amounts[] = {{ColQty, fmt::number(line.quantity, 3)},
                                                   {ColPrice, fmt::money(line.unitPrice)},
                                                   {ColTotal, fmt::money(line.total)}};
        for (const auto& [column, text] : amounts) {
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, column, item);
        }
    }
    // The amount to pay is read again after the lines, so it reflects what was just saved or
    // cancelled.
    showToPay(m_settlement.toPay().amount);
}

void TfrmEncerramento::showToPay(Money amount)
{
    m_toPay = amount;
    m_toPayField->setText(fmt::money(amount));
    m_amount->setText(fmt::money(amount));
    m_summaryTotal->setText(fmt::money(amount));
    // Change is recomputed only when a paid amount was already typed, so a reload never prompts
    // for one.
    if (!m_paid->text().trimmed().isEmpty()) computeChange();
}

void TfrmEncerramento::clearEntry()
{
    // With no product loaded, saveLine's total comes out as Money() and is refused.
    m_product.reset();
    m_code->clear();
    m_name->clear();
    m_quantity->setText(QStringLiteral("0"));
    m_unitPrice->setText(fmt::money(Money()));
    m_total->setText(fmt::money(Money()));
    m_quantity->setEnabled(false);
    m_save->setEnabled(false);
}

void TfrmEncerramento::loadProduct(const SaleProduct& product)
{
    m_product = product;
    m_code->setText(product.code);
    m_name->setText(product.name);
    // Starts from the product's minimum quantity when it has one, else 1: a minimum of 0.5 shows
    // 0,500 with three decimals.
    m_quantity->setText(fmt::number(product.minimumQuantity > 0 ? product.minimumQuantity : 1.0, 3));
    m_unitPrice->setText(fmt::money(product.price));
    m_quantity->setEnabled(true);
    m_save->setEnabled(true);
    updateTotal();
    m_quantity->setFocus();
    m_quantity->selectAll();
}

void TfrmEncerramento::updateTotal()
{
    const auto qty = text::quantityFromText(m_quantity->text());
    // Price times quantity, or Money() when there is no product or the quantity does not parse:
    // 12,00 × 2 shows 24,00.
    m_total->setText(fmt::money(m_product && qty ? m_product->price.times(*qty) : Money()));
}

void TfrmEncerramento::lookupProduct()
{
    const QString typed = m_code->text().trimmed();
    // A code that resolves loads its product; otherwise the entry row is cleared and focus goes
    // back to the code.
    if (const auto product = productOfCode(this, m_db, m_entry, typed, m_account.searchField)) {
        loadProduct(*product);
    } else {
        clearEntry();
        m_code->setFocus();
    }
}

void TfrmEncerramento::saveLine()
{
    const auto qty = text::quantityFromText(m_quantity->text());
    const Money total = m_product && qty ? m_product->price.times(*qty) : Money();
    // Total is above Money() only when both a product and a quantity exist, so the dereferences
    // below always have values.
    if (total <= Money()) {
        Dialogs::warn(QStringLiteral("Produto sem preço ou quantidade de venda"));
        return;
    }
    // Refuses a quantity or line total above ConsumptionEntry's limits.
    if (*qty > ConsumptionEntry::QuantityLimit || total > ConsumptionEntry::lineTotalLimit()) {
        Dialogs::warn(QStringLiteral("Quantidade inválida."));
        return;
    }
    // The product loaded, never the text typed in the code field.
    const auto saved = m_entry.saveLine(m_account, *m_product, *qty, QString(), QStringLiteral("O"));
    // If saving returns nothing, the entry row stays as typed.
    if (!saved) return;
    // Confirmed at once: a line taken back here stays on the comanda as cancelled.
    m_entry.confirm(m_account, {saved->lineKey});
    clearEntry();
    reload();
    m_code->setFocus();
}

void TfrmEncerramento::cancelChecked()
{
    std::vector<ConsumptionLine> ticked;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (m_grid->item(r, ColX)->checkState() == Qt::Checked) ticked.push_back(m_lines[size_t(r)]);
    if (ticked.empty()) return;
    // No button is preselected, and any answer but Yes leaves the lines untouched.
    if (Dialogs::instance().message(QStringLiteral("Confirma o cancelamento do(s) item(s) selecionado(s)?"),
                                    QStringLiteral("Atenção"), Dialogs::Icon::Warning,
                                    Dialogs::Yes | Dialogs::No | Dialogs::NoPreselected) != Dialogs::Yes)
        return;
    m_entry.cancelLines(m_account, ticked, Session::current().user.waiter);
    reload();
}

void TfrmEncerramento::methodChosen()
{
    const auto method = chosenMethod();
    m_methodCode->setText(method ? QString::number(method->code) : QString());
}

std::optional<PaymentMethod> TfrmEncerramento::chosenMethod() const
{
    // Combo entry 0 is the blank item, so the index is shifted by one: entry 2 gives m_methods[1],
    // and the blank gives none.
    const int index = m_method->currentIndex() - 1;
    if (index < 0 || index >= int(m_methods.size())) return std::nullopt;
    return m_methods[size_t(index)];
}

std::optional<Money> TfrmEncerramento::paidAmount()
{
    const auto paid = Money::fromDisplay(m_paid->text());
    // Refuses text that does not parse, a negative amount, or one that changes when rounded to two
    // places. Zero is accepted.
    if (!paid || *paid < Money() || *paid != paid->rounded(2)) {
        Dialogs::warn(QStringLiteral("Valor pago inválido."));
        m_paid->setFocus();
        m_paid->selectAll();
        return std::nullopt;
    }
    return paid;
}

void TfrmEncerramento::computeChange()
{
    // Blocks a nested call while this one is still running, such as one set off while its message
    // box is open.
    if (m_askingPaid) return;
    m_askingPaid = true;
    if (m_paid->text().trimmed().isEmpty()) {
        Dialogs::inform(QStringLiteral("Digite o valor pago!"));
        m_paid->setFocus();
    } else if (const auto paid = paidAmount()) {
        m_paid->setText(fmt::money(*paid));
        // Change is paid minus the amount to pay and may be negative: 50,00 paid on 42,30 gives
        // 7,70.
        const Money change = *paid - m_toPay;
        m_change->setText(fmt::money(change));
        m_summaryPaid->setText(fmt::money(*paid));
        m_summaryChange->setText(fmt::money(change));
    }
    m_askingPaid = false;
}

void TfrmEncerramento::closeWindow()
{
    // With "Valor Pago" empty, the window closes without settling.
    if (!m_paid->text().trimmed().isEmpty()) {
        const auto paid = paidAmount();
        if (!paid) return;
        settle(*paid);
        // Any outcome other than Settled keeps the window open for the cashier to correct.
        if (!m_settled) return;
    }
    // What was entered here goes to the kitchen now, not when another entry of this number closes.
    m_entry.releaseTickets(m_account);
    accept();
}

void TfrmEncerramento::settle(Money paid)
{
    const LoggedUser& user = Session::current().user;
    const SettlementClosing closing{m_account.ref,
                                    AccountOpening(m_db).orderCustomer(m_account.ref.order),
                                    0,
                                    user.userCode,
                                    user.loginName,
                                    user.cashRegisterCode};
    // The amount to pay as shown is passed along, and result.now carries the amount the settlement
    // found when it differs.
    const QuickSettlement::Result result = m_settlement.settle(chosenMethod(), paid, m_toPay, closing);
    switch (result.outcome) {
    case QuickSettlement::Outcome::Settled:
        m_settled = true;
        Dialogs::inform(QStringLiteral("Baixa Realizada com Sucesso!"));
        return;
    case QuickSettlement::Outcome::NoMethod:
        Dialogs::warn(QStringLiteral("Escolha a forma de pagamento."));
        m_method->setFocus();
        return;
    case QuickSettlement::Outcome::TooLittle:
        Dialogs::warn(
            QStringLiteral("O valor pago é menor que o valor a pagar (R$ %1).").arg(fmt::money(result.now)));
        m_paid->setFocus();
        m_paid->selectAll();
        return;
    case QuickSettlement::Outcome::CashOnly:
        Dialogs::warn(QStringLiteral("Troco só pode ser dado em dinheiro."));
        m_paid->setFocus();
        m_paid->selectAll();
        return;
    case QuickSettlement::Outcome::Nothing:
        Dialogs::warn(QStringLiteral("Não há consumo a pagar nesta comanda."));
        m_code->setFocus();
        return;
    case QuickSettlement::Outcome::Busy:
        Dialogs::warn(OrderLock::busyMessage());
        return;
    case QuickSettlement::Outcome::Closed:
        Dialogs::warn(OrderLock::closedMessage());
        // The order is already closed: tickets still go out and the window closes, with settled()
        // left false.
        m_entry.releaseTickets(m_account);
        accept();
        return;
    case QuickSettlement::Outcome::Changed:
        // The grid and amount to pay are reread before the new total is shown, so the next Esc
        // settles against it.
        reload();
        Dialogs::warn(QStringLiteral("A conta foi alterada em outra estação. Novo total: R$ %1.")
                          .arg(fmt::money(result.now)));
        return;
    }
}

bool TfrmEncerramento::windowKey(QObject* target, QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        guarded([this] { closeWindow(); });
        return true;
    }
    if (key == Qt::Key_F4) {
        guarded([this] { cancelChecked(); });
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (target == m_code) {
            guarded([this] { lookupProduct(); });
            return true;
        }
        if (target == m_quantity) {
            guarded([this] { saveLine(); });
            return true;
        }
    }
    // Keys not handled above return false here rather than going to TfrmModelo::windowKey.
    return false;
}

} // namespace vb
