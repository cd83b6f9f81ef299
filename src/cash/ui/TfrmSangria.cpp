/*
 * Records one cash withdrawal or supply, and lists the records still open, in a two-tab dialog
 * whose texts and printing depend on the kind. Nothing is written while the person types. Every
 * way of closing goes through reject(), which calls finish() to check, ask, save through
 * CashMovements and print. The dialog closes only when finish() returns true. The list tab's
 * context menu deletes or reprints the selected row by indexing m_open, which reloadList() fills
 * in the same order as the grid rows.
 */
#include "cash/ui/TfrmSangria.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/core/Session.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/PageReportPrinter.h"
#include "foundation/ui/UiGuard.h"
#include "printing/core/ReceiptPrinter.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vb {

namespace {

// The employees are read again each time the list is opened: one may have been registered since.
class RefreshingCombo : public QComboBox {
public:
    RefreshingCombo(std::function<void(QComboBox*)> fill, QWidget* parent)
        : QComboBox(parent)
        , m_fill(std::move(fill))
    {}
    // The fill callback runs before the base popup opens, so the list shown already holds
    // employees added since the last fill.
    void showPopup() override
    {
        m_fill(this);
        QComboBox::showPopup();
    }

private:
    std::function<void(QComboBox*)> m_fill;
};

// Any kind other than Withdrawal gets the supply texts, tables and receipts everywhere below.
bool isWithdrawal(CashMovementKind kind)
{
    return kind == CashMovementKind::Withdrawal;
}

} // namespace

// The date and time are taken once, here, and typedRecord() stamps them on the record, so a record
// saved on close carries the moment the window was opened.
CashMovementWindow::CashMovementWindow(Database& db, CashMovementKind kind, QWidget* parent)
    : TfrmModelo(parent)
    , m_db(db)
    , m_movements(db, kind)
    , m_openedOn(QDate::currentDate())
    , m_openedAt(QTime::currentTime())
{
    const bool out = isWithdrawal(kind);
    setObjectName(out ? QStringLiteral("frmSangria") : QStringLiteral("frmAbastecimento"));
    setWindowTitle(out ? QStringLiteral("Lancamento de Sangria do Caixa")
                       : QStringLiteral("Lancamento de Abastecimento do Caixa"));
    auto* outer = new QVBoxLayout(clientPanel());
    m_pages = new QTabWidget(clientPanel());
    m_pages->setObjectName(QStringLiteral("pcLancamentos"));
    outer->addWidget(m_pages);

    auto* fresh = new QWidget(m_pages);
    fresh->setObjectName(QStringLiteral("tsNova"));
    auto* form = new QGridLayout(fresh);
    // Both combos share this callback, so each refreshes from the same employee query while
    // keeping its own selection.
    const auto fill = [this](QComboBox* box) { fillEmployees(box); };
    m_employee = new RefreshingCombo(fill, fresh);
    m_employee->setObjectName(QStringLiteral("cbFuncionario"));
    m_cashEmployee = new RefreshingCombo(fill, fresh);
    m_cashEmployee->setObjectName(QStringLiteral("cbFuncionarioCaixa"));
    m_value = textField(QStringLiteral("edtValor"), fresh);
    m_value->setAlignment(Qt::AlignRight);
    // Digits with the decimal comma; a sign or a letter cannot be typed.
    m_value->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.]{0,12}(,[0-9]{0,2})?")), m_value));
    m_note = textField(QStringLiteral("edtHistorico"), fresh);
    // The column's table follows the kind: cadsangria for withdrawals, cadabastecimento for
    // supplies.
    limitToColumns(m_note, db,
                   {{out ? QStringLiteral("cadsangria") : QStringLiteral("cadabastecimento"),
                     QStringLiteral("Historico")}},
                   70);
    // textEdited fires only for the person's edits, not for setText, so uppercasing here cannot
    // loop. The cursor is put back because setText moves it to the end.
    connect(m_note, &QLineEdit::textEdited, m_note, [this](const QString& text) {
        const int pos = m_note->cursorPosition();
        m_note->setText(text.toUpper());
        m_note->setCursorPosition(pos);
    });
    int row = 0;
    // row is captured by reference, so each call takes the next grid row, with the caption in
    // column 0 and the widget in column 1.
    const auto field = [&](const QString& label, QWidget* w) {
        form->addWidget(fieldCaption(label, w, true), row, 0);
        form->addWidget(w, row++, 1);
    };
    // The captions swap with the kind. In a withdrawal m_employee is the destination and
    // m_cashEmployee the origin; in a supply it is the other way round.
    field(out ? QStringLiteral("FUNCIONÁRIO DESTINO") : QStringLiteral("ORIGEM"), m_employee);
    field(QStringLiteral("VALOR"), m_value);
    field(QStringLiteral("HISTÓRICO"), m_note);
    field(out ? QStringLiteral("FUNCIONÁRIO DO CAIXA") : QStringLiteral("DESTINO"), m_cashEmployee);
    form->setColumnStretch(1, 1);
    // Stretching the empty row after the last field keeps the fields at the top of the tab.
    form->setRowStretch(row, 1);
    m_pages->addTab(fresh, QStringLiteral("Detalhes da Nova"));

    auto* listing = new QWidget(m_pages);
    listing->setObjectName(QStringLiteral("tsListagem"));
    auto* listLayout = new QVBoxLayout(listing);
    // reloadList() always puts employeeName in column 2 and cashEmployeeName in column 3. The
    // headers are swapped per kind so that each column matches the captions of the new-record tab.
    m_list = listGrid(
        QStringLiteral("gridLancamentos"),
        out ? QStringList{QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("DESTINO"),
                          QStringLiteral("ORIGEM"), QStringLiteral("VALOR"), QStringLiteral("HISTÓRICO")}
            : QStringList{QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("ORIGEM"),
                          QStringLiteral("DESTINO"), QStringLiteral("VALOR"), QStringLiteral("HISTÓRICO")},
        listing);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->horizontalHeader()->setStretchLastSection(true);
    // With ActionsContextMenu, a right click on the list shows the two actions added below.
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* remove =
        new QAction(out ? QStringLiteral("Excluir Sangria") : QStringLiteral("Excluir Lançamento"), m_list);
    remove->setObjectName(QStringLiteral("actExcluir"));
    auto* reprint = new QAction(out ? QStringLiteral("Imprimir Recibo da Sangria")
                                    : QStringLiteral("Imprimir Recibo de Abastecimento"),
                                m_list);
    reprint->setObjectName(QStringLiteral("actImprimir"));
    m_list->addActions({remove, reprint});
    connect(remove, &QAction::triggered, this, &CashMovementWindow::deleteSelected);
    connect(reprint, &QAction::triggered, this, &CashMovementWindow::reprintSelected);
    listLayout->addWidget(m_list);
    m_pages->addTab(listing, QStringLiteral("Listagem"));

    auto* close = actionButton(QStringLiteral("ESC - Fechar"), QStringLiteral("btnFechar"), clientPanel());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    outer->addLayout(buttons);
    // The button goes through reject(), so closing this way asks about saving just as Escape does.
    connect(close, &QPushButton::clicked, this, &CashMovementWindow::reject);
    // Room for a long note in the list without scrolling sideways.
    m_pages->setMinimumSize(760, 380);

    guarded([this] {
        fillEmployees(m_employee);
        fillEmployees(m_cashEmployee);
        reloadList();
    });
    m_pages->setCurrentIndex(0);
}

// The chosen employee is kept by code across the refill. If code 7 was chosen and is still listed,
// findData() selects it again. If it is gone, findData() gives -1 and nothing stays selected. An
// empty choice stays empty.
void CashMovementWindow::fillEmployees(QComboBox* box)
{
    guarded([this, box] {
        const QVariant chosen = box->currentData();
        box->clear();
        for (const MovementEmployee& e : m_movements.employees())
            box->addItem(e.shown, e.code);
        box->setCurrentIndex(chosen.isValid() ? box->findData(chosen) : -1);
    });
}

// m_open and the grid rows are refilled together, because selectedRecord() maps a grid row to the
// m_open entry at the same index.
void CashMovementWindow::reloadList()
{
    m_open = m_movements.openRecords();
    m_list->setRowCount(0);
    for (const CashMovement& m : m_open) {
        const int r = m_list->rowCount();
        m_list->insertRow(r);
        const QStringList cells{fmt::date(m.date),   m.time.toString(QStringLiteral("hh:mm:ss")),
                                m.employeeName,      m.cashEmployeeName,
                                fmt::money(m.value), m.note};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Column 4 is VALOR, right-aligned like the value field.
            if (c == 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_list->setItem(r, c, item);
        }
    }
}

bool CashMovementWindow::windowKey(QObject* target, QKeyEvent* event)
{
    // Escape goes through reject() so that it saves or asks instead of closing the window bare.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return TfrmModelo::windowKey(target, event);
}

void CashMovementWindow::reject()
{
    // After one successful finish(), m_finished lets a later reject() close at once without asking
    // again. When finish() returns false, the window stays open with what was typed.
    if (m_finished || finish()) {
        m_finished = true;
        TfrmModelo::reject();
    }
}

// An empty combo gives a code of 0 and an empty name. An empty value field leaves record.value at
// Money(). A value that does not parse, or is negative, is warned about, gets the focus, and
// returns nullopt.
std::optional<CashMovement> CashMovementWindow::typedRecord()
{
    CashMovement record;
    record.date = m_openedOn;
    record.time = m_openedAt;
    record.employee = m_employee->currentData().toLongLong();
    record.employeeName = m_employee->currentIndex() >= 0 ? m_employee->currentText() : QString();
    record.cashEmployee = m_cashEmployee->currentData().toLongLong();
    record.cashEmployeeName = m_cashEmployee->currentIndex() >= 0 ? m_cashEmployee->currentText() : QString();
    record.note = m_note->text();
    if (!m_value->text().trimmed().isEmpty()) {
        const auto value = Money::fromDisplay(m_value->text());
        if (!value || *value < Money()) {
            Dialogs::warn(QStringLiteral("Valor inválido: digite o valor em reais, como 150,00."));
            m_value->setFocus();
            return std::nullopt;
        }
        record.value = *value;
    }
    return record;
}

bool CashMovementWindow::finish()
{
    const bool out = isWithdrawal(m_movements.kind());
    // A value without a cash employee is refused before the question. An empty value with no cash
    // employee passes, so the save question is asked even when nothing was typed.
    if (m_cashEmployee->currentIndex() < 0 && !m_value->text().trimmed().isEmpty()) {
        Dialogs::warn(
            out ? QStringLiteral("Não foi informado o Funcionário do Caixa a quem foi retirada a sangria")
                : QStringLiteral("Não foi informado o Funcionário do Caixa a quem foi dado o abastecimento"));
        return false;
    }
    if (!Dialogs::ask(out ? QStringLiteral("Deseja salvar esta sangria?")
                          : QStringLiteral("Deseja salvar este abastecimento?")))
        return true; // nothing was written before the question
    const auto record = typedRecord();
    if (!record) return false;
    CashMovement saved = *record;
    // A failed write is told and the window stays, with what was typed, to try again or leave.
    const bool written = guarded(
        [&] {
            saved.code = m_movements.save(saved, Session::current().user, Session::current().companyCode);
        },
        this);
    if (!written) return false;
    // The record is already written here. A printing failure inside this guarded call does not
    // undo it, and finish() still returns true.
    guarded([&] {
        // A withdrawal always offers the thermal receipt; a supply offers it only when
        // offersTextReceipt() says so. A supply also always gets the page receipt preview, with
        // false here where a reprint passes true.
        if (out || m_movements.offersTextReceipt()) {
            if (Dialogs::ask(QStringLiteral("Imprimir na impressora térmica"))) textReceipt(saved);
        }
        if (!out)
            previewPageReport(this, supplyPageReceipt(saved, Session::current().user.loginName,
                                                      QDateTime::currentDateTime(), false));
    });
    return true;
}

void CashMovementWindow::textReceipt(const CashMovement& record)
{
    // On the cashier's receipt printer; a printer that fails says so in its own words.
    printing::printJob(m_movements.receiptLines(record, m_movements.receiptFormat().width,
                                                Session::current().user.loginName,
                                                QDateTime::currentDateTime()));
}

std::optional<CashMovement> CashMovementWindow::selectedRecord() const
{
    const int r = m_list->currentRow();
    // A row of -1 (no selection), or a row past m_open, gives nullopt, so the callers do nothing.
    if (r < 0 || r >= int(m_open.size())) return std::nullopt;
    return m_open[size_t(r)];
}

void CashMovementWindow::deleteSelected()
{
    const auto record = selectedRecord();
    if (!record) return;
    const bool out = isWithdrawal(m_movements.kind());
    const LoggedUser& user = Session::current().user;
    // The permission flag must be exactly "S"; any other value, empty included, refuses the
    // delete.
    if ((out ? user.mayCancelWithdrawals : user.mayCancelSupplies) != QLatin1String("S")) {
        Dialogs::warn(QStringLiteral("Seu usuário não tem permissão para excluir esse tipo de lançamento"));
        return;
    }
    if (!Dialogs::ask(QStringLiteral("Deseja Excluir este lançamento?"))) return;
    guarded(
        [&] {
            // When remove() returns false, a warning explains why. The list is reloaded in either
            // case, so it shows the records as they are now.
            if (!m_movements.remove(record->code))
                Dialogs::warn(
                    QStringLiteral("Este lançamento já entrou num fechamento de caixa e não pode mais "
                                   "ser excluído."));
            reloadList();
        },
        this);
}

void CashMovementWindow::reprintSelected()
{
    const auto record = selectedRecord();
    if (!record) return;
    const bool out = isWithdrawal(m_movements.kind());
    // Same printing choices as after a save in finish(), with the page receipt's last argument set
    // to true for a reprint.
    guarded(
        [&] {
            if (out || m_movements.offersTextReceipt()) {
                if (Dialogs::ask(QStringLiteral("Imprimir na impressora térmica"))) textReceipt(*record);
            }
            if (!out)
                previewPageReport(this, supplyPageReceipt(*record, Session::current().user.loginName,
                                                          QDateTime::currentDateTime(), true));
        },
        this);
}

} // namespace vb
