/*
 * Runs the payment window for one order of a courier's run. The header shows the run, the courier
 * and the order's amounts, the entry box collects one payment part, and two grids list the parts
 * typed so far and their sum per method. m_payment holds the parts and totals, and every change
 * goes through it: addPayment and cancelChecked change it, then recompute() reloads both grids and
 * the balance fields from it. After construction, begin() must be called to take the order's lock
 * and fill the grids; the lock stays in m_lock for the window's lifetime. closeWindow either
 * leaves the parts for a later visit or asks m_payment to bill the order.
 */
#include "delivery/ui/TfrmFechamentoCaixaDelivery.h"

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

// m_payment is built from the database, the run number and the order, and the header, the entry
// box and the grids are laid out in that order. m_method must exist before the guarded block fills
// it. Items are added in the same order as m_methods, so a combo index is also an index into
// m_methods. When the list is empty the index is -1, so chosenMethod() returns null. Adding the
// first item already fires currentIndexChanged; the explicit methodChosen() call also covers an
// empty list, where no signal fires.
TfrmFechamentoCaixaDelivery::TfrmFechamentoCaixaDelivery(Database& db, qint64 batch, const QString& courier,
                                                         const RunOrder& order, QWidget* parent)
    : TfrmModelo(parent)
    , m_db(db)
    , m_payment(db, batch, order)
{
    setObjectName(QStringLiteral("frmFechamentoCaixaDelivery"));
    setWindowTitle(QStringLiteral("FECHAMENTO DELIVERY"));
    resize(960, 660);

    auto* l = new QVBoxLayout(clientPanel());
    l->setSpacing(6);
    buildHeader(l, batch, courier);
    buildEntry(l);
    buildGrids(l);

    guarded([this] {
        m_methods = m_payment.methods();
        for (const PaymentMethod& m : m_methods)
            m_method->addItem(m.name);
        m_method->setCurrentIndex(m_methods.empty() ? -1 : 0);
        methodChosen();
    });
    m_method->setFocus();
}

TfrmFechamentoCaixaDelivery::~TfrmFechamentoCaixaDelivery() = default;

// ok becomes true only when the lock is held and recompute() has run. If recompute fails after the
// lock was taken, ok stays false and the lock is released again, so a window that won't open does
// not keep the order.
bool TfrmFechamentoCaixaDelivery::begin()
{
    bool ok = false;
    guarded([this, &ok] {
        // The lock is taken on the order number. held() reports whether this window got it; if
        // not, the lock is dropped at once and the cashier is warned.
        m_lock = std::make_unique<OrderLock>(m_db, m_payment.order().order);
        if (!m_lock->held()) {
            m_lock.reset();
            Dialogs::warn(OrderLock::busyMessage());
            return;
        }
        recompute();
        ok = true;
    });
    if (!ok) m_lock.reset();
    return ok;
}

void TfrmFechamentoCaixaDelivery::buildHeader(QVBoxLayout* layout, qint64 batch, const QString& courier)
{
    QWidget* p = clientPanel();
    const RunOrder& o = m_payment.order();
    layout->addWidget(
        banner(QStringLiteral("FECHAMENTO DELIVERY"), QStringLiteral("lbTitulo"), theme::Cash, p));
    auto* row = new QHBoxLayout;
    auto* info = new QGroupBox(QStringLiteral("Informações"), p);
    auto* g = new QGridLayout(info);
    // Each caption is paired with its value label. The labels are filled first and then placed one
    // per row, with the caption in column 0 and the value in column 1.
    const std::pair<const char*, QLabel*> labels[] = {
        {"Entrega:", valueLabel(QStringLiteral("lbEntrega"), QStringLiteral("Número da entrega"), info)},
        {"Entregador:", valueLabel(QStringLiteral("lbEntregador"), QStringLiteral("Entregador"), info)},
        {"Pedido:", valueLabel(QStringLiteral("lbPedido"), QStringLiteral("Número do pedido"), info)}};
    // The run number is left-padded to a width of 2 before it is shown.
    labels[0].second->setText(text::leftPad(QString::number(batch), 2));
    labels[1].second->setText(courier);
    labels[2].second->setText(QString::number(o.order));
    int r = 0;
    for (const auto& [caption, label] : labels) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), info), r, 0);
        g->addWidget(label, r++, 1);
    }
    g->setColumnStretch(1, 1);
    row->addWidget(info, 1);

    auto* summary = new QGroupBox(QStringLiteral("Resumo"), p);
    auto* s = new QGridLayout(summary);
    // Valor da Entrega is derived as total plus change. For example, a total of 50.00 with 20.00
    // change shows 70.00.
    const std::tuple<const char*, const char*, Money> values[] = {
        {"Valor do Produtos:", "edVlProdutos", o.products},
        {"Taxa de Entrega:", "edTaxaEntrega", o.fee},
        {"Valor do Troco:", "edVlTroco", o.change},
        {"Sub-Total:", "edSubTotal", o.total},
        {"Valor da Entrega:", "edVlEntrega", o.total + o.change}};
    r = 0;
    for (const auto& [caption, name, value] : values) {
        QLineEdit* field = valueField(QString::fromLatin1(name), summary);
        field->setText(fmt::money(value));
        // The five fields are placed two per row, and each row takes two grid rows. r/2*2 gives
        // the grid row and r%2*2 the caption column. So r=0 goes to row 0, columns 0/1; r=1 to row
        // 0, columns 2/3; r=2 to row 2, columns 0/1; r=4 to row 4, columns 0/1.
        s->addWidget(fieldCaption(QString::fromUtf8(caption), field), r / 2 * 2, r % 2 * 2);
        s->addWidget(field, r / 2 * 2, r % 2 * 2 + 1);
        ++r;
    }
    row->addWidget(summary, 2);
    layout->addLayout(row);
}

void TfrmFechamentoCaixaDelivery::buildEntry(QVBoxLayout* layout)
{
    auto* box = new QGroupBox(QStringLiteral("Pagamento"), clientPanel());
    auto* g = new QGridLayout(box);
    m_method = new QComboBox(box);
    m_method->setObjectName(QStringLiteral("cbMoeda"));
    m_method->setMinimumWidth(200);
    // Every change of method runs methodChosen() again, so the date and instalment fields follow
    // the method type.
    connect(m_method, &QComboBox::currentIndexChanged, this, [this] { methodChosen(); });
    m_firstDue = dateField(QStringLiteral("dtVencimento"), box);
    m_firstDue->setDate(QDate::currentDate());
    m_instalments = new QSpinBox(box);
    m_instalments->setObjectName(QStringLiteral("spParcelas"));
    // A part can be split into 1 to 12 instalments.
    m_instalments->setRange(1, 12);
    m_amount = entryField(QStringLiteral("edValorParcelar"), box);
    theme::setBold(m_amount, 12);
    m_document = entryField(QStringLiteral("edDocumento"), box);
    m_authorization = entryField(QStringLiteral("edAutorizacao"), box);
    m_bank = entryField(QStringLiteral("edNumBanco"), box);
    m_cheque = entryField(QStringLiteral("edNumCheque"), box);
    m_ourNumber = entryField(QStringLiteral("edNossoNumero"), box);
    const QString parts = QStringLiteral("cadformapag");
    const QString receipts = QStringLiteral("contasreceber");
    // Each document field is passed to limitToColumns with its column in both cadformapag and
    // contasreceber and with the number given here, so the text typed is bounded against where it
    // is stored.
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
    // All five document fields start with "0" rather than empty.
    for (QLineEdit* f : {m_document, m_authorization, m_bank, m_cheque, m_ourNumber})
        f->setText(QStringLiteral("0"));
    auto* add = new QPushButton(QStringLiteral("Adicionar"), box);
    add->setObjectName(QStringLiteral("btnAdicionar"));
    add->setMinimumHeight(40);
    connect(add, &QPushButton::clicked, this, [this] { guarded([this] { addPayment(); }, this); });

    // The top fields take captions in row 0 and widgets in row 1, columns 0 to 3, and the
    // Adicionar button sits in column 4 of row 1. The bottom fields use rows 2 and 3, columns 0 to
    // 4.
    const std::pair<const char*, QWidget*> top[] = {{"Moeda", m_method},
                                                    {"1º Vencimento", m_firstDue},
                                                    {"Qtde. Parcelas", m_instalments},
                                                    {"Valor A Pacelar", m_amount}};
    const std::pair<const char*, QWidget*> bottom[] = {{"Documento", m_document},
                                                       {"Autorização", m_authorization},
                                                       {"Nº Banco:", m_bank},
                                                       {"Nº Cheque:", m_cheque},
                                                       {"Nosso Número:", m_ourNumber}};
    int c = 0;
    for (const auto& [caption, w] : top) {
        w->setMinimumHeight(30);
        g->addWidget(fieldCaption(QString::fromUtf8(caption), w), 0, c);
        g->addWidget(w, 1, c++);
    }
    g->addWidget(add, 1, 4, 1, 1);
    c = 0;
    for (const auto& [caption, w] : bottom) {
        w->setMinimumHeight(30);
        g->addWidget(fieldCaption(QString::fromUtf8(caption), w), 2, c);
        g->addWidget(w, 3, c++);
    }
    // Only column 0, which holds the method combo, stretches.
    g->setColumnStretch(0, 2);
    layout->addWidget(box);
}

void TfrmFechamentoCaixaDelivery::buildGrids(QVBoxLayout* layout)
{
    QWidget* p = clientPanel();
    auto* row = new QHBoxLayout;
    m_parts = paymentPartsGrid(p);
    row->addWidget(m_parts, 3);

    auto* right = new QVBoxLayout;
    m_perMethod = partsPerMethodGrid(p);
    right->addWidget(m_perMethod, 1);
    auto* instalments = new QGroupBox(QStringLiteral("Parcelamento"), p);
    auto* g = new QGridLayout(instalments);
    m_partsTotal = valueField(QStringLiteral("edVlParcelas"), instalments);
    m_balance = valueField(QStringLiteral("edSaldo"), instalments);
    theme::setBold(m_balance, 13);
    g->addWidget(fieldCaption(QStringLiteral("Valor da Parcelas:"), m_partsTotal), 0, 0);
    g->addWidget(m_partsTotal, 0, 1);
    g->addWidget(fieldCaption(QStringLiteral("Saldo a Parcelar"), m_balance), 1, 0);
    g->addWidget(m_balance, 1, 1);
    right->addWidget(instalments);
    row->addLayout(right, 2);
    layout->addLayout(row, 1);

    auto* buttons = new QHBoxLayout;
    // Every button made here runs its action under guarded. The button is returned so that the F2
    // button can be kept in m_checkAll, which windowKey uses to tell whether the parts have focus.
    auto make = [this, buttons](const QString& caption, const QString& name, std::function<void()> action) {
        auto* b = new QPushButton(caption, clientPanel());
        b->setObjectName(name);
        b->setMinimumHeight(44);
        connect(b, &QPushButton::clicked, this, [this, action] { guarded(action, this); });
        buttons->addWidget(b);
        return b;
    };
    m_checkAll =
        make(QStringLiteral("F2 - Marcar Todos"), QStringLiteral("btnMarcar"), [this] { checkAll(true); });
    make(QStringLiteral("F3 - Desmarcar Todos"), QStringLiteral("btnDesmarcar"), [this] { checkAll(false); });
    make(QStringLiteral("F4 - Cancelar Item"), QStringLiteral("btnCancelarItem"),
         [this] { cancelChecked(); });
    make(QStringLiteral("ESC - Fechar"), QStringLiteral("btnFechar"), [this] { closeWindow(); });
    layout->addLayout(buttons);
}

// The index is bounds-checked against m_methods, so -1 or an index past the list gives null. The
// pointer points into m_methods, which is only assigned in the constructor.
const PaymentMethod* TfrmFechamentoCaixaDelivery::chosenMethod() const
{
    const int i = m_method->currentIndex();
    return i >= 0 && i < int(m_methods.size()) ? &m_methods[size_t(i)] : nullptr;
}

// The parts are read once and passed to totals(), so the totals always match the rows shown. The
// amount field is pre-filled with the balance, so the next part defaults to paying the rest. For
// example, with an order of 80.00 and 50.00 already typed, both the balance and the amount show
// 30.00.
void TfrmFechamentoCaixaDelivery::recompute()
{
    const std::vector<SettlementPart> parts = m_payment.parts();
    const CourierOrderPayment::Totals totals = m_payment.totals(parts);
    fillPaymentParts(m_parts, parts);
    fillPartsPerMethod(m_perMethod, m_payment.partsPerMethod());
    m_partsTotal->setText(fmt::money(totals.parts));
    m_balance->setText(fmt::money(totals.balance));
    m_amount->setText(fmt::money(totals.balance));
}

void TfrmFechamentoCaixaDelivery::methodChosen()
{
    const PaymentMethod* method = chosenMethod();
    // Cash is taken today and at once.
    const bool atOnce = method && (method->isCash() || method->type == QLatin1String("PO"));
    // Methods that are cash or have type PO force today's date and a single instalment, and lock
    // both fields. Any other method, or no method at all, unlocks them.
    if (atOnce) {
        m_firstDue->setDate(QDate::currentDate());
        m_instalments->setValue(1);
    }
    m_firstDue->setEnabled(!atOnce);
    m_instalments->setEnabled(!atOnce);
}

// Without a method nothing happens. The form's values are copied into a NewPayment, and
// m_payment.add decides whether it is accepted.
void TfrmFechamentoCaixaDelivery::addPayment()
{
    const PaymentMethod* method = chosenMethod();
    if (!method) return;
    NewPayment payment;
    payment.method = *method;
    // Amount text that can't be parsed becomes a default Money() and is still passed to add.
    payment.amount = Money::fromDisplay(m_amount->text()).value_or(Money());
    payment.instalments = m_instalments->value();
    payment.firstDue = m_firstDue->date();
    payment.document = m_document->text();
    payment.authorization = m_authorization->text();
    payment.cheque = m_cheque->text();
    payment.bank = m_bank->text();
    payment.ourNumber = m_ourNumber->text();
    // Each refusal warns and focuses the field to correct. It returns before recompute(), so
    // everything typed stays in the form. Only Added refreshes the grids and the amount, then
    // moves focus back to the method for the next part.
    switch (m_payment.add(payment)) {
    case CourierOrderPayment::AddResult::InvalidAmount:
        Dialogs::warn(QStringLiteral("Valor inválido"));
        m_amount->setFocus();
        return;
    case CourierOrderPayment::AddResult::ExceedsBalance:
        Dialogs::warn(QStringLiteral("Valor supera parcelas"));
        m_amount->setFocus();
        return;
    case CourierOrderPayment::AddResult::TooManyInstalments:
        Dialogs::warn(QStringLiteral("Valor muito pequeno para essa quantidade de parcelas"));
        m_instalments->setFocus();
        return;
    case CourierOrderPayment::AddResult::Added:
        break;
    }
    recompute();
    m_method->setFocus();
}

void TfrmFechamentoCaixaDelivery::checkAll(bool checked)
{
    // Only the grid's check marks change; m_payment is untouched until cancelChecked runs.
    checkAllPaymentParts(m_parts, checked);
}

void TfrmFechamentoCaixaDelivery::cancelChecked()
{
    // The keys of the ticked parts are collected from the grid. With none ticked, nothing is
    // cancelled or reloaded.
    const std::vector<qint64> keys = paymentPartsToCancel(m_parts);
    if (keys.empty()) return;
    m_payment.cancel(keys);
    recompute();
}

void TfrmFechamentoCaixaDelivery::closeWindow()
{
    // With a balance the parts stay for the next visit.
    if (!m_payment.totals().balance.isZero()) {
        accept();
        return;
    }
    // The session user's code, login and cash register are what m_payment.close receives.
    const LoggedUser& user = Session::current().user;
    // A failure is shown by the caller and leaves the window open with its parts: Esc tries again.
    switch (m_payment.close({user.userCode, user.loginName, user.cashRegisterCode})) {
    case CourierOrderPayment::Outcome::Closed:
        // Only a Closed outcome sets m_closed and calls the optional paid callback, so closed() is
        // true only after billing here.
        m_closed = true;
        Dialogs::inform(QStringLiteral("Fechamento feito com sucesso"));
        if (m_onPaid) m_onPaid();
        break;
    case CourierOrderPayment::Outcome::Balance:
        // The order changed since it was read: the parts stay, and the next visit shows the balance.
        Dialogs::warn(
            QStringLiteral("O valor do pedido foi alterado em outra estação: confira as parcelas."));
        break;
    case CourierOrderPayment::Outcome::AlreadyBilled:
        Dialogs::inform(QStringLiteral("Pedido já faturado"));
        break;
    case CourierOrderPayment::Outcome::Busy:
        Dialogs::warn(OrderLock::busyMessage());
        break;
    case CourierOrderPayment::Outcome::Gone:
        Dialogs::warn(QStringLiteral("O pedido não está mais nesta entrega."));
        break;
    }
    // Every outcome that close() returns ends the window, whether the order was billed or not.
    accept();
}

// Escape is always consumed and runs closeWindow under guarded.
bool TfrmFechamentoCaixaDelivery::windowKey(QObject* target, QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        guarded([this] { closeWindow(); }, this);
        return true;
    }
    // F3 is the calculator everywhere else; on the parts it unticks them all.
    const bool onParts = target == m_checkAll || target == m_parts || target == m_parts->viewport();
    switch (key) {
    // F2 ticks all parts whatever has focus, and F4 always tries to cancel the ticked parts. F3
    // away from the parts returns false, so the key goes on to other handlers. Any other key is
    // likewise left unhandled here.
    case Qt::Key_F2:
        checkAll(true);
        return true;
    case Qt::Key_F3:
        if (!onParts) return false;
        checkAll(false);
        return true;
    case Qt::Key_F4:
        guarded([this] { cancelChecked(); }, this);
        return true;
    default:
        return false;
    }
}

} // namespace vb
