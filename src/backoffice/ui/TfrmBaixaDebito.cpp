/*
 * Shows one payable's supplier, trade name and due date, takes the payment date, interest and
 * discount, and keeps the paid value current from the stored bill value. recompute runs on every
 * change to interest or discount. settle checks the amounts, asks for confirmation and hands the
 * payment to Payables::pay, which reports whether it was written, already paid, changed or gone at
 * another station. Only a written payment sets m_paid and accepts the dialog; every other outcome
 * warns and rejects it.
 */
#include "backoffice/ui/TfrmBaixaDebito.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/core/RegisterTable.h"
#include "foundation/core/Session.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vb {

namespace {
// An empty field counts as zero, so a blank interest or discount is not an error; text that
// Money::fromDisplay cannot read gives an empty optional.
std::optional<Money> amount(const QLineEdit* field)
{
    const QString typed = field->text().trimmed();
    if (typed.isEmpty()) return Money();
    return Money::fromDisplay(typed);
}
} // namespace

TfrmBaixaDebito::TfrmBaixaDebito(Database& db, const Payable& bill, const QString& name,
                                 const QString& tradeName, QWidget* parent)
    : TfrmModelo(parent)
    , m_payables(db)
    , m_bill(bill)
{
    setObjectName(QStringLiteral("frmBaixaDebito"));
    setWindowTitle(QStringLiteral("BAIXAR DÉBITO"));
    auto* outer = new QVBoxLayout(clientPanel());
    outer->addWidget(
        banner(QStringLiteral("BAIXAR DÉBITO"), QStringLiteral("lblTitulo"), theme::Cash, clientPanel()));
    outer->addWidget(
        valueLabel(QStringLiteral("lblFornecedor"), QStringLiteral("Fornecedor"), clientPanel(), 12));
    outer->addWidget(
        valueLabel(QStringLiteral("lblFantasia"), QStringLiteral("Fantasia"), clientPanel(), 10));
    outer->addWidget(
        valueLabel(QStringLiteral("lblVencimento"), QStringLiteral("Vencimento"), clientPanel(), 11));
    // The labels are found by the object names given to valueLabel just above.
    findChild<QLabel*>(QStringLiteral("lblFornecedor"))->setText(name);
    findChild<QLabel*>(QStringLiteral("lblFantasia"))->setText(tradeName);
    findChild<QLabel*>(QStringLiteral("lblVencimento"))
        ->setText(QStringLiteral("VENCIMENTO: ") + fmt::date(bill.due));

    auto* form = new QGridLayout;
    m_dtPagamento = dateField(QStringLiteral("dtPagamento"), clientPanel());
    // The payment date starts as today.
    m_dtPagamento->setDate(QDate::currentDate());
    const auto money = [this](const char* name, bool editable) {
        QLineEdit* e = editable ? entryField(QString::fromLatin1(name), clientPanel())
                                : valueField(QString::fromLatin1(name), clientPanel());
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(160);
        // Accepts up to twelve digits or dots, then an optional comma with up to two decimals,
        // such as 1.500,75; partial input such as 150, is allowed while typing.
        if (editable)
            e->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9.]{0,12}(,[0-9]{0,2})?")), e));
        return e;
    };
    // The bill's value is the one stored: what is paid is worked out from it, not from a retyped one.
    m_edtValorOriginal = money("edtValorOriginal", false);
    m_edtJuros = money("edtJuros", true);
    m_edtDescontos = money("edtDescontos", true);
    m_edtValorPago = money("edtValorPago", false);
    m_edtValorOriginal->setText(fmt::money(bill.value));
    m_edtJuros->setText(fmt::money(Money()));
    m_edtDescontos->setText(fmt::money(Money()));
    int row = 0;
    // Each call fills one grid row with the caption, the field and, when a sign is given, the sign
    // column, then moves to the next row.
    const auto put = [&](const QString& label, const QString& sign, QWidget* w) {
        form->addWidget(fieldCaption(label, w, true), row, 0);
        form->addWidget(w, row, 1);
        if (!sign.isEmpty()) form->addWidget(caption(sign, clientPanel()), row, 2);
        ++row;
    };
    put(QStringLiteral("DT. PAGAMENTO"), {}, m_dtPagamento);
    put(QStringLiteral("VALOR ORIGINAL"), QStringLiteral("( + )"), m_edtValorOriginal);
    put(QStringLiteral("JUROS"), QStringLiteral("( + )"), m_edtJuros);
    put(QStringLiteral("DESCONTOS"), QStringLiteral("( - )"), m_edtDescontos);
    put(QStringLiteral("VALOR PAGO"), QStringLiteral("( = )"), m_edtValorPago);
    outer->addLayout(form);

    m_btnQuitar = actionButton(QStringLiteral("Quitar"), QStringLiteral("btnQuitar"), clientPanel());
    m_btnFechar = actionButton(QStringLiteral("ESC - Fechar"), QStringLiteral("btnFechar"), clientPanel());
    for (QPushButton* b : {m_btnQuitar, m_btnFechar})
        b->setMinimumSize(118, 34);
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_btnQuitar);
    bar->addStretch();
    bar->addWidget(m_btnFechar);
    outer->addLayout(bar);
    clientPanel()->setMinimumWidth(460);

    // The initial texts were set before these connections existed, so the explicit recompute below
    // is what fills the paid value the first time.
    connect(m_edtJuros, &QLineEdit::textChanged, this, [this] { recompute(); });
    connect(m_edtDescontos, &QLineEdit::textChanged, this, [this] { recompute(); });
    connect(m_btnQuitar, &QPushButton::clicked, this, [this] { settle(); });
    connect(m_btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    recompute();
    m_edtJuros->setFocus();
}

void TfrmBaixaDebito::recompute()
{
    const auto interest = amount(m_edtJuros);
    const auto discount = amount(m_edtDescontos);
    // If either amount is unreadable, the paid field is blanked rather than left showing a stale
    // value.
    m_edtValorPago->setText(interest && discount
                                ? fmt::money(Payables::paidValue(m_bill.value, *interest, *discount))
                                : QString());
}

void TfrmBaixaDebito::settle()
{
    const auto interest = amount(m_edtJuros);
    const auto discount = amount(m_edtDescontos);
    // This uses the same parsing as recompute, so a blank field still means zero here.
    if (!interest || !discount) {
        Dialogs::warn(QStringLiteral("Valor inválido: digite o valor em reais, como 150,00."));
        return;
    }
    // A negative paid value is refused before any question is asked, and the focus goes to the
    // discount that caused it.
    if (Payables::paidValue(m_bill.value, *interest, *discount) < Money()) {
        Dialogs::warn(QStringLiteral("O desconto não pode ser maior que o valor do título com os juros."));
        m_edtDescontos->setFocus();
        return;
    }
    if (!Dialogs::ask(QStringLiteral("Quitar título?"))) return;
    guarded(
        [&] {
            // The payment carries the bill's code, the chosen date, the interest and discount (not
            // the displayed paid value) and the session user's code as a number.
            switch (m_payables.pay(m_bill.code, m_dtPagamento->date(), *interest, *discount,
                                   Session::current().user.userCode.toLongLong())) {
            case Payables::Outcome::Done:
                m_paid = true;
                accept();
                return;
            case Payables::Outcome::AlreadyPaid:
                Dialogs::warn(
                    QStringLiteral("Este título já foi quitado em outra estação; nada foi gravado."));
                break;
            case Payables::Outcome::Changed:
                Dialogs::warn(QStringLiteral("O valor deste título foi alterado em outra estação; nada foi "
                                             "gravado. Abra a baixa de novo."));
                break;
            case Payables::Outcome::Gone:
                Dialogs::warn(RegisterTable::recordGone());
                break;
            }
            // Reached only by the outcomes other than Done: nothing was written, so the window
            // closes as cancelled and paid() stays false.
            reject();
        },
        this);
}

bool TfrmBaixaDebito::windowKey(QObject*, QKeyEvent* event)
{
    // Esc closes the window as cancelled and is consumed; other keys go on to the base handling.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

} // namespace vb
