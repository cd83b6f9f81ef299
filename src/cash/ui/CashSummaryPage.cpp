/*
 * Builds the cash summary page as a three-column grid, one row at a time. The results panel is on
 * top, then rows of buttons with their date fields beside them, and at the bottom the period
 * orders box, which takes the remaining height. Each button runs a cashactions function or opens a
 * modal window. The date fields are read when the button or menu entry is used, not when the page
 * is built. The counter r moves to the next grid row after each group.
 */
#include "cash/ui/CashSummaryPage.h"

#include "cash/ui/CashReportActions.h"
#include "cash/ui/CashResultsPanel.h"
#include "cash/ui/PeriodOrdersBox.h"
#include "cash/ui/TfrmProdutosVendidos.h"
#include "cash/ui/TfrmSangria.h"

#include "foundation/core/LoginService.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/MainTimers.h"
#include "foundation/ui/TfrmLogSistema.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

CashSummaryPage::CashSummaryPage(Database& db, QWidget* parent)
    : QWidget(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("tsResumo"));
    const QDate today = QDate::currentDate();
    auto* rl = new QGridLayout(this);
    int r = 0;
    // The lambda captures r by reference, so each button lands on the row r holds when add is
    // called.
    auto add = [&](const QString& text, const QString& name, int col) {
        QPushButton* b = actionButton(text, name, this);
        b->setMinimumHeight(34);
        rl->addWidget(b, r, col);
        return b;
    };
    // The date helper sets the field's object name, its accessible name and its starting date in
    // one step.
    auto date = [](const QString& name, const QString& accessibleName, const QDate& d, QWidget* parent) {
        QDateEdit* e = dateField(name, parent);
        e->setAccessibleName(accessibleName);
        e->setDate(d);
        return e;
    };
    auto* results = new CashResultsPanel(m_db, this);
    // The results panel spans all three columns of the first row.
    rl->addWidget(results, r, 0, 1, 3);
    ++r;
    auto* openCash = add(QStringLiteral("Imprimir Caixa"), QStringLiteral("btnImprimirCaixa"), 0);
    connect(openCash, &QPushButton::clicked, this, [this] { cashactions::printOpenCash(this, m_db); });
    auto* sold = add(QStringLiteral("Produtos Vendidos"), QStringLiteral("btnProdutosVendidos"), 1);
    connect(sold, &QPushButton::clicked, this, [this] {
        if (waiterRefused()) return;
        // The pause object lives until the lambda returns, which is after the modal window has
        // closed.
        MainTimersPause pause;
        TfrmProdutosVendidos window(m_db, this);
        window.exec();
    });
    auto* closeCash = add(QStringLiteral("Encerrar o Caixa"), QStringLiteral("btnEncerrarCaixa"), 2);
    // The results panel is captured so it can be recomputed after a successful closing.
    connect(closeCash, &QPushButton::clicked, this, [this, results] {
        // The open cash starts again from zero.
        if (cashactions::closeCash(this, m_db)) results->refresh();
    });
    ++r;
    auto* byDate = add(QStringLiteral("Imprimir Caixa por Data"), QStringLiteral("btnImprimirCaixaData"), 0);
    // The day to print starts as yesterday.
    QDateEdit* cashDay =
        date(QStringLiteral("dtCaixa"), QStringLiteral("Data do caixa a imprimir"), today.addDays(-1), this);
    rl->addWidget(cashDay, r, 1);
    {
        // The menu is a child of the button, which opens it on a click. Both entries read the
        // chosen day only when they are triggered.
        auto* menu = new QMenu(byDate);
        menu->setObjectName(QStringLiteral("menuCaixaData"));
        connect(menu->addAction(QStringLiteral("Sintético")), &QAction::triggered, this,
                [this, cashDay] { cashactions::printClosedDay(this, m_db, cashDay->date()); });
        connect(menu->addAction(QStringLiteral("Detalhado")), &QAction::triggered, this,
                [this, cashDay] { cashactions::printDetailed(this, m_db, cashDay->date()); });
        byDate->setMenu(menu);
    }
    auto* withdrawal = add(QStringLiteral("Sangria"), QStringLiteral("btnSangria"), 2);
    connect(withdrawal, &QPushButton::clicked, this, [this] {
        TfrmSangria window(m_db, this);
        window.exec();
    });
    ++r;
    auto* period = add(QStringLiteral("Imprimir Recebimentos"), QStringLiteral("btnImprimirRecebimentos"), 0);
    {
        auto* dates = new QHBoxLayout;
        // Receipts default to the last 30 days up to today.
        QDateEdit* from =
            date(QStringLiteral("dtMov1"), QStringLiteral("Recebimentos desde"), today.addDays(-30), this);
        QDateEdit* to = date(QStringLiteral("dtMov2"), QStringLiteral("Recebimentos até"), today, this);
        dates->addWidget(from);
        dates->addWidget(to);
        rl->addLayout(dates, r, 1);
        // The two dates are read when the button is clicked, so the range the user set is the one
        // printed.
        connect(period, &QPushButton::clicked, this,
                [this, from, to] { cashactions::printPeriod(this, m_db, from->date(), to->date()); });
    }
    auto* supply = add(QStringLiteral("Abastecimento"), QStringLiteral("btnAbastecimento"), 2);
    connect(supply, &QPushButton::clicked, this, [this] {
        TfrmAbastecimento window(m_db, this);
        window.exec();
    });
    ++r;
    auto* waiters = add(QStringLiteral("Vendas por Garçon"), QStringLiteral("btnVendasGarcon"), 0);
    {
        auto* dates = new QHBoxLayout;
        // The waiter-sales range also defaults to the last 30 days.
        QDateEdit* from =
            date(QStringLiteral("dt1"), QStringLiteral("Vendas por garçom desde"), today.addDays(-30), this);
        QDateEdit* to = date(QStringLiteral("dt2"), QStringLiteral("Vendas por garçom até"), today, this);
        dates->addWidget(from);
        dates->addWidget(to);
        rl->addLayout(dates, r, 1);
        connect(waiters, &QPushButton::clicked, this,
                [this, from, to] { cashactions::printWaiterSales(this, m_db, from->date(), to->date()); });
    }
    auto* log = add(QStringLiteral("Log do Sistema"), QStringLiteral("btnLogSistema"), 2);
    connect(log, &QPushButton::clicked, this, [this] {
        if (waiterRefused()) return;
        MainTimersPause pause;
        TfrmLogSistema window(m_db, this);
        window.exec();
    });
    ++r;
    auto* prices = add(QStringLiteral("Imprimir Tabela"), QStringLiteral("btnImprimirTabela"), 0);
    connect(prices, &QPushButton::clicked, this, [this] { cashactions::printPriceTable(this, m_db); });
    auto* stock = add(QStringLiteral("Imprimir Estoque"), QStringLiteral("btnImprimirEstoque"), 1);
    connect(stock, &QPushButton::clicked, this, [this] { cashactions::printStock(this, m_db); });
    add(QStringLiteral("Contas a Pagar"), QStringLiteral("btnContasPagar"), 2);
    ++r;
    {
        auto* due = new QHBoxLayout;
        // The filter and due-date range sit in column 2 of the next row, below the button they
        // belong to.
        auto* filter = new QComboBox(this);
        filter->setObjectName(QStringLiteral("cbFiltroContas"));
        filter->setAccessibleName(QStringLiteral("Filtro das contas a pagar"));
        filter->addItems({QStringLiteral("ABERTAS"), QStringLiteral("QUITADAS"), QStringLiteral("TODAS")});
        due->addWidget(filter);
        due->addWidget(date(QStringLiteral("DtVenc1"), QStringLiteral("Contas a pagar com vencimento desde"),
                            today, this));
        due->addWidget(date(QStringLiteral("DtVenc2"), QStringLiteral("Contas a pagar com vencimento até"),
                            today, this));
        rl->addLayout(due, r, 2);
    }
    ++r;
    auto* periodo = new PeriodOrdersBox(m_db, this);
    rl->addWidget(periodo, r, 0, 1, 3);
    // Only this last row stretches, so the period orders box takes the height left over by the
    // fixed rows above it.
    rl->setRowStretch(r, 1);
}

} // namespace vb
