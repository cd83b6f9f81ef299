/*
 * Runs the account-closing window, where the cashier picks a payment method, adjusts the discount
 * and the amount, and adds payment parts that an AccountSettlement records against the order. When
 * the balance reaches zero, closing the window settles the account. The constructor builds the
 * widgets, fills the header from the hand-over and loads the methods and the PIX settings; begin
 * then takes the order's lock and rereads what is owed. Every change to the parts ends in
 * recompute, which rereads parts and totals from the settlement, refills both grids and the
 * summary fields, and resets the amount to the balance. m_totals is the snapshot that
 * discountEdited, addPayment and openAdvances read between recomputes.
 */
#include "cash/ui/TfrmFechamentoCaixa.h"

#include "cash/ui/PixQrPanel.h"

#include "cash/ui/CashWindows.h"
#include "cash/ui/PaymentPartsGrid.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/core/Session.h"
#include "foundation/core/TextRules.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"
#include "service/core/OrderLock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

namespace {
// A field is "0" and locked when the method does not use it.
void useField(QLineEdit* field, bool used)
{
    field->setEnabled(used);
    if (!used) field->setText(QStringLiteral("0"));
}
} // namespace

// The settlement starts from the total carried by the hand-over; begin later covers what the
// database holds.
TfrmFechamentoCaixa::TfrmFechamentoCaixa(Database& db, const SettlementHandOver& handOver, QWidget* parent)
    : TfrmModelo(parent)
    , m_db(db)
    , m_handOver(handOver)
    , m_settlement(db, handOver.account.order, handOver.total)
{
    setObjectName(QStringLiteral("frmFechamentoCaixa"));
    setWindowTitle(QStringLiteral("FECHAMENTO DE CONTA"));
    resize(980, 660);

    auto* l = new QVBoxLayout(clientPanel());
    l->setSpacing(6);
    // The build calls set the blocks from top to bottom, and the setText calls below need the
    // widgets these calls create.
    buildHeader(l);
    buildEntry(l);
    buildGrids(l);
    buildButtons(l);

    m_number->setText(handOver.account.label());
    m_waiter->setText(handOver.waiterName);
    m_order->setText(handOver.account.orderText());
    m_products->setText(fmt::money(handOver.products));
    m_service->setText(fmt::money(handOver.service));
    m_cover->setText(fmt::money(handOver.cover));

    // The PIX settings are read first because updatePix, which methodChosen calls, builds its code
    // from them.
    guarded([this] {
        m_pixSettings = PixSettings::read(m_db);
        m_methods = m_settlement.methods();
        for (const PaymentMethod& m : m_methods)
            m_method->addItem(m.name);
        m_method->setCurrentIndex(m_methods.empty() ? -1 : 0);
        // Adding items to the connected combo already runs methodChosen for the first item. This
        // explicit call covers an empty list: the index stays -1, no signal fires, and every
        // detail field is locked at 0.
        methodChosen();
        // recompute then fills the totals and sets the amount to the balance, and the PIX code
        // follows that amount.
        recompute();
    });
    m_method->setFocus();
}

TfrmFechamentoCaixa::~TfrmFechamentoCaixa() = default;

bool TfrmFechamentoCaixa::begin()
{
    // ok is set only at the lambda's last step, so an early return or a failure inside leaves it
    // false.
    bool ok = false;
    guarded([this, &ok] {
        m_lock = std::make_unique<OrderLock>(m_db, m_handOver.account.order);
        // When another workstation holds the order, the lock object is dropped at once and the
        // cashier is warned that it is busy.
        if (!m_lock->held()) {
            m_lock.reset();
            Dialogs::warn(OrderLock::busyMessage());
            return;
        }
        // The total handed over was read a moment ago; the payment is taken against what the
        // database holds from now on.
        const AccountDue due = m_settlement.due(m_handOver.account);
        m_settlement.cover(due);
        // For example, if the hand-over said 120 and the database now holds 135, the summary shows
        // the new products, service and cover, and the warning names the new total of 135.
        if (due.total() != m_handOver.total) {
            showDue(due);
            Dialogs::warn(QStringLiteral("A conta foi alterada em outra estação. Novo total: R$ %1.")
                              .arg(fmt::money(due.total())));
        }
        recompute();
        ok = true;
    });
    // A begin that did not finish keeps no lock, so a failure after the lock was taken does not
    // leave the order held by this window.
    if (!ok) m_lock.reset();
    return ok;
}

// Only the three charges change here; the discount and the net value come from the next recompute.
void TfrmFechamentoCaixa::showDue(const AccountDue& due)
{
    m_products->setText(fmt::money(due.products));
    m_service->setText(fmt::money(due.service));
    m_cover->setText(fmt::money(due.cover));
}

void TfrmFechamentoCaixa::buildHeader(QVBoxLayout* layout)
{
    QWidget* p = clientPanel();
    layout->addWidget(
        banner(QStringLiteral("FECHAMENTO DE CONTA"), QStringLiteral("lbTitulo"), theme::Cash, p));

    auto* row = new QHBoxLayout;
    auto* info = new QGroupBox(QStringLiteral("Informações"), p);
    auto* g = new QGridLayout(info);
    m_number = valueLabel(QStringLiteral("lbMesa"), QStringLiteral("Número da mesa ou comanda"), info);
    m_waiter = valueLabel(QStringLiteral("lbGarcon"), QStringLiteral("Garçon ou atendente"), info);
    m_order = valueLabel(QStringLiteral("lbPedido"), QStringLiteral("Número do pedido"), info);
    g->addWidget(new QLabel(QStringLiteral("Mesa/Comanda:"), info), 0, 0);
    g->addWidget(m_number, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Garçon/Atend.:"), info), 1, 0);
    g->addWidget(m_waiter, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Pedido:"), info), 2, 0);
    g->addWidget(m_order, 2, 1);
    g->setColumnStretch(1, 1);
    row->addWidget(info, 1);

    auto* summary = new QGroupBox(QStringLiteral("Resumo:"), p);
    auto* s = new QGridLayout(summary);
    m_products = valueField(QStringLiteral("edVlProdutos"), summary);
    m_service = valueField(QStringLiteral("edTxServico"), summary);
    m_cover = valueField(QStringLiteral("edTxCouvert"), summary);
    m_discountTotal = valueField(QStringLiteral("edDesconto"), summary);
    m_accountNet = valueField(QStringLiteral("edVlComanda"), summary);
    theme::setBold(m_accountNet, 13);
    const std::pair<const char*, QLineEdit*> lines[] = {{"Valor do Produtos:", m_products},
                                                        {"Taxa de Serviço:", m_service},
                                                        {"Taxa de Couvert:", m_cover},
                                                        {"Desconto:", m_discountTotal},
                                                        {"Valor Comanda/Mesa:", m_accountNet}};
    int r = 0;
    for (const auto& [caption, field] : lines) {
        s->addWidget(fieldCaption(QString::fromUtf8(caption), field), r, 0);
        s->addWidget(field, r++, 1);
    }
    row->addWidget(summary, 1);
    layout->addLayout(row);
}

void TfrmFechamentoCaixa::buildEntry(QVBoxLayout* layout)
{
    auto* box = new QGroupBox(QStringLiteral("Pagamento"), clientPanel());
    auto* g = new QGridLayout(box);
    m_method = new QComboBox(box);
    m_method->setObjectName(QStringLiteral("cbFormaPagamento"));
    m_method->setMinimumWidth(220);
    // The combo is connected before any item exists, so the constructor's addItem calls already
    // reach methodChosen.
    connect(m_method, &QComboBox::currentIndexChanged, this, [this] { methodChosen(); });
    m_discount = entryField(QStringLiteral("edValorDesconto"), box);
    // Only typing in the discount recalculates the amount. recompute's setText emits no
    // textEdited, so it does not run discountEdited.
    connect(m_discount, &QLineEdit::textEdited, this, [this] { discountEdited(); });
    m_firstDue = dateField(QStringLiteral("dtVencimento"), box);
    m_firstDue->setDate(QDate::currentDate());
    m_instalments = new QSpinBox(box);
    m_instalments->setObjectName(QStringLiteral("spParcelas"));
    m_instalments->setRange(1, 12);
    m_amount = entryField(QStringLiteral("edValorParcelar"), box);
    theme::setBold(m_amount, 12);
    // The QR code follows the amount as it is typed.
    connect(m_amount, &QLineEdit::textEdited, this, [this] { updatePix(); });
    m_document = entryField(QStringLiteral("edDocumento"), box);
    m_authorization = entryField(QStringLiteral("edAutorizacao"), box);
    m_cheque = entryField(QStringLiteral("edNumCheque"), box);
    m_bank = entryField(QStringLiteral("edNumBanco"), box);
    m_ourNumber = entryField(QStringLiteral("edNossoNumero"), box);
    const QString parts = QStringLiteral("cadformapag");
    const QString receipts = QStringLiteral("contasreceber");
    // Each detail field is tied through limitToColumns to its column in both cadformapag and
    // contasreceber, with a length given per field.
    limitToColumns(m_document, m_db,
                   {{parts, QStringLiteral("documento")}, {receipts, QStringLiteral("numerodocumento")}}, 20);
    limitToColumns(m_authorization, m_db,
                   {{parts, QStringLiteral("autorizacao")}, {receipts, QStringLiteral("autorizacao")}}, 20);
    limitToColumns(m_cheque, m_db,
                   {{parts, QStringLiteral("numcheque")}, {receipts, QStringLiteral("numcheque")}}, 15);
    limitToColumns(m_bank, m_db,
                   {{parts, QStringLiteral("numbanco")}, {receipts, QStringLiteral("numbanco")}}, 5);
    limitToColumns(m_ourNumber, m_db,
                   {{parts, QStringLiteral("NossoNumero")}, {receipts, QStringLiteral("NossoNumero")}}, 20);
    m_add = new QPushButton(QStringLiteral("Adicionar"), box);
    m_add->setObjectName(QStringLiteral("btnAdicionar"));
    m_add->setMinimumHeight(40);
    connect(m_add, &QPushButton::clicked, this, [this] { guarded([this] { addPayment(); }); });

    // Top row: captions in grid row 0 and widgets in row 1, columns 0 to 4. Bottom row: captions
    // in row 2 and widgets in row 3.
    const std::pair<const char*, QWidget*> top[] = {{"Forma de Pagamento", m_method},
                                                    {"Valor Desconto", m_discount},
                                                    {"1º Vencimento", m_firstDue},
                                                    {"Qtde. Parcelas", m_instalments},
                                                    {"Valor A Pacelar", m_amount}};
    const std::pair<const char*, QWidget*> bottom[] = {{"Documento", m_document},
                                                       {"Autorização", m_authorization},
                                                       {"Nº Cheque", m_cheque},
                                                       {"Banco", m_bank},
                                                       {"Nosso Número", m_ourNumber}};
    int c = 0;
    for (const auto& [caption, w] : top) {
        w->setMinimumHeight(30);
        g->addWidget(fieldCaption(QString::fromUtf8(caption), w), 0, c);
        g->addWidget(w, 1, c++);
    }
    // c is 5 after the top loop, so Adicionar sits right of the amount and spans grid rows 1 to 3,
    // beside both rows of widgets.
    g->addWidget(m_add, 1, c, 3, 1);
    c = 0;
    for (const auto& [caption, w] : bottom) {
        w->setMinimumHeight(30);
        g->addWidget(fieldCaption(QString::fromUtf8(caption), w), 2, c);
        g->addWidget(w, 3, c++);
    }
    // Only column 0 stretches, so the method combo and the document field take the spare width.
    g->setColumnStretch(0, 2);
    layout->addWidget(box);
}

void TfrmFechamentoCaixa::buildGrids(QVBoxLayout* layout)
{
    QWidget* p = clientPanel();
    auto* row = new QHBoxLayout;
    m_parts = paymentPartsGrid(p);
    // The parts grid and the right-hand column share the row 3 to 2; the right-hand column stacks
    // the per-method grid over the instalment totals.
    row->addWidget(m_parts, 3);

    auto* right = new QVBoxLayout;
    m_perMethod = partsPerMethodGrid(p);
    right->addWidget(m_perMethod, 1);

    auto* instalments = new QGroupBox(QStringLiteral("Parcelamento"), p);
    auto* g = new QGridLayout(instalments);
    m_partsNet = valueField(QStringLiteral("edVlParcelas"), instalments);
    m_advances = valueField(QStringLiteral("edVlAdiantamento"), instalments);
    m_balance = valueField(QStringLiteral("edSaldo"), instalments);
    theme::setBold(m_balance, 13);
    g->addWidget(fieldCaption(QStringLiteral("Valor da Parcelas:"), m_partsNet), 0, 0);
    g->addWidget(m_partsNet, 0, 1);
    g->addWidget(fieldCaption(QStringLiteral("Valor Adiantamento:"), m_advances), 1, 0);
    g->addWidget(m_advances, 1, 1);
    g->addWidget(fieldCaption(QStringLiteral("Saldo a Parcelar:"), m_balance), 2, 0);
    g->addWidget(m_balance, 2, 1);
    right->addWidget(instalments);
    row->addLayout(right, 2);
    layout->addLayout(row, 1);
}

void TfrmFechamentoCaixa::buildButtons(QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    // make builds one button, adds it to the row and runs its action inside guarded. The action
    // receives the window pointer, so each lambda below captures nothing.
    auto make = [this, row](const QString& caption, const QString& name, auto action) {
        auto* b = new QPushButton(caption, clientPanel());
        b->setObjectName(name);
        b->setMinimumHeight(44);
        connect(b, &QPushButton::clicked, this,
                [this, action] { guarded([this, action] { action(this); }); });
        row->addWidget(b);
        return b;
    };
    // The button is kept in m_checkAll so that windowKey can tell when F3 is pressed on it.
    m_checkAll = make(QStringLiteral("F2 - Marcar Todos"), QStringLiteral("btnMarcar"),
                      [](TfrmFechamentoCaixa* w) { w->checkAll(true); });
    make(QStringLiteral("F3 - Desmarcar Todos"), QStringLiteral("btnDesmarcar"),
         [](TfrmFechamentoCaixa* w) { w->checkAll(false); });
    make(QStringLiteral("F4 - Cancelar Item"), QStringLiteral("btnCancelarItem"),
         [](TfrmFechamentoCaixa* w) { w->cancelChecked(); });
    make(QStringLiteral("F5 - Imprimir Comanda"), QStringLiteral("btnImprimir"),
         [](TfrmFechamentoCaixa* w) { w->printBill(); });
    make(QStringLiteral("F6 - Adiantamento"), QStringLiteral("btnAdiantamento"),
         [](TfrmFechamentoCaixa* w) { w->openAdvances(); });
    make(QStringLiteral("ESC - Fechar"), QStringLiteral("btnFechar"),
         [](TfrmFechamentoCaixa* w) { w->closeWindow(); });
    layout->addLayout(row);
}

const PaymentMethod* TfrmFechamentoCaixa::chosenMethod() const
{
    const int i = m_method->currentIndex();
    // An index of -1 (an empty combo or no selection) or one past m_methods gives null. Callers
    // treat null as no method: addPayment returns, methodChosen uses an empty type, and updatePix
    // makes no code.
    return i >= 0 && i < int(m_methods.size()) ? &m_methods[size_t(i)] : nullptr;
}

Money TfrmFechamentoCaixa::amountOf(const QLineEdit* field) const
{
    // Text that does not parse counts as the default Money, the same value that recompute puts in
    // the discount field.
    return Money::fromDisplay(field->text()).value_or(Money());
}

void TfrmFechamentoCaixa::recompute()
{
    // The parts are read once, and the same list feeds both the totals and the parts grid, so the
    // two always agree.
    const std::vector<SettlementPart> parts = m_settlement.parts();
    m_totals = m_settlement.totals(parts);
    fillPaymentParts(m_parts, parts);
    fillPartsPerMethod(m_perMethod, m_settlement.partsPerMethod());
    m_balance->setText(fmt::money(m_totals.balance));
    // After every change the amount is reset to the whole balance and the discount field to the
    // default Money. setText emits no textEdited, so discountEdited and the amount's own handler
    // do not run.
    m_amount->setText(fmt::money(m_totals.balance));
    m_discount->setText(fmt::money(Money()));
    m_discountTotal->setText(fmt::money(m_totals.discount));
    m_accountNet->setText(fmt::money(m_totals.accountNet));
    m_partsNet->setText(fmt::money(m_totals.partsNet));
    m_advances->setText(fmt::money(m_totals.advances));
    // updatePix runs last so that the QR code matches the amount just set.
    updatePix();
}

void TfrmFechamentoCaixa::updatePix()
{
    const PaymentMethod* method = chosenMethod();
    // Only a PX method builds a code, and payload may still give none. In either case the panel is
    // hidden, not destroyed.
    const std::optional<QString> code =
        method && method->type == QLatin1String("PX")
            ? m_pixSettings.payload(amountOf(m_amount), m_handOver.account.order)
            : std::nullopt;
    if (!code) {
        if (m_pix) m_pix->hide();
        return;
    }
    // The panel is created on first need, parented to the window, and reused afterwards.
    if (!m_pix) m_pix = new PixQrPanel(this);
    m_pix->showCharge(amountOf(m_amount), *code);
}

void TfrmFechamentoCaixa::discountEdited()
{
    // The amount is the balance less the typed discount. For example, a balance of 100.00 with
    // 10.00 typed gives 90.00, and unreadable discount text leaves the whole balance.
    m_amount->setText(fmt::money(m_totals.balance - amountOf(m_discount)));
    updatePix();
}

void TfrmFechamentoCaixa::methodChosen()
{
    const PaymentMethod* method = chosenMethod();
    const QString type = method ? method->type : QString();
    // The date and the instalments are re-enabled first, so that moving away from a PO or D method
    // unlocks them again.
    m_firstDue->setEnabled(true);
    m_instalments->setEnabled(true);
    // Each detail field is open only for the types that use it; the others are locked at 0.
    useField(m_cheque, type == QLatin1String("CH"));
    useField(m_bank, type == QLatin1String("CH"));
    useField(m_ourNumber, type == QLatin1String("DS"));
    updatePix();
    useField(m_document, type == QLatin1String("CC") || type == QLatin1String("CD"));
    useField(m_authorization, type == QLatin1String("CC") || type == QLatin1String("CD"));
    // PO and D take no detail at all: the due date is today, there is one instalment, and every
    // detail field is locked at 0.
    if (type == QLatin1String("PO") || type == QLatin1String("D")) {
        m_firstDue->setDate(QDate::currentDate());
        m_firstDue->setEnabled(false);
        m_instalments->setValue(1);
        m_instalments->setEnabled(false);
        for (QLineEdit* f : {m_document, m_authorization, m_cheque, m_bank, m_ourNumber})
            useField(f, false);
    }
}

void TfrmFechamentoCaixa::addPayment()
{
    const PaymentMethod* method = chosenMethod();
    if (!method) return;
    // A cash method forces a single instalment, whatever the spin box showed.
    if (method->isCash()) m_instalments->setValue(1);
    // A discount the program cannot read is refused, not taken for none: the cashier meant one.
    // Nor one finer than a centavo: the parts and the receipts would record it other than typed.
    const QString discountText = m_discount->text().trimmed();
    // An empty discount means none; any other text must parse.
    const std::optional<Money> discount =
        discountText.isEmpty() ? std::optional<Money>(Money()) : Money::fromDisplay(discountText);
    // For example, 1.005 is refused because it differs from its value rounded to two places.
    if (!discount || *discount != discount->rounded(2)) {
        Dialogs::warn(QStringLiteral("Desconto inválido"));
        m_discount->setFocus();
        return;
    }
    NewPayment payment;
    payment.method = *method;
    payment.amount = amountOf(m_amount);
    payment.discount = *discount;
    payment.instalments = m_instalments->value();
    payment.firstDue = m_firstDue->date();
    payment.document = m_document->text();
    payment.authorization = m_authorization->text();
    payment.cheque = m_cheque->text();
    payment.bank = m_bank->text();
    payment.ourNumber = m_ourNumber->text();
    // The settlement checks the payment against the balance of the last recompute. Each refusal
    // warns, focuses the field to fix and returns before recompute, so the amount and the discount
    // stay as typed.
    switch (m_settlement.add(payment, m_totals.balance)) {
    case AccountSettlement::AddResult::InvalidAmount:
        Dialogs::warn(QStringLiteral("Valor inválido"));
        m_amount->setFocus();
        return;
    case AccountSettlement::AddResult::ExceedsBalance:
        Dialogs::warn(QStringLiteral("Valor supera parcelas"));
        // The amount is reset to what can still be taken after the discount; for example, a
        // balance of 100.00 with a 5.00 discount gives 95.00.
        m_amount->setText(fmt::money(m_totals.balance - payment.discount));
        m_amount->setFocus();
        return;
    case AccountSettlement::AddResult::NegativeDiscount:
        Dialogs::warn(QStringLiteral("O desconto não pode ser negativo."));
        m_discount->setFocus();
        return;
    case AccountSettlement::AddResult::DiscountAboveBalance:
        Dialogs::warn(QStringLiteral("O desconto não pode ser maior que o saldo a parcelar (R$ %1).")
                          .arg(fmt::money(m_totals.balance)));
        m_discount->setFocus();
        return;
    case AccountSettlement::AddResult::TooManyInstalments:
        Dialogs::warn(QStringLiteral("Valor muito pequeno para essa quantidade de parcelas"));
        m_instalments->setFocus();
        return;
    case AccountSettlement::AddResult::Added:
        break;
    }
    // Only an added payment reaches this point; recompute rereads the parts and resets the amount
    // and the discount for the next one.
    recompute();
    m_method->setFocus();
}

void TfrmFechamentoCaixa::checkAll(bool checked)
{
    checkAllPaymentParts(m_parts, checked);
}

void TfrmFechamentoCaixa::cancelChecked()
{
    // These are the keys of the ticked parts; with none ticked, nothing is sent and nothing is
    // recomputed.
    const std::vector<qint64> keys = paymentPartsToCancel(m_parts);
    if (keys.empty()) return;
    m_settlement.cancel(keys);
    recompute();
}

void TfrmFechamentoCaixa::printBill()
{
    // The hand-over's printBill may be empty, and then nothing prints.
    if (m_handOver.printBill) m_handOver.printBill();
}

void TfrmFechamentoCaixa::openAdvances()
{
    // For example, an accountNet of 150.00 with 50.00 in parts passes 100.00 as the second value,
    // and advances of 20.00 plus 50.00 in parts pass 70.00 as the last.
    vb::openAdvances(this, m_db,
                     {m_handOver.account.order, m_totals.accountNet - m_totals.partsNet,
                      m_handOver.account.label(), m_handOver.waiterName,
                      m_totals.advances + m_totals.partsNet});
    // recompute runs afterwards so that the totals and the grids reread what the advances window
    // left.
    recompute();
}

void TfrmFechamentoCaixa::closeWindow()
{
    // The totals are read fresh from the settlement rather than taken from the last recompute.
    m_totals = m_settlement.totals();
    // With any balance left, the account is not settled: the parts are discarded and the window
    // closes anyway.
    if (!m_totals.balance.isZero()) {
        Dialogs::inform(QStringLiteral("A conta não foi encerrada: o saldo a parcelar não está zerado."));
        m_settlement.discardParts();
        accept();
        return;
    }
    // The bill prints, when the settlement asks for it, before settle runs.
    if (m_settlement.printsBillFirst()) printBill();
    const LoggedUser& user = Session::current().user;
    // A failure here leaves the window open with its parts, and nothing written: Esc tries again.
    const AccountSettlement::Result result =
        m_settlement.settle({m_handOver.account, m_handOver.customer, m_handOver.controle, user.userCode,
                             user.loginName, user.cashRegisterCode});
    switch (result.outcome) {
    case AccountSettlement::Outcome::Settled:
        // From here on released() reports true.
        m_released = true;
        Dialogs::inform(QStringLiteral("Mesa liberada com sucesso"));
        break;
    case AccountSettlement::Outcome::Busy:
        // The parts are shared by the order: they now belong to the workstation that has it.
        Dialogs::warn(OrderLock::busyMessage());
        accept();
        return;
    // Closed is warned, then, like Settled, it goes on to discard the parts and close.
    case AccountSettlement::Outcome::Closed:
        Dialogs::warn(OrderLock::closedMessage());
        break;
    case AccountSettlement::Outcome::Changed:
        // Nothing was written: the cashier sees the new total and the balance it leaves, and pays it.
        m_settlement.cover(result.now);
        showDue(result.now);
        recompute();
        Dialogs::warn(QStringLiteral("A conta foi alterada em outra estação. Novo total: R$ %1.")
                          .arg(fmt::money(result.now.total())));
        return;
    }
    // Only Settled and Closed reach this point; Busy and Changed return above.
    m_settlement.discardParts();
    accept();
}

bool TfrmFechamentoCaixa::windowKey(QObject* target, QKeyEvent* event)
{
    const int key = event->key();
    // Escape always goes through closeWindow, so the same settle-or-discard rules apply as with
    // the button.
    if (key == Qt::Key_Escape) {
        guarded([this] { closeWindow(); });
        return true;
    }
    // F3 is the calculator everywhere else; on the parts it unticks them all.
    const bool onParts = target == m_checkAll || target == m_parts || target == m_parts->viewport();
    switch (key) {
    case Qt::Key_F2:
        checkAll(true);
        return true;
    case Qt::Key_F3:
        // Returning false lets F3 reach its usual handler.
        if (!onParts) return false;
        checkAll(false);
        return true;
    case Qt::Key_F4:
        guarded([this] { cancelChecked(); });
        return true;
    case Qt::Key_F5:
        guarded([this] { printBill(); });
        return true;
    case Qt::Key_F6:
        guarded([this] { openAdvances(); });
        return true;
    default:
        return false;
    }
}

} // namespace vb
