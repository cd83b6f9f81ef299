/*
 * Searches customers while the cashier types and returns the chosen one's code. Every change to
 * the search text reruns the query through Customers and redraws the grid with its first row
 * current. Choosing a row, by Enter or double-click, stores its code in m_chosen and accepts;
 * Escape or the close button rejects and leaves m_chosen empty. Down moves from the search field
 * into the grid.
 */
#include "delivery/ui/TfrmProcCliente.h"

#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

TfrmProcCliente::TfrmProcCliente(Database& db, QWidget* parent)
    : TfrmModelo(parent)
    , m_customers(db)
{
    setObjectName(QStringLiteral("frmProcCliente"));
    setWindowTitle(QStringLiteral("PROCURA CLIENTE"));

    clientPanel()->setFixedSize(980, 560);
    auto* outer = new QVBoxLayout(clientPanel());
    outer->setContentsMargins(10, 8, 10, 8);
    outer->addWidget(
        banner(QStringLiteral("PROCURA CLIENTE"), QStringLiteral("lblTitulo"), theme::Cash, clientPanel()));
    m_edtPesquisa = textField(QStringLiteral("edtPesquisa"), clientPanel(), 100);
    theme::setPointSize(m_edtPesquisa, 14);
    outer->addWidget(
        fieldCaption(QStringLiteral("Digite o Nome, Endereço, Bairro, Telefone do CLIENTE DESEJADO:"),
                     m_edtPesquisa, true));
    outer->addWidget(m_edtPesquisa);
    m_gridClientes = listGrid(QStringLiteral("gridClientes"),
                              {QStringLiteral("CÓDIGO"), QStringLiteral("CLIENTE"),
                               QStringLiteral("ENDEREÇO"), QStringLiteral("NÚMERO"), QStringLiteral("TEL 1"),
                               QStringLiteral("TEL 2"), QStringLiteral("TEL 3")},
                              clientPanel());
    m_gridClientes->setAccessibleName(QStringLiteral("CLIENTES"));
    m_gridClientes->setSelectionMode(QAbstractItemView::SingleSelection);
    m_gridClientes->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_gridClientes->verticalHeader()->setDefaultSectionSize(24);
    setColumnWidths(m_gridClientes->horizontalHeader(),
                    {{0, 65}, {1, 240}, {2, 220}, {3, 65}, {4, 115}, {5, 115}, {6, 115}});
    outer->addWidget(m_gridClientes, 1);
    auto* hint = new QLabel(QStringLiteral("Enter ou duplo clique num cliente: escolhe."), clientPanel());
    theme::setTextColor(hint, theme::Muted);
    m_btnFechar = actionButton(QStringLiteral("ESC - Fechar"), QStringLiteral("btnFechar"), clientPanel());
    m_btnFechar->setMinimumSize(118, 34);
    auto* bar = new QHBoxLayout;
    bar->addWidget(hint);
    bar->addStretch();
    bar->addWidget(m_btnFechar);
    outer->addLayout(bar);

    // Names and streets are kept in capitals; the search is typed the same way.
    connect(m_edtPesquisa, &QLineEdit::textEdited, m_edtPesquisa, [this](const QString& text) {
        const QString upper = text.toUpper();
        // Already in capitals: nothing to rewrite, and the text and cursor stay as typed.
        if (upper == text) return;
        // The cursor position is kept so a letter typed mid-text doesn't send the cursor to the
        // end when the text is replaced.
        const int pos = m_edtPesquisa->cursorPosition();
        // textEdited fires only for user edits, so this setText does not re-enter the handler,
        // though textChanged still runs search on the capitalised text.
        m_edtPesquisa->setText(upper);
        m_edtPesquisa->setCursorPosition(pos);
    });
    connect(m_edtPesquisa, &QLineEdit::textChanged, this, [this] { search(); });
    connect(m_gridClientes, &QTableWidget::cellDoubleClicked, this, [this] { choose(); });
    connect(m_btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    // Fills the grid once with the empty search before anything is typed.
    search();
    m_edtPesquisa->setFocus();
}

void TfrmProcCliente::search()
{
    // A failed search shows an empty grid instead of the rows of the previous search.
    if (!guarded([this] { m_rows = m_customers.search(m_edtPesquisa->text()); }, this)) m_rows.clear();
    m_gridClientes->setRowCount(int(m_rows.size()));
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const CustomerRow& c = m_rows[i];
        const QStringList texts{QString::number(c.code), c.name, c.address, c.number, c.tel1, c.tel2, c.tel3};
        for (int col = 0; col < int(texts.size()); ++col)
            m_gridClientes->setItem(i, col, new QTableWidgetItem(texts.at(col)));
    }
    // First row current so Enter chooses at once; no current row when nothing matched, so choose
    // does nothing.
    m_gridClientes->setCurrentCell(m_rows.empty() ? -1 : 0, 0);
}

void TfrmProcCliente::choose()
{
    const int row = m_gridClientes->currentRow();
    if (row < 0 || row >= int(m_rows.size())) return;
    m_chosen = m_rows[row].code;
    accept();
}

bool TfrmProcCliente::windowKey(QObject* target, QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Down:
        // Down leaves the search field for the grid; inside the grid it keeps its normal row
        // movement.
        if (target != m_edtPesquisa) return false;
        m_gridClientes->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter chooses only from the grid; from the search field it is left to default handling.
        if (target != m_gridClientes) return false;
        choose();
        return true;
    default:
        return false;
    }
}

} // namespace vb
