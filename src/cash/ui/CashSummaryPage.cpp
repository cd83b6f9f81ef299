#include "cash/ui/CashSummaryPage.h"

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
    auto add = [&](const QString& text, const QString& name, int col) {
        QPushButton* b = actionButton(text, name, this);
        b->setMinimumHeight(34);
        rl->addWidget(b, r, col);
        return b;
    };
    auto date = [](const QString& name, const QString& accessibleName, const QDate& d, QWidget* parent) {
        QDateEdit* e = dateField(name, parent);
        e->setAccessibleName(accessibleName);
        e->setDate(d);
        return e;
    };
    add(QStringLiteral("Atualizar Resultados"), QStringLiteral("btnAtualizarResultados"), 0);
    add(QStringLiteral("Imprimir Caixa"), QStringLiteral("btnImprimirCaixa"), 1);
    add(QStringLiteral("Encerrar o Caixa"), QStringLiteral("btnEncerrarCaixa"), 2);
    ++r;
    add(QStringLiteral("Imprimir Caixa por Data"), QStringLiteral("btnImprimirCaixaData"), 0);
    rl->addWidget(
        date(QStringLiteral("dtCaixa"), QStringLiteral("Data do caixa a imprimir"), today.addDays(-1), this),
        r, 1);
    auto* withdrawal = add(QStringLiteral("Sangria"), QStringLiteral("btnSangria"), 2);
    connect(withdrawal, &QPushButton::clicked, this, [this] {
        TfrmSangria window(m_db, this);
        window.exec();
    });
    ++r;
    add(QStringLiteral("Imprimir Recebimentos"), QStringLiteral("btnImprimirRecebimentos"), 0);
    {
        auto* dates = new QHBoxLayout;
        dates->addWidget(
            date(QStringLiteral("dtMov1"), QStringLiteral("Recebimentos desde"), today.addDays(-30), this));
        dates->addWidget(date(QStringLiteral("dtMov2"), QStringLiteral("Recebimentos até"), today, this));
        rl->addLayout(dates, r, 1);
    }
    auto* supply = add(QStringLiteral("Abastecimento"), QStringLiteral("btnAbastecimento"), 2);
    connect(supply, &QPushButton::clicked, this, [this] {
        TfrmAbastecimento window(m_db, this);
        window.exec();
    });
    ++r;
    add(QStringLiteral("Vendas por Garçon"), QStringLiteral("btnVendasGarcon"), 0);
    add(QStringLiteral("Produtos Vendidos"), QStringLiteral("btnProdutosVendidos"), 1);
    auto* log = add(QStringLiteral("Log do Sistema"), QStringLiteral("btnLogSistema"), 2);
    connect(log, &QPushButton::clicked, this, [this] {
        if (waiterRefused()) return;
        MainTimersPause pause;
        TfrmLogSistema window(m_db, this);
        window.exec();
    });
    ++r;
    add(QStringLiteral("Imprimir Tabela"), QStringLiteral("btnImprimirTabela"), 0);
    add(QStringLiteral("Imprimir Estoque"), QStringLiteral("btnImprimirEstoque"), 1);
    add(QStringLiteral("Contas a Pagar"), QStringLiteral("btnContasPagar"), 2);
    ++r;
    {
        auto* due = new QHBoxLayout;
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
    auto* periodo = new QGroupBox(QStringLiteral("COMANDAS DO PERÍODO"), this);
    auto* pl = new QVBoxLayout(periodo);
    auto* pd = new QHBoxLayout;
    pd->addWidget(
        date(QStringLiteral("dtPeriodo1"), QStringLiteral("Comandas do período desde"), today, periodo));
    pd->addWidget(
        date(QStringLiteral("dtPeriodo2"), QStringLiteral("Comandas do período até"), today, periodo));
    pd->addStretch();
    pl->addLayout(pd);
    auto* list = new QTableWidget(0, 0, periodo);
    list->setObjectName(QStringLiteral("gridComandasPeriodo"));
    list->setAccessibleName(QStringLiteral("Comandas do período"));
    pl->addWidget(list);
    rl->addWidget(periodo, r, 0, 1, 3);
    rl->setRowStretch(r, 1);
}

} // namespace vb
