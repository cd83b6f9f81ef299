/*
 * Shows the products sold in a date range and prints them as a text report. Both dates start at
 * today, and any change to either one reloads the grid from CashReports; the constructor ends with
 * one refresh, so the grid opens already filled. Printing builds the report lines for the same
 * range, with the order option, the logged user and the current time, and passes them to
 * showTextReport.
 */
#include "cash/ui/TfrmProdutosVendidos.h"

#include "cash/core/CashReports.h"
#include "cash/ui/CashReportActions.h"
#include "foundation/core/Session.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

TfrmProdutosVendidos::TfrmProdutosVendidos(Database& db, QWidget* parent)
    : TfrmModelo(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("TfrmProdutosVendidos"));
    setWindowTitle(QStringLiteral("Produtos Vendidos"));
    resize(760, 560);
    auto* layout = new QVBoxLayout(clientPanel());
    auto* period = new QHBoxLayout;
    period->addWidget(caption(QStringLiteral("PERÍODO"), clientPanel()));
    m_from = dateField(QStringLiteral("dtInicial"), clientPanel());
    m_from->setAccessibleName(QStringLiteral("Vendidos desde"));
    m_from->setDate(QDate::currentDate());
    m_to = dateField(QStringLiteral("dtFinal"), clientPanel());
    m_to->setAccessibleName(QStringLiteral("Vendidos até"));
    m_to->setDate(QDate::currentDate());
    period->addWidget(m_from);
    period->addWidget(m_to);
    period->addStretch();
    layout->addLayout(period);
    m_grid = listGrid(QStringLiteral("gridProdutos"),
                      {QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("QTDE.")},
                      clientPanel());
    // The description takes what is left, so the quantity is always in sight.
    setColumnWidths(m_grid->horizontalHeader(), {{0, 80}, {2, 90}});
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(m_grid);
    m_gauge = new QProgressBar(clientPanel());
    m_gauge->setObjectName(QStringLiteral("gauge"));
    // The gauge moves only to 0 and then to 100 around building the print lines; it shows no
    // progress in between.
    m_gauge->setValue(0);
    layout->addWidget(m_gauge);
    auto* bottom = new QHBoxLayout;
    // The checkbox is read only when printing, so ticking it does not refresh the grid.
    m_perOrder = new QCheckBox(QStringLiteral("IMPRIMIR EXIBINDO A MESA/DELIVERY/COMANDA"), clientPanel());
    m_perOrder->setObjectName(QStringLiteral("ckExibirPedidos"));
    bottom->addWidget(m_perOrder);
    bottom->addStretch();
    auto* printButton =
        actionButton(QStringLiteral("Imprimir"), QStringLiteral("btnImprimir"), clientPanel());
    auto* close = actionButton(QStringLiteral("ESC - Fechar"), QStringLiteral("btnFechar"), clientPanel());
    for (QPushButton* b : {printButton, close})
        b->setMinimumHeight(34);
    bottom->addWidget(printButton);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    // Each date change reloads the grid at once, and no separate search step exists.
    connect(m_from, &QDateEdit::dateChanged, this, &TfrmProdutosVendidos::refresh);
    connect(m_to, &QDateEdit::dateChanged, this, &TfrmProdutosVendidos::refresh);
    connect(printButton, &QPushButton::clicked, this, &TfrmProdutosVendidos::print);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The first load covers today's range.
    refresh();
}

void TfrmProdutosVendidos::refresh()
{
    guarded(
        [this] {
            // The whole result is read at once and the row count is set to its size, so an empty
            // result leaves an empty grid.
            const auto products = CashReports(m_db).soldProducts(m_from->date(), m_to->date());
            m_grid->setRowCount(int(products.size()));
            for (int i = 0; i < int(products.size()); ++i) {
                const SoldProduct& p = products[size_t(i)];
                m_grid->setItem(i, 0, new QTableWidgetItem(QString::number(p.code)));
                m_grid->setItem(i, 1, new QTableWidgetItem(p.description));
                // The quantity text comes from quantityText and is right-aligned so that the
                // figures line up.
                auto* quantity = new QTableWidgetItem(quantityText(p.quantity));
                quantity->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                m_grid->setItem(i, 2, quantity);
            }
        },
        this);
}

void TfrmProdutosVendidos::print()
{
    guarded(
        [this] {
            // The gauge is reset before building, so a second print starts it from 0 again.
            m_gauge->setValue(0);
            CashReports reports(m_db);
            const QStringList lines =
                reports.soldProductsLines(m_from->date(), m_to->date(), m_perOrder->isChecked(),
                                          Session::current().user.loginName, QDateTime::currentDateTime());
            m_gauge->setValue(100);
            showTextReport(this, QStringLiteral("PRODUTOS VENDIDOS"), lines, reports.printWidth());
        },
        this);
}

bool TfrmProdutosVendidos::windowKey(QObject* target, QKeyEvent* event)
{
    // Esc closes the window at once; every other key goes to the base window.
    if (event->key() == Qt::Key_Escape) {
        accept();
        return true;
    }
    return TfrmModelo::windowKey(target, event);
}

} // namespace vb
