/*
 * Opens the payables windows and the supplier and management-account searches, each as a modal
 * dialog built on the stack, and wires a payables total into an existing cash summary page.
 * attachPayablesSummary finds the page's filter widgets by object name and adds a bold total label
 * beside them. It builds one refresh function that is shared by the filter, both dates, every Show
 * of the page and the print button. The total is read only while the database is connected, and
 * every read or print runs inside guarded.
 */
#include "backoffice/ui/PayablesWindows.h"

#include "backoffice/core/Payables.h"
#include "backoffice/ui/TfrmCadastroContaGerencial.h"
#include "backoffice/ui/TfrmCadastroFornecedores.h"
#include "backoffice/ui/TfrmLancPagamentos.h"
#include "backoffice/ui/TfrmPesquisaCadastro.h"
#include "foundation/core/Formats.h"
#include "foundation/core/LoginService.h"
#include "foundation/core/Session.h"
#include "foundation/ui/MainTimers.h"
#include "foundation/ui/PageReportPrinter.h"
#include "foundation/ui/UiGuard.h"

#include <algorithm>
#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace vb {

void openPayables(QWidget* parent, Database& db)
{
    TfrmLancPagamentos window(db, parent);
    window.exec();
}

void openSupplierRegister(QWidget* parent, Database& db)
{
    TfrmCadastroFornecedores window(db, parent);
    window.exec();
}

void openManagementAccountRegister(QWidget* parent, Database& db)
{
    TfrmCadastroContaGerencial window(db, parent);
    window.exec();
}

// Runs the supplier search modally; its choose() gives the chosen code, or an empty optional when
// nothing was chosen.
std::optional<qint64> chooseSupplier(QWidget* parent, Database& db)
{
    TfrmPesquisaFornecedores search(db, parent);
    return search.choose();
}

std::optional<qint64> chooseManagementAccount(QWidget* parent, Database& db)
{
    TfrmPesquisaContaGerencial search(db, parent);
    return search.choose();
}

namespace {

// The layout that holds `widget`, searched from `root` down.
QBoxLayout* boxHolding(QLayout* root, QWidget* widget)
{
    // Depth-first: a box counts when the widget is one of its direct items, otherwise each nested
    // layout is searched; widget items have no layout, so the recursion into them stops at this
    // null check.
    if (!root) return nullptr;
    if (auto* box = qobject_cast<QBoxLayout*>(root); box && box->indexOf(widget) >= 0) return box;
    for (int i = 0; i < root->count(); ++i)
        if (QBoxLayout* found = boxHolding(root->itemAt(i)->layout(), widget)) return found;
    return nullptr;
}

// Re-reads the total each time the page comes to the front: bills are entered and paid elsewhere.
class OnShow : public QObject {
public:
    // Parented to the page, so the filter lives and dies with it.
    OnShow(QWidget* page, std::function<void()> action)
        : QObject(page)
        , m_action(std::move(action))
    {
        page->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only Show triggers the action, and the event is passed on so the page still handles it.
        if (event->type() == QEvent::Show) m_action();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

// The total and the caption of the due dates go in the cell left of the filter when the page is a
// grid with that cell free, so the filter's own cell grows no wider than the page was built; else
// after the filter's row.
void placeBeside(QWidget* page, QWidget* filter, QLabel* total)
{
    auto* caption = new QLabel(QStringLiteral("VENCIMENTO"), page);
    caption->setObjectName(QStringLiteral("lblVencimentoContas"));
    auto* line = new QHBoxLayout;
    line->addWidget(total);
    line->addSpacing(16);
    line->addWidget(caption);
    // Example: with the filter at row 2, column 1 and cell (2,0) empty, the total line goes into
    // (2,0), aligned right; if that cell is taken or the filter sits in column 0, the loop stops
    // and the fallback below runs.
    if (auto* grid = qobject_cast<QGridLayout*>(page->layout())) {
        for (int i = 0; i < grid->count(); ++i) {
            QLayoutItem* item = grid->itemAt(i);
            // Matches the grid item that is the filter itself or a layout that nests it.
            if (item->widget() != filter && !boxHolding(item->layout(), filter)) continue;
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            if (column > 0 && !grid->itemAtPosition(row, column - 1)) {
                grid->addLayout(line, row, column - 1, Qt::AlignRight);
                return;
            }
            break;
        }
    }
    // Fallback: the line goes at the front of the box that holds the filter, or else is appended
    // to the page's layout; with no layout at all, the unused line is deleted.
    if (QBoxLayout* box = boxHolding(page->layout(), filter))
        box->insertLayout(0, line);
    else if (page->layout())
        page->layout()->addItem(line);
    else
        delete line;
}

PayableState stateOf(const QComboBox* filter)
{
    // The filter's index maps onto PayableState; clamping turns -1 (no current item) into 0 and
    // any index past 2 into 2.
    return PayableState(std::clamp(filter->currentIndex(), 0, 2));
}

} // namespace

std::function<void()> attachPayablesSummary(QWidget* page, Database& db)
{
    auto* filter = page->findChild<QComboBox*>(QStringLiteral("cbFiltroContas"));
    auto* from = page->findChild<QDateEdit*>(QStringLiteral("DtVenc1"));
    auto* to = page->findChild<QDateEdit*>(QStringLiteral("DtVenc2"));
    auto* print = page->findChild<QPushButton*>(QStringLiteral("btnContasPagar"));
    // If any of the four widgets is missing, the page is left as it is and the returned function
    // does nothing.
    if (!filter || !from || !to || !print) return [] {};

    auto* total = new QLabel(QStringLiteral("TOTAL: ") + fmt::money(Money()), page);
    total->setObjectName(QStringLiteral("lblTotalContas"));
    total->setAccessibleName(QStringLiteral("Total das contas a pagar"));
    QFont bold = total->font();
    bold.setBold(true);
    total->setFont(bold);
    placeBeside(page, filter, total);

    // Captured by [=], a reference would copy the Database itself; the pointer keeps the lambdas
    // working on the caller's object.
    Database* database = &db;
    const auto refresh = [=] {
        // Read only when there is a server to ask: the page is built before the first connect.
        if (!database->isConnected()) return;
        guarded([=] {
            const Money sum = Payables(*database).total(from->date(), to->date(), stateOf(filter));
            total->setText(QStringLiteral("TOTAL: ") + fmt::money(sum));
        });
    };
    // Each connection uses the label as its context, so it ends when the label is destroyed with
    // the page.
    QObject::connect(filter, &QComboBox::currentIndexChanged, total, refresh);
    QObject::connect(from, &QDateEdit::dateChanged, total, refresh);
    QObject::connect(to, &QDateEdit::dateChanged, total, refresh);
    new OnShow(page, refresh);
    // Printing is refused to waiters, and the main window's timers stay paused while the preview
    // is open; afterwards the total is read again.
    QObject::connect(print, &QPushButton::clicked, total, [=] {
        if (waiterRefused()) return;
        MainTimersPause pause;
        guarded([=] {
            // The state and dates are read once, so the report's heading and its rows follow the
            // same filter.
            const PayableState state = stateOf(filter);
            PayableFilter f;
            f.from = from->date();
            f.to = to->date();
            f.state = state;
            const auto rows = Payables(*database).list(f);
            const QStringList lines =
                payablesReportLines(rows, f.from, f.to, state, Session::current().printWidth,
                                    Session::current().user.loginName, QDateTime::currentDateTime());
            previewPageReport(page->window(), payablesReport(lines));
        });
        refresh();
    });
    return refresh;
}

} // namespace vb
