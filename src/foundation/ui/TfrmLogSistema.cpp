/*
 * Browses the system log: the filter field drives listLog(), which reloads m_rows and rebuilds the
 * grid. Selecting a grid row shows that entry's text in the read-only memo. m_rows and the grid
 * rows share indexes, so showSelected() reads the entry at the grid's current row. The first load
 * and each filter change run inside guarded(), so a database error is reported and the window
 * stays usable. Esc is routed to the Close button.
 */
#include "foundation/ui/TfrmLogSistema.h"

#include "foundation/core/Formats.h"
#include "foundation/core/SystemLog.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

TfrmLogSistema::TfrmLogSistema(Database& db, QWidget* parent)
    : TfrmModelo(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("frmLogSistema"));
    setWindowTitle(QStringLiteral("Log do Sistema"));

    auto* outer = new QVBoxLayout(clientPanel());
    auto* filterRow = new QHBoxLayout;
    auto* filterLabel = caption(QStringLiteral("DIGITE O NÚMERO DO PEDIDO"), clientPanel());
    m_filter = new QLineEdit(clientPanel());
    m_filter->setObjectName(QStringLiteral("edtPesquisa"));
    filterLabel->setBuddy(m_filter);
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(m_filter, 1);
    outer->addLayout(filterRow);

    auto* body = new QHBoxLayout;
    m_grid = listGrid(QStringLiteral("DBGrid1"),
                      {QStringLiteral("Cód. Log"), QStringLiteral("Data"), QStringLiteral("Hora"),
                       QStringLiteral("Pedido")},
                      clientPanel());
    // Single selection keeps one current entry, which is the only one the memo can show.
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setToolTip(QStringLiteral("Selecione o registro dando um clique com o mouse para ver o LOG"));
    m_grid->setMinimumSize(430, 420);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    body->addWidget(m_grid);

    auto* side = new QVBoxLayout;
    auto* heading = caption(QStringLiteral("LOG DO SISTEMA"), clientPanel());
    m_log = new QPlainTextEdit(clientPanel());
    m_log->setObjectName(QStringLiteral("DBMemo1"));
    heading->setBuddy(m_log);
    m_log->setReadOnly(true);
    m_log->setMinimumWidth(360);
    side->addWidget(heading);
    side->addWidget(m_log);
    body->addLayout(side);
    outer->addLayout(body);

    m_close = new QPushButton(QStringLiteral("ESC - Fechar"), clientPanel());
    m_close->setObjectName(QStringLiteral("btnFechar"));
    m_close->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_close);
    outer->addLayout(bottom);

    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    // The filter is kept in upper case. setText re-emits textChanged with "A" after "a" is typed,
    // and that nested call does the query while the outer one returns, so each keystroke queries
    // once.
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            m_filter->setText(upper);
            return;
        }
        guarded([this, upper] { listLog(upper); });
    });
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, &TfrmLogSistema::showSelected);

    // The first load uses an empty filter. Inside guarded(), a failure shows its message but the
    // window is still built.
    guarded([this] { listLog(QString()); });
}

void TfrmLogSistema::listLog(const QString& filter)
{
    // m_rows is replaced before the grid is resized, so row i of the grid always matches
    // m_rows[i].
    m_rows = SystemLog(m_db).list(filter);
    // Clearing first means nothing stays selected that points at an entry from the old list.
    m_grid->clearSelection();
    m_grid->setRowCount(int(m_rows.size()));
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const LogEntry& e = m_rows[i];
        // Cells follow the header's column order, with the time in 24-hour HH:mm:ss.
        const QString cells[] = {QString::number(e.code), fmt::date(e.date),
                                 e.time.toString(QStringLiteral("HH:mm:ss")), QString::number(e.order)};
        for (int c = 0; c < 4; ++c)
            m_grid->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    // When there are entries, the first one is selected, so its text is shown at once.
    if (!m_rows.empty()) m_grid->selectRow(0);
    // Called directly because an empty result selects nothing and emits no selection change, yet
    // the memo must still be emptied.
    showSelected();
}

void TfrmLogSistema::showSelected()
{
    const int row = m_grid->currentRow();
    // currentRow() can stay set after clearSelection(), so an entry counts only if its row is in
    // range and something is actually selected.
    const bool valid = row >= 0 && row < int(m_rows.size()) && !m_grid->selectedItems().isEmpty();
    // CRLF pairs become single newlines so the memo shows one line break each.
    m_log->setPlainText(
        valid ? QString(m_rows[row].text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) : QString());
}

bool TfrmLogSistema::windowKey(QObject*, QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Clicking the button sends Esc down the same accept() path as a mouse click.
        m_close->click();
        return true;
    }
    // Other keys go on to TfrmModelo's common handling, such as Enter moving to the next field.
    return false;
}

} // namespace vb
