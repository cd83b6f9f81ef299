/*
 * Provides a search dialog over a register, plus ready-made ones for suppliers and management
 * accounts. Each change of the typed text calls the Search function with the trimmed text and
 * rebuilds the grid: the code goes in column 0 and the Found cells after it. m_found stays the
 * list behind the grid, so a row index gives its code. pick records that code and accepts. choose
 * runs the dialog modally and returns m_chosen, which stays empty when the dialog is rejected.
 */
#include "backoffice/ui/TfrmPesquisaCadastro.h"

#include "backoffice/core/ManagementAccounts.h"
#include "backoffice/core/Suppliers.h"
#include "backoffice/ui/FieldLeave.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"

#include <algorithm>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

void markMissing(QWidget* field, bool missing)
{
    // Alert colour and bold when missing; black and regular otherwise, so a call with false undoes
    // an earlier mark.
    theme::setTextColor(field, missing ? theme::Alert : QColor(Qt::black));
    QFont f = field->font();
    f.setBold(missing);
    field->setFont(f);
}

TfrmPesquisaCadastro::TfrmPesquisaCadastro(const QString& title, const QString& prompt,
                                           const QStringList& headers, Search search, QWidget* parent)
    : TfrmModelo(parent)
    , m_search(std::move(search))
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(clientPanel());
    layout->addWidget(banner(title, QStringLiteral("lblTitulo"), theme::Cash, clientPanel()));
    m_edtPesquisa = textField(QStringLiteral("edtPesquisa"), clientPanel(), 100);
    layout->addWidget(fieldCaption(prompt, m_edtPesquisa, true));
    layout->addWidget(m_edtPesquisa);
    m_grid = listGrid(QStringLiteral("gridPesquisa"), headers, clientPanel());
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    layout->addWidget(m_grid, 1);
    clientPanel()->setMinimumSize(640, 420);
    // textChanged also fires on programmatic setText, so any change of the text reruns the search.
    connect(m_edtPesquisa, &QLineEdit::textChanged, this, [this] { refill(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { pick(); });
    // The first fill runs with empty text; what it lists is up to the Search function.
    refill();
    m_edtPesquisa->setFocus();
}

std::optional<qint64> TfrmPesquisaCadastro::choose()
{
    exec();
    return m_chosen;
}

void TfrmPesquisaCadastro::refill()
{
    guarded(
        [this] {
            m_found = m_search(m_edtPesquisa->text().trimmed());
            m_grid->setRowCount(int(m_found.size()));
            for (int r = 0; r < int(m_found.size()); ++r) {
                m_grid->setItem(r, 0, new QTableWidgetItem(QString::number(m_found[r].code)));
                for (int c = 0; c < int(m_found[r].cells.size()); ++c)
                    m_grid->setItem(r, c + 1, new QTableWidgetItem(m_found[r].cells[c]));
            }
            // Selecting row 0 lets Enter choose at once. With no rows there is no current cell,
            // and pick returns without choosing.
            if (!m_found.empty()) m_grid->setCurrentCell(0, 0);
        },
        this);
}

void TfrmPesquisaCadastro::pick()
{
    const int row = m_grid->currentRow();
    // Covers no current row (-1) as well as a row beyond m_found.
    if (row < 0 || row >= int(m_found.size())) return;
    m_chosen = m_found[row].code;
    accept();
}

bool TfrmPesquisaCadastro::windowKey(QObject* target, QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pick();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
        // From the text, the arrows walk the list without leaving what is typed.
        if (target == m_edtPesquisa && !m_found.empty()) {
            // With no current row (-1), Down gives 0 and Up clamps to 0. On the last row, Down
            // stays there.
            const int row = std::clamp(m_grid->currentRow() + (event->key() == Qt::Key_Down ? 1 : -1), 0,
                                       int(m_found.size()) - 1);
            m_grid->setCurrentCell(row, 0);
            return true;
        }
        return false;
    default:
        return false;
    }
}

TfrmPesquisaFornecedores::TfrmPesquisaFornecedores(Database& db, QWidget* parent)
    : TfrmPesquisaCadastro(
          QStringLiteral("PROCURA FORNECEDOR"), QStringLiteral("Digite o Nome do FORNECEDOR DESEJADO:"),
          {QStringLiteral("CÓDIGO"), QStringLiteral("FORNECEDOR"), QStringLiteral("FANTASIA")},
          [&db](const QString& typed) {
              std::vector<Found> out;
              for (const Supplier& s : Suppliers(db).search(typed))
                  out.push_back({s.code, {s.companyName, s.tradeName}});
              return out;
          },
          parent)
{
    setObjectName(QStringLiteral("frmPesquisaFornecedores"));
}

TfrmPesquisaContaGerencial::TfrmPesquisaContaGerencial(Database& db, QWidget* parent)
    : TfrmPesquisaCadastro(
          QStringLiteral("PROCURA CONTA GERENCIAL"), QStringLiteral("DIGITE O NOME DA CONTA GERENCIAL"),
          {QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO")},
          [&db](const QString& typed) {
              std::vector<Found> out;
              // Each Found carries the code and a single cell, the description, matching the two
              // headers.
              for (const ManagementAccount& a : ManagementAccounts(db).list(typed))
                  out.push_back({a.code, {a.description}});
              return out;
          },
          parent)
{
    setObjectName(QStringLiteral("frmPesquisaContaGerencial"));
}

} // namespace vb
