/*
 * Drives the accounts-payable window with three states (Browsing, Inserting, Editing), and each
 * action checks the state before it does anything. While a saved bill is being edited, its stored
 * record stays in m_open. save() lays the typed fields over that record, and cancel() shows it
 * again unchanged. The Listagem grid is rebuilt from m_payables.list() whenever a filter widget
 * changes and after each save, delete or settlement. Every cell carries its bill's code, so
 * opening or settling reads the bill again from the database instead of trusting the grid.
 */
#include "backoffice/ui/TfrmLancPagamentos.h"

#include "backoffice/core/ManagementAccounts.h"
#include "backoffice/core/Suppliers.h"
#include "backoffice/ui/FieldLeave.h"
#include "backoffice/ui/TfrmBaixaDebito.h"
#include "backoffice/ui/TfrmCadastroContaGerencial.h"
#include "backoffice/ui/TfrmCadastroFornecedores.h"
#include "backoffice/ui/TfrmPesquisaCadastro.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/core/RegisterTable.h"
#include "foundation/core/Session.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QToolButton>

namespace vb {

namespace {

// Roles above Qt::UserRole stay clear of the display text. kSortKey holds the value SortedItem
// compares, and kCode holds the bill code stored on every cell of a row.
constexpr int kSortKey = Qt::UserRole;
constexpr int kCode = Qt::UserRole + 1;

// Sorts by the value behind the text, so dates and amounts sort as dates and amounts.
class SortedItem : public QTableWidgetItem {
public:
    // The text is what the cell shows, and the key is the typed value that ordering uses. For
    // example, "1.000,00" sorts after "900,00" because their integer units compare, while the text
    // alone would put "9" after "1".
    SortedItem(const QString& text, const QVariant& key)
        : QTableWidgetItem(text)
    {
        setData(kSortKey, key);
    }
    bool operator<(const QTableWidgetItem& other) const override
    {
        // Only cells of the same column are compared when a column is sorted, so both keys
        // normally have the same type. Any result other than Less counts as not less.
        return QVariant::compare(data(kSortKey), other.data(kSortKey)) == QPartialOrdering::Less;
    }
};

// Parses only the dd/MM/yyyy shape that the date masks produce. Blank or incomplete text gives an
// invalid QDate, which typed() treats as a missing due date and stores as it is for the issue
// date.
QDate typedDate(const QLineEdit* field)
{
    return QDate::fromString(field->text(), QStringLiteral("dd/MM/yyyy"));
}

// Invalid or null dates show as blank text.
QString shownDate(const QDate& d)
{
    return d.isValid() ? fmt::date(d) : QString();
}

// Empty or non-numeric text gives 0 from toLongLong, so callers treat any code of 0 or less as "no
// code typed".
qint64 typedCode(const QLineEdit* field)
{
    return field->text().trimmed().toLongLong();
}

} // namespace

TfrmLancPagamentos::TfrmLancPagamentos(Database& db, QWidget* parent)
    : TfrmModelo(parent)
    , m_db(db)
    , m_payables(db)
{
    setObjectName(QStringLiteral("frmLancPagamentos"));
    setWindowTitle(QStringLiteral("LANÇAMENTO DE CONTAS A PAGAR"));
    // The widgets must exist before the connections below, since they dereference every member
    // pointer buildLayout fills.
    buildLayout();

    connect(m_btnNovo, &QPushButton::clicked, this, [this] { startNew(); });
    connect(m_btnSalvar, &QPushButton::clicked, this, [this] { save(); });
    connect(m_btnCancelar, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_btnExcluir, &QPushButton::clicked, this, [this] { remove(); });
    connect(m_btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnProcuraFornecedor, &QPushButton::clicked, this, [this] { searchSupplier(); });
    connect(m_btnProcuraConta, &QPushButton::clicked, this, [this] { searchAccount(); });
    // menuButton adds the "new" entry first and the "search" entry second, so indices 0 and 1 pick
    // them.
    const auto action = [](QToolButton* b, int i) { return b->menu()->actions().at(i); };
    connect(action(m_btnMenuFornecedor, 0), &QAction::triggered, this, [this] { newSupplier(); });
    connect(action(m_btnMenuFornecedor, 1), &QAction::triggered, this, [this] { searchSupplier(); });
    connect(action(m_btnMenuConta, 0), &QAction::triggered, this, [this] { newAccount(); });
    connect(action(m_btnMenuConta, 1), &QAction::triggered, this, [this] { searchAccount(); });
    onLeave(m_edtCodFornec, [this] { leaveSupplier(); });
    onLeave(m_edtCodConta, [this] { leaveAccount(); });
    // Every filter widget re-runs the query on change, so the grid always matches the filters
    // shown.
    for (QDateEdit* d : {m_dtVenc1, m_dtVenc2})
        connect(d, &QDateEdit::dateChanged, this, [this] { refreshList(); });
    for (QComboBox* c : {m_cbFiltro, m_cbFiltros})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { refreshList(); });
    connect(m_edtPesquisa, &QLineEdit::textChanged, this, [this] { refreshList(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { openCurrent(); });
    connect(m_actBaixar, &QAction::triggered, this, [this] { settleCurrent(); });
    // In due-date order until a column title is clicked.
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_grid->horizontalHeader()->setSortIndicatorShown(true);
    // A sort indicator of -1 means no column is sorted yet, so turning sorting on here keeps the
    // order list() returned.
    m_grid->setSortingEnabled(true);

    setState(State::Browsing);
    refreshList();
    // Index 1 is the Listagem tab, added second by buildLayout after Detalhes at 0.
    m_pages->setCurrentIndex(1);
}

// Novo and Fechar are enabled only while Browsing. The save, cancel and pick controls and all
// input fields are enabled only while Inserting or Editing, and Excluir only while Editing.
// Callers set or reset m_open before calling this, because the employee check reads it.
void TfrmLancPagamentos::setState(State state)
{
    m_state = state;
    const bool browsing = state == State::Browsing;
    m_btnNovo->setEnabled(browsing);
    m_btnFechar->setEnabled(browsing);
    for (QWidget* w : std::initializer_list<QWidget*>{m_btnSalvar, m_btnCancelar, m_btnProcuraFornecedor,
                                                      m_btnProcuraConta, m_btnMenuFornecedor, m_btnMenuConta})
        w->setEnabled(!browsing);
    m_btnExcluir->setEnabled(state == State::Editing);
    for (QWidget* w : std::initializer_list<QWidget*>{m_edtCodConta, m_edtHistorico, m_edtVencimento,
                                                      m_edtValor, m_edtBarras, m_edtNumNota, m_edtEmissao,
                                                      m_edtDuplicata, m_chkDocRecebido, m_chkNotaEletronica})
        w->setEnabled(!browsing);
    // An employee's bill names the employee, shown and kept as it is.
    const bool employee = m_open && m_open->employee != 0;
    m_edtCodFornec->setEnabled(!browsing);
    // For an employee bill the code field stays enabled but read-only, and both supplier pickers
    // are hidden, so no other party can be chosen.
    m_edtCodFornec->setReadOnly(employee);
    m_btnProcuraFornecedor->setVisible(!employee);
    m_btnMenuFornecedor->setVisible(!employee);
}

// Also removes the missing-field marks left by an earlier failed save. "Documento recebido" goes
// back to checked and "nota eletrônica" to unchecked.
void TfrmLancPagamentos::clearDetails()
{
    for (QLabel* l :
         {m_lblCodDebito, m_lblDtLancamento, m_lblUsuario, m_lblCodUsuario, m_lblFornecedor, m_lblConta})
        l->clear();
    for (QLineEdit* e : {m_edtCodFornec, m_edtCodConta, m_edtHistorico, m_edtVencimento, m_edtValor,
                         m_edtBarras, m_edtNumNota, m_edtEmissao, m_edtDuplicata}) {
        e->clear();
        markMissing(e, false);
    }
    m_chkDocRecebido->setChecked(true);
    m_chkNotaEletronica->setChecked(false);
}

void TfrmLancPagamentos::startNew()
{
    // Starting a new bill from Inserting or Editing is ignored, so a half-typed bill is never
    // wiped by Novo.
    if (m_state != State::Browsing) return;
    // Reset before setState so setState sees a non-employee bill and shows the supplier pickers.
    m_open.reset();
    clearDetails();
    m_lblParte->setText(QStringLiteral("Fornecedor"));
    const LoggedUser& user = Session::current().user;
    // The entry date and user come from the session and are shown before anything is stored. The
    // code label stays blank until save() fills it.
    m_lblDtLancamento->setText(fmt::date(QDate::currentDate()));
    m_lblUsuario->setText(user.loginName);
    m_lblCodUsuario->setText(user.userCode);
    setState(State::Inserting);
    m_pages->setCurrentIndex(0);
    m_edtCodFornec->setFocus();
}

// For an employee bill the party field holds the employee code and the name comes from
// m_payables.employeeName. Otherwise the supplier name is looked up from the code just written. A
// zero user code or invoice number shows blank, and the electronic-invoice box stays unchecked
// from clearDetails.
void TfrmLancPagamentos::showPayable(const Payable& p)
{
    clearDetails();
    m_lblCodDebito->setText(QString::number(p.code));
    m_lblDtLancamento->setText(shownDate(p.entered));
    m_lblUsuario->setText(p.userName);
    m_lblCodUsuario->setText(p.userCode ? QString::number(p.userCode) : QString());
    const bool employee = p.employee != 0;
    m_lblParte->setText(employee ? QStringLiteral("Funcionário") : QStringLiteral("Fornecedor:"));
    m_edtCodFornec->setText(QString::number(employee ? p.employee : p.supplier));
    m_lblFornecedor->setText(employee ? m_payables.employeeName(p.employee) : QString());
    if (!employee) showSupplierName();
    m_edtCodConta->setText(QString::number(p.account));
    showAccountName();
    m_edtHistorico->setText(p.description);
    m_edtVencimento->setText(shownDate(p.due));
    m_edtValor->setText(fmt::money(p.value));
    m_edtBarras->setText(p.barcode);
    m_edtNumNota->setText(p.invoiceNumber ? QString::number(p.invoiceNumber) : QString());
    m_edtEmissao->setText(shownDate(p.invoiceDate));
    m_edtDuplicata->setText(p.duplicate);
    m_chkDocRecebido->setChecked(p.documentReceived);
}

void TfrmLancPagamentos::showSupplierName()
{
    const qint64 code = typedCode(m_edtCodFornec);
    std::optional<Supplier> s;
    // Only positive codes are looked up. No code, or a code with no supplier, leaves the name
    // label blank, and leaveSupplier reads that blank as "not found".
    if (code > 0) guarded([&] { s = Suppliers(m_db).find(code); }, this);
    m_lblFornecedor->setText(s ? s->companyName : QString());
}

void TfrmLancPagamentos::showAccountName()
{
    const qint64 code = typedCode(m_edtCodConta);
    std::optional<ManagementAccount> a;
    if (code > 0) guarded([&] { a = ManagementAccounts(m_db).find(code); }, this);
    m_lblConta->setText(a ? a->description : QString());
}

void TfrmLancPagamentos::leaveSupplier()
{
    // Does nothing while browsing, and for employee bills, whose party cannot change.
    if (m_state == State::Browsing || (m_open && m_open->employee)) return;
    showSupplierName();
    // A code typed that names no supplier opens the search; an empty one waits for "Salvar".
    if (typedCode(m_edtCodFornec) > 0 && m_lblFornecedor->text().isEmpty()) searchSupplier();
}

void TfrmLancPagamentos::leaveAccount()
{
    if (m_state == State::Browsing) return;
    showAccountName();
    // Same rule as for the supplier, without the employee exception.
    if (typedCode(m_edtCodConta) > 0 && m_lblConta->text().isEmpty()) searchAccount();
}

void TfrmLancPagamentos::searchSupplier()
{
    if (m_state == State::Browsing || (m_open && m_open->employee)) return;
    TfrmPesquisaFornecedores search(m_db, this);
    // A cancelled search returns nothing and leaves the typed code as it was.
    if (const auto code = search.choose()) {
        m_edtCodFornec->setText(QString::number(*code));
        showSupplierName();
    }
}

void TfrmLancPagamentos::searchAccount()
{
    if (m_state == State::Browsing) return;
    TfrmPesquisaContaGerencial search(m_db, this);
    if (const auto code = search.choose()) {
        m_edtCodConta->setText(QString::number(*code));
        showAccountName();
    }
}

void TfrmLancPagamentos::newSupplier()
{
    if (m_state == State::Browsing || (m_open && m_open->employee)) return;
    TfrmCadastroFornecedores window(m_db, this);
    // The register opens in new-record mode. Only if something was saved there is its code copied
    // in and the name shown.
    window.startNew();
    window.exec();
    if (const auto code = window.lastSaved()) {
        m_edtCodFornec->setText(QString::number(*code));
        showSupplierName();
    }
}

void TfrmLancPagamentos::newAccount()
{
    if (m_state == State::Browsing) return;
    // The new account's code is not read back, so the user still types it or searches for it.
    TfrmCadastroContaGerencial window(m_db, this);
    window.exec();
}

std::optional<Payable> TfrmLancPagamentos::typed()
{
    // On an edit the copy starts from m_open, so data not on the form (code, employee, settled
    // state, entry data) carries over. A new bill starts from a default Payable.
    Payable p = m_open.value_or(Payable());
    const bool employee = p.employee != 0;
    if (!employee) {
        p.supplier = typedCode(m_edtCodFornec);
        std::optional<Supplier> s;
        // A zero or empty code skips the lookup, leaves s empty and reports "not found".
        if (p.supplier > 0) s = Suppliers(m_db).find(p.supplier);
        if (!s) {
            Dialogs::warn(QStringLiteral("Não foi encontrado esse fornecedor,"));
            markMissing(m_edtCodFornec, true);
            m_pages->setCurrentIndex(0);
            m_edtCodFornec->setFocus();
            return std::nullopt;
        }
    }
    p.invoiceNumber = typedCode(m_edtNumNota);
    // The arrival check only informs, and the save goes on after the message. With the box
    // unchecked no lookup is made.
    if (m_chkNotaEletronica->isChecked() && !m_payables.invoiceArrived(p.invoiceNumber))
        Dialogs::inform(QStringLiteral("A mercadoria desta nota ainda não chegou!."));

    p.due = typedDate(m_edtVencimento);
    const auto value = Money::fromDisplay(m_edtValor->text().trimmed());
    p.description = m_edtHistorico->text().trimmed();
    p.account = typedCode(m_edtCodConta);
    const bool missingSupplier = !employee && p.supplier <= 0;
    const bool missingDue = !p.due.isValid();
    // The value must parse and be above zero. For example, "0,00" or text that Money::fromDisplay
    // rejects marks VALOR.
    const bool missingValue = !value || value->isZero() || *value < Money();
    const bool missingDescription = p.description.isEmpty();
    const bool missingAccount = p.account <= 0;
    // All five marks are set together, which also clears marks on fields fixed since the last
    // attempt, so every missing field shows at once.
    markMissing(m_edtCodFornec, missingSupplier);
    markMissing(m_edtVencimento, missingDue);
    markMissing(m_edtValor, missingValue);
    markMissing(m_edtHistorico, missingDescription);
    markMissing(m_edtCodConta, missingAccount);
    if (missingSupplier || missingDue || missingValue || missingDescription || missingAccount) {
        Dialogs::warn(QStringLiteral("Por favor, verifique se algum campo ficou em sem ser preenchido."));
        m_pages->setCurrentIndex(0);
        return std::nullopt;
    }
    // The account's existence is checked only after the required fields pass, so a zero code
    // reports as missing rather than as unknown.
    if (!ManagementAccounts(m_db).find(p.account)) {
        markMissing(m_edtCodConta, true);
        Dialogs::warn(QStringLiteral("Não foi encontrada essa conta gerencial."));
        m_pages->setCurrentIndex(0);
        m_edtCodConta->setFocus();
        return std::nullopt;
    }
    // The value is read here only after missingValue has proved it is present.
    p.value = *value;
    // Issue date, duplicate and barcode are optional. A blank issue date is stored as an invalid
    // QDate.
    p.invoiceDate = typedDate(m_edtEmissao);
    p.duplicate = m_edtDuplicata->text().trimmed();
    p.barcode = m_edtBarras->text().trimmed();
    p.documentReceived = m_chkDocRecebido->isChecked();
    return p;
}

// Inserts or updates depending on the state. When typed() refuses, the form stays as it is for
// correction. After any database answer, refusals included, the form returns to Browsing and the
// list reloads, so a refused update drops the typed changes.
void TfrmLancPagamentos::save()
{
    if (m_state == State::Browsing) return;
    guarded(
        [this] {
            const auto p = typed();
            if (!p) return;
            if (m_state == State::Inserting) {
                const qint64 code = m_payables.insert(*p, Session::current().user);
                // The new code stays visible after returning to Browsing, since clearDetails is
                // not called.
                m_lblCodDebito->setText(QString::number(code));
            } else {
                switch (m_payables.update(*p)) {
                case Payables::Outcome::Done:
                    break;
                case Payables::Outcome::AlreadyPaid:
                    Dialogs::warn(
                        QStringLiteral("Este título foi quitado em outra estação; nada foi gravado."));
                    break;
                case Payables::Outcome::Gone:
                // Gone and Changed both get the generic vanished-record message.
                case Payables::Outcome::Changed:
                    Dialogs::warn(RegisterTable::recordGone());
                    break;
                }
            }
            m_open.reset();
            setState(State::Browsing);
            refreshList();
        },
        this);
}

void TfrmLancPagamentos::cancel()
{
    if (m_state == State::Browsing) return;
    // The copy is taken before the reset so setState runs with no open bill, and then the stored
    // values are shown again, dropping the edits. A new bill is simply cleared.
    const std::optional<Payable> open = m_open;
    m_open.reset();
    setState(State::Browsing);
    if (open)
        showPayable(*open);
    else
        clearDetails();
}

void TfrmLancPagamentos::remove()
{
    if (m_state != State::Editing || !m_open) return;
    // Settled bills are refused before the question is asked. The database may still answer
    // AlreadyPaid or Changed, and both get the same message.
    if (m_open->settled) {
        Dialogs::warn(QStringLiteral("Este título já está pago, não posso excluir!"));
        return;
    }
    if (!Dialogs::ask(QStringLiteral("Tem certeza de que deseja excluir o lançamento?"))) {
        Dialogs::inform(QStringLiteral("A operação foi abortada com sucesso."));
        return;
    }
    // The code is captured by value because m_open is reset inside the callback.
    const qint64 code = m_open->code;
    guarded(
        [this, code] {
            switch (m_payables.remove(code)) {
            case Payables::Outcome::Done:
                Dialogs::inform(QStringLiteral("Registro excluído com sucesso."));
                break;
            case Payables::Outcome::AlreadyPaid:
            case Payables::Outcome::Changed:
                Dialogs::warn(QStringLiteral("Este título já está pago, não posso excluir!"));
                break;
            case Payables::Outcome::Gone:
                Dialogs::warn(RegisterTable::recordGone());
                break;
            }
            m_open.reset();
            setState(State::Browsing);
            clearDetails();
            refreshList();
        },
        this);
}

void TfrmLancPagamentos::refreshList()
{
    guarded(
        [this] {
            PayableFilter f;
            f.from = m_dtVenc1->date();
            f.to = m_dtVenc2->date();
            // The combo indices are clamped to the enum ranges (0–2 for state, 0–4 for field). For
            // example, an index of -1 from an empty combo becomes the first value.
            f.state = PayableState(std::clamp(m_cbFiltro->currentIndex(), 0, 2));
            f.by = PayableFilter::By(std::clamp(m_cbFiltros->currentIndex(), 0, 4));
            f.text = m_edtPesquisa->text();
            m_listed = m_payables.list(f);
        },
        this);
    const QDate today = QDate::currentDate();
    // Sorting is off while filling. Otherwise QTableWidget re-sorts after each setItem, and the
    // remaining cells of a row would land on a moved row.
    m_grid->setSortingEnabled(false);
    m_grid->setRowCount(int(m_listed.size()));
    for (int r = 0; r < int(m_listed.size()); ++r) {
        const ListedPayable& p = m_listed[r];
        const QList<QTableWidgetItem*> cells{
            new SortedItem(QString::number(p.code), p.code),
            new SortedItem(shownDate(p.entered), p.entered),
            new SortedItem(shownDate(p.due), p.due),
            new SortedItem(QString::number(p.party), p.party),
            new SortedItem(p.name, p.name),
            new SortedItem(fmt::money(p.value), qlonglong(p.value.units())),
        };
        for (int c = 0; c < cells.size(); ++c) {
            QTableWidgetItem* item = cells[c];
            item->setData(kCode, p.code);
            if (c == 5) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // An unpaid employee bill that is overdue ends up red, because the red line runs after
            // the blue one. A paid employee bill stays blue and is struck out.
            if (p.employee) item->setForeground(QColor(Qt::blue));
            if (p.paidOn.isValid()) {
                QFont font = item->font();
                font.setStrikeOut(true);
                item->setFont(font);
            } else if (p.due < today) {
                item->setForeground(QColor(Qt::red));
            }
            m_grid->setItem(r, c, item);
        }
    }
    // Turning sorting on again re-applies the header's chosen column. With no column chosen, rows
    // stay in list order.
    m_grid->setSortingEnabled(true);
}

void TfrmLancPagamentos::openCurrent()
{
    // Opening another bill while one is being typed would overwrite the form, so it is refused.
    if (m_state != State::Browsing) {
        Dialogs::warn(QStringLiteral("Registros pendendes para salvar"));
        return;
    }
    QTableWidgetItem* item = m_grid->item(m_grid->currentRow(), 0);
    // With no current row, currentRow() is -1 and item() returns null.
    if (!item) return;
    const qint64 code = item->data(kCode).toLongLong();
    guarded(
        [this, code] {
            // The bill is read again, so the form shows current values. A bill that has vanished
            // gets a message and a list refresh. A settled bill (isOpen false) is refused.
            const auto p = m_payables.read(code);
            if (!p) {
                Dialogs::warn(RegisterTable::recordGone());
                refreshList();
                return;
            }
            if (!p->isOpen()) {
                Dialogs::warn(QStringLiteral("Título Baixado"));
                return;
            }
            // m_open is set before setState, so the employee rule applies to this bill.
            m_open = p;
            showPayable(*p);
            setState(State::Editing);
            m_pages->setCurrentIndex(0);
        },
        this);
}

void TfrmLancPagamentos::settleCurrent()
{
    QTableWidgetItem* item = m_grid->item(m_grid->currentRow(), 0);
    if (!item) return;
    const qint64 code = item->data(kCode).toLongLong();
    guarded(
        [this, code] {
            const auto p = m_payables.read(code);
            if (!p) {
                Dialogs::warn(RegisterTable::recordGone());
                refreshList();
                return;
            }
            if (!p->isOpen()) {
                Dialogs::warn(QStringLiteral("Título quitado"));
                return;
            }
            // An employee bill passes only the employee's name. A supplier bill passes the company
            // and trade names, and both stay empty if the supplier is not found.
            QString name, tradeName;
            if (p->employee) {
                name = m_payables.employeeName(p->employee);
            } else if (const auto s = Suppliers(m_db).find(p->supplier)) {
                name = s->companyName;
                tradeName = s->tradeName;
            }
            TfrmBaixaDebito dialog(m_db, *p, name, tradeName, this);
            dialog.exec();
        },
        this);
    // The list reloads after the dialog whatever it did, so a settled bill shows struck out.
    refreshList();
}

bool TfrmLancPagamentos::windowKey(QObject* target, QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape is always consumed but closes only when Fechar is enabled, which is only while
        // Browsing, so it cannot drop an unsaved bill.
        if (m_btnFechar->isEnabled()) m_btnFechar->click();
        return true;
    }
    // Enter opens the row only when the grid has the focus. Other keys return false and pass on.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && target == m_grid) {
        openCurrent();
        return true;
    }
    return false;
}

} // namespace vb
