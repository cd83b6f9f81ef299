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
    if (!root) return nullptr;
    if (auto* box = qobject_cast<QBoxLayout*>(root); box && box->indexOf(widget) >= 0) return box;
    for (int i = 0; i < root->count(); ++i)
        if (QBoxLayout* found = boxHolding(root->itemAt(i)->layout(), widget)) return found;
    return nullptr;
}

// Re-reads the total each time the page comes to the front: bills are entered and paid elsewhere.
class OnShow : public QObject {
public:
    OnShow(QWidget* page, std::function<void()> action)
        : QObject(page)
        , m_action(std::move(action))
    {
        page->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) m_action();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

PayableState stateOf(const QComboBox* filter)
{
    return PayableState(std::clamp(filter->currentIndex(), 0, 2));
}

} // namespace

std::function<void()> attachPayablesSummary(QWidget* page, Database& db)
{
    auto* filter = page->findChild<QComboBox*>(QStringLiteral("cbFiltroContas"));
    auto* from = page->findChild<QDateEdit*>(QStringLiteral("DtVenc1"));
    auto* to = page->findChild<QDateEdit*>(QStringLiteral("DtVenc2"));
    auto* print = page->findChild<QPushButton*>(QStringLiteral("btnContasPagar"));
    if (!filter || !from || !to || !print) return [] {};

    auto* total = new QLabel(QStringLiteral("TOTAL: ") + fmt::money(Money()), page);
    total->setObjectName(QStringLiteral("lblTotalContas"));
    total->setAccessibleName(QStringLiteral("Total das contas a pagar"));
    QFont bold = total->font();
    bold.setBold(true);
    total->setFont(bold);
    if (QBoxLayout* box = boxHolding(page->layout(), to)) {
        box->insertWidget(box->indexOf(to) + 1, total);
        if (box->indexOf(from) >= 0) {
            auto* due = new QLabel(QStringLiteral("VENCIMENTO"), page);
            due->setObjectName(QStringLiteral("lblVencimentoContas"));
            box->insertWidget(box->indexOf(from), due);
        }
    } else if (page->layout())
        page->layout()->addWidget(total);

    Database* database = &db;
    const auto refresh = [=] {
        // Read only when there is a server to ask: the page is built before the first connect.
        if (!database->isConnected()) return;
        guarded([=] {
            const Money sum = Payables(*database).total(from->date(), to->date(), stateOf(filter));
            total->setText(QStringLiteral("TOTAL: ") + fmt::money(sum));
        });
    };
    QObject::connect(filter, &QComboBox::currentIndexChanged, total, refresh);
    QObject::connect(from, &QDateEdit::dateChanged, total, refresh);
    QObject::connect(to, &QDateEdit::dateChanged, total, refresh);
    new OnShow(page, refresh);
    QObject::connect(print, &QPushButton::clicked, total, [=] {
        if (waiterRefused()) return;
        MainTimersPause pause;
        guarded([=] {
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
