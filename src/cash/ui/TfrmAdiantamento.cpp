/*
 * Records advances on one order: a header shows the account, waiter and order number, an entry row
 * takes method, value, first due date, document and authorization, and a grid lists the advances
 * with their total. The constructor loads the payment methods into the combo and fills the grid.
 * add and deleteSelected change the order's advances through m_advances and then call reload,
 * which rereads them into m_listed and rebuilds the grid in the same order. This keeps grid row r
 * equal to m_listed[r], which deleteSelected and printSelected rely on; each database step runs
 * inside guarded.
 */
#include "cash/ui/TfrmAdiantamento.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/core/Session.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/TfrmImpressao.h"
#include "foundation/ui/UiGuard.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

// m_advances is bound to the hand-over's order for the window's whole life; the hand-over itself
// is kept as a copy in m_handOver.
TfrmAdiantamento::TfrmAdiantamento(Database& db, const AdvancesHandOver& handOver, QWidget* parent)
    : TfrmModelo(parent)
    , m_db(db)
    , m_handOver(handOver)
    , m_advances(db, handOver.order)
{
    setObjectName(QStringLiteral("frmAdiantamento"));
    setWindowTitle(QStringLiteral("Adiantamentos"));
    auto* outer = new QVBoxLayout(clientPanel());

    auto* info = new QGroupBox(QStringLiteral("Informações"), clientPanel());
    auto* infoLayout = new QHBoxLayout(info);
    // Adds a caption, its value label and a gap to the header row.
    const auto infoValue = [&](const QString& caption, const QString& name, const QString& text) {
        QLabel* value = valueLabel(name, caption, info, 11);
        value->setText(text);
        infoLayout->addWidget(vb::caption(caption, info));
        infoLayout->addWidget(value);
        infoLayout->addSpacing(16);
    };
    infoValue(QStringLiteral("Mesa/Comanda:"), QStringLiteral("lblMesa"), handOver.accountLabel);
    infoValue(QStringLiteral("Garçon/Atend.:"), QStringLiteral("lblGarcon"), handOver.waiterName);
    infoValue(QStringLiteral("Pedido:"), QStringLiteral("lblPedido"), QString::number(handOver.order));
    infoLayout->addStretch();
    outer->addWidget(info);

    auto* entry = new QGridLayout;
    m_method = new QComboBox(clientPanel());
    m_method->setObjectName(QStringLiteral("cbForma"));
    m_value = textField(QStringLiteral("edtValor"), clientPanel());
    m_value->setAlignment(Qt::AlignRight);
    // Accepts up to twelve digits or dots, then an optional comma with at most two decimals:
    // "1.250,50" passes, a third decimal is refused. Turning the text into an amount is left to
    // Money::fromDisplay in add.
    m_value->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.]{0,12}(,[0-9]{0,2})?")), m_value));
    m_due = dateField(QStringLiteral("dtVencimento"), clientPanel());
    m_due->setDate(QDate::currentDate());
    m_document = textField(QStringLiteral("edtDocumento"), clientPanel(), 50);
    m_authorization = textField(QStringLiteral("edtAutorizacao"), clientPanel(), 50);
    auto* addButton =
        actionButton(QStringLiteral("Adicionar"), QStringLiteral("btnAdicionar"), clientPanel());
    int column = 0;
    // Each caption goes on row 0 above its field on row 1, in this order, and the button takes the
    // column after the last field.
    for (const auto& [text, field] : std::initializer_list<std::pair<QString, QWidget*>>{
             {QStringLiteral("Forma de Pagamento"), m_method},
             {QStringLiteral("Valor"), m_value},
             {QStringLiteral("1º Vencimento"), m_due},
             {QStringLiteral("Documento"), m_document},
             {QStringLiteral("Autorização"), m_authorization}}) {
        entry->addWidget(fieldCaption(text, field, true), 0, column);
        entry->addWidget(field, 1, column++);
    }
    entry->addWidget(addButton, 1, column);
    entry->setColumnStretch(0, 2);
    outer->addLayout(entry);

    m_list = listGrid(
        QStringLiteral("gridAdiantamentos"),
        {QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("FORMA"), QStringLiteral("VALOR")},
        clientPanel());
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->horizontalHeader()->setStretchLastSection(true);
    // A right-click on the grid offers exactly the actions added to it below.
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* remove = new QAction(QStringLiteral("EXCLUIR LANÇAMENTO"), m_list);
    remove->setObjectName(QStringLiteral("actExcluir"));
    auto* print = new QAction(QStringLiteral("IMPRIMIR RECIBO"), m_list);
    print->setObjectName(QStringLiteral("actImprimir"));
    m_list->addActions({remove, print});
    outer->addWidget(m_list, 1);

    auto* bottom = new QHBoxLayout;
    m_total = valueLabel(QStringLiteral("lblTotal"), QStringLiteral("TOTAL"), clientPanel(), 12);
    QLabel* entered =
        valueLabel(QStringLiteral("lblValorLancado"), QStringLiteral("VALOR LANÇADO"), clientPanel(), 12);
    entered->setText(fmt::money(handOver.entered));
    bottom->addWidget(caption(QStringLiteral("TOTAL"), clientPanel()));
    bottom->addWidget(m_total);
    bottom->addSpacing(24);
    bottom->addWidget(caption(QStringLiteral("VALOR LANÇADO"), clientPanel()));
    bottom->addWidget(entered);
    bottom->addStretch();
    auto* close = actionButton(QStringLiteral("ESC - Fechar"), QStringLiteral("btnFechar"), clientPanel());
    bottom->addWidget(close);
    outer->addLayout(bottom);
    m_list->setMinimumSize(760, 260);

    connect(addButton, &QPushButton::clicked, this, &TfrmAdiantamento::add);
    connect(remove, &QAction::triggered, this, &TfrmAdiantamento::deleteSelected);
    connect(print, &QAction::triggered, this, &TfrmAdiantamento::printSelected);
    // A double-click prints the same receipt as the context menu.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &TfrmAdiantamento::printSelected);
    connect(m_method, &QComboBox::currentIndexChanged, this, &TfrmAdiantamento::methodChosen);
    connect(close, &QPushButton::clicked, this, &TfrmAdiantamento::accept);

    guarded([this] {
        m_methods = AccountSettlement(m_db, m_handOver.order, Money()).methods();
        for (const PaymentMethod& m : m_methods)
            m_method->addItem(m.name);
        // Index -1 when no method exists, so add then refuses with a warning.
        m_method->setCurrentIndex(m_methods.empty() ? -1 : 0);
        // Called directly because an empty combo emits no index change, and the fields must still
        // match the choice.
        methodChosen();
        reload();
    });
}

// Sets the entry fields by the chosen method's type. Type "PO" or "D" locks the due date to today;
// only type "CC" enables document and authorization. Any other type, or no choice, leaves the due
// date editable and the two fields disabled. Each disabled text field is set to "0", so add always
// sends those values for them.
void TfrmAdiantamento::methodChosen()
{
    const int i = m_method->currentIndex();
    const QString type = i >= 0 && i < int(m_methods.size()) ? m_methods[size_t(i)].type : QString();
    const bool card = type == QLatin1String("CC");
    const bool paidNow = type == QLatin1String("PO") || type == QLatin1String("D");
    m_due->setEnabled(!paidNow);
    if (paidNow) m_due->setDate(QDate::currentDate());
    for (QLineEdit* field : {m_document, m_authorization}) {
        field->setEnabled(card && !paidNow);
        if (!field->isEnabled()) field->setText(QStringLiteral("0"));
    }
}

// Rebuilds the grid from scratch so it matches m_listed row by row, then shows the total computed
// by Advances::total over the same list.
void TfrmAdiantamento::reload()
{
    m_listed = m_advances.list();
    m_list->setRowCount(0);
    for (const Advance& a : m_listed) {
        const int r = m_list->rowCount();
        m_list->insertRow(r);
        const QStringList cells{fmt::date(a.date), a.time.toString(QStringLiteral("hh:mm:ss")), a.method,
                                fmt::money(a.value)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_list->setItem(r, c, item);
        }
    }
    m_total->setText(fmt::money(Advances::total(m_listed)));
}

// Saves the typed advance on the order, checked against the hand-over's limit, and rereads the
// list only when it was added.
void TfrmAdiantamento::add()
{
    const int i = m_method->currentIndex();
    if (i < 0 || i >= int(m_methods.size())) {
        Dialogs::warn(QStringLiteral("Escolha a forma de pagamento."));
        return;
    }
    // Text that does not parse goes on as Money(), leaving the amount check to m_advances.add.
    const auto amount = Money::fromDisplay(m_value->text());
    NewAdvance advance{m_methods[size_t(i)], amount.value_or(Money()), m_due->date(), m_document->text(),
                       m_authorization->text()};
    guarded(
        [&] {
            switch (m_advances.add(advance, m_handOver.limit, Session::current().user)) {
            case Advances::AddResult::InvalidAmount:
                Dialogs::warn(QStringLiteral("Valor inválido: digite um valor maior que zero, como 20,00."));
                // On an invalid amount the typed text stays, with focus back on it for correction.
                m_value->setFocus();
                return;
            case Advances::AddResult::AboveLimit:
                // Above the limit, the typed value is kept and nothing is saved.
                Dialogs::warn(QStringLiteral("Valor supera ao valor da conta"));
                return;
            case Advances::AddResult::Added:
                m_value->clear();
                break;
            }
            reload();
        },
        this);
}

// Deletes the advance of the current row after the cashier confirms. No row, or a row outside
// m_listed, does nothing.
void TfrmAdiantamento::deleteSelected()
{
    const int r = m_list->currentRow();
    if (r < 0 || r >= int(m_listed.size())) return;
    if (!Dialogs::ask(QStringLiteral("Deseja Excluir este lançamento?"))) return;
    guarded(
        [&] {
            // The row is looked up in m_listed, which matches the grid since the last reload, and
            // the advance is removed by its id.
            m_advances.remove(m_listed[size_t(r)].id);
            reload();
        },
        this);
}

// Shows the receipt of the current row's advance in a modal preview, built at the session's print
// width with the account label and the logged-in user.
void TfrmAdiantamento::printSelected()
{
    const int r = m_list->currentRow();
    if (r < 0 || r >= int(m_listed.size())) return;
    guarded(
        [&] {
            TfrmImpressao preview(m_advances.receipt(m_listed[size_t(r)], Session::current().printWidth,
                                                     m_handOver.accountLabel,
                                                     Session::current().user.loginName),
                                  this);
            preview.exec();
        },
        this);
}

bool TfrmAdiantamento::windowKey(QObject* target, QKeyEvent* event)
{
    // Enter on the grid prints rather than being passed on.
    if (target == m_list && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        printSelected();
        return true;
    }
    // Escape anywhere closes the window the same way the close button does.
    if (event->key() == Qt::Key_Escape) {
        accept();
        return true;
    }
    return TfrmModelo::windowKey(target, event);
}

} // namespace vb
