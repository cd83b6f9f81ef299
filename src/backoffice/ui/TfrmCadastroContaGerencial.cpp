/*
 * Edits the chart of management accounts on two tabs, a details form and a searchable list, with a
 * RegisterRule driving the Novo, Salvar, Cancelar and Fechar buttons through hooks this class
 * supplies. The rule calls back into blank, showCurrent, save and reload. reload refills m_listed
 * and the grid together, so a grid row index is also an index into m_listed, and current() depends
 * on that. Typing in the search box or deleting an account reloads the list and tries to keep the
 * same code selected. Excluir is enabled, and remove acts, only while the rule is in its Editing
 * state.
 */
#include "backoffice/ui/TfrmCadastroContaGerencial.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/RegisterTable.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/RegisterRule.h"
#include "foundation/ui/UiGuard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vb {

namespace {
// Gives every button in the bar the same minimum size.
QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    QPushButton* b = actionButton(text, QString::fromLatin1(name), parent);
    b->setMinimumSize(118, 34);
    return b;
}

// Two-item combo whose first item carries data "S" and second "N". save reads the data, not the
// caption, so the item order decides what is stored.
QComboBox* choice(const char* name, const QString& yes, const QString& no, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItem(yes, QStringLiteral("S"));
    box->addItem(no, QStringLiteral("N"));
    return box;
}
} // namespace

TfrmCadastroContaGerencial::TfrmCadastroContaGerencial(Database& db, QWidget* parent)
    : TfrmModelo(parent)
    , m_accounts(db)
{
    setObjectName(QStringLiteral("frmCadastroContaGerencial"));
    setWindowTitle(QStringLiteral("CADASTRO DE CONTAS GERENCIAIS"));
    buildLayout(db);

    // Each hook is a callback the rule invokes. The rule is built after buildLayout because it
    // takes the buttons created there.
    RegisterRule::Hooks hooks;
    hooks.blank = [this] { return blank(); };
    hooks.show = [this] { showCurrent(); };
    hooks.save = [this](bool inserting) { return save(inserting); };
    hooks.reload = [this](std::optional<qint64> key) { reload(key); };
    hooks.hasCurrent = [this] { return current() != nullptr; };
    hooks.changed = [this] {
        // m_rule is still null while the RegisterRule constructor runs, so this check covers a
        // change notice sent from inside it.
        m_btnExcluir->setEnabled(m_rule && m_rule->state() == RegisterRule::State::Editing);
    };
    m_rule = new RegisterRule({m_btnNovo, m_btnSalvar, m_btnCancelar, m_btnFechar}, std::move(hooks), this);
    m_rule->watch(m_edtDescricao, RegisterRule::Case::Upper);
    // activated fires only when the user picks an item, so setting the combos from showCurrent or
    // blank does not start an edit.
    for (QComboBox* box : {m_cbFixa, m_cbTipo})
        connect(box, &QComboBox::activated, m_rule, &RegisterRule::startEditing);
    m_rule->setList(m_grid);
    m_rule->followNovo(m_edtPesquisa);
    m_rule->setRecordFields({m_edtDescricao, m_cbFixa, m_cbTipo});
    connect(m_btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnExcluir, &QPushButton::clicked, this, [this] { remove(); });
    // Each keystroke refilters the list. Passing no key lets reload keep the selected code if it
    // is still listed.
    connect(m_edtPesquisa, &QLineEdit::textChanged, this, [this] { m_rule->reload(std::nullopt); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { m_pages->setCurrentIndex(0); });
    // First fill, so the list is populated before the window is used.
    m_rule->reload(std::nullopt);
}

void TfrmCadastroContaGerencial::buildLayout(Database& db)
{
    clientPanel()->setMinimumSize(640, 420);
    auto* outer = new QVBoxLayout(clientPanel());
    outer->addWidget(banner(QStringLiteral("CADASTRO DE CONTAS GERENCIAIS"), QStringLiteral("lblTitulo"),
                            theme::Cash, clientPanel()));
    m_pages = new QTabWidget(clientPanel());
    m_pages->setObjectName(QStringLiteral("pcCadastro"));

    auto* details = new QWidget(m_pages);
    details->setObjectName(QStringLiteral("tsDetalhes"));
    auto* form = new QGridLayout(details);
    m_lblCodigo =
        valueLabel(QStringLiteral("lblCodigo"), QStringLiteral("Código da conta gerencial"), details, 14);
    theme::setTextColor(m_lblCodigo, theme::Code);
    m_lblCodigo->setMinimumWidth(90);
    m_edtDescricao = textField(QStringLiteral("edtDescricao"), details);
    limitToColumns(m_edtDescricao, db, {{QStringLiteral("cadcontagerencial"), QStringLiteral("descricao")}},
                   50);
    m_cbFixa = choice("cbFixa", QStringLiteral("Sim"), QStringLiteral("Não"), details);
    // Despesa, the first item, carries "S" and so saves as expense. Investimento carries "N" and
    // saves as not expense.
    m_cbTipo = choice("cbTipo", QStringLiteral("Despesa"), QStringLiteral("Investimento"), details);
    form->addWidget(caption(QStringLiteral("CÓDIGO"), details), 0, 0);
    form->addWidget(m_lblCodigo, 1, 0);
    form->addWidget(fieldCaption(QStringLiteral("DESCRIÇÃO"), m_edtDescricao, true), 0, 1, 1, 2);
    form->addWidget(m_edtDescricao, 1, 1, 1, 2);
    form->addWidget(fieldCaption(QStringLiteral("Fixa:"), m_cbFixa, true), 2, 1);
    form->addWidget(m_cbFixa, 3, 1);
    form->addWidget(fieldCaption(QStringLiteral("Tipo:"), m_cbTipo, true), 2, 2);
    form->addWidget(m_cbTipo, 3, 2);
    form->setColumnStretch(2, 1);
    form->setRowStretch(4, 1);
    m_pages->addTab(details, QStringLiteral("DETALHES"));

    auto* listing = new QWidget(m_pages);
    listing->setObjectName(QStringLiteral("tsListagem"));
    auto* ll = new QVBoxLayout(listing);
    m_edtPesquisa = textField(QStringLiteral("edtPesquisa"), listing, 50);
    ll->addWidget(fieldCaption(QStringLiteral("DIGITE A CONTA GERENCIAL"), m_edtPesquisa, true));
    ll->addWidget(m_edtPesquisa);
    m_grid = listGrid(QStringLiteral("gridContas"), {QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO")},
                      listing);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    ll->addWidget(m_grid, 1);
    m_pages->addTab(listing, QStringLiteral("LISTAGEM"));
    outer->addWidget(m_pages, 1);

    m_btnNovo = button(QStringLiteral("Novo"), "btnNovo", clientPanel());
    m_btnSalvar = button(QStringLiteral("Salvar"), "btnSalvar", clientPanel());
    m_btnCancelar = button(QStringLiteral("Cancelar"), "btnCancelar", clientPanel());
    m_btnExcluir = button(QStringLiteral("Excluir"), "btnExcluir", clientPanel());
    m_btnFechar = button(QStringLiteral("ESC - Fechar"), "btnFechar", clientPanel());
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {m_btnNovo, m_btnSalvar, m_btnCancelar, m_btnExcluir})
        bar->addWidget(b);
    // The stretch pushes Fechar to the right end, apart from the record buttons.
    bar->addStretch();
    bar->addWidget(m_btnFechar);
    outer->addLayout(bar);
}

const ManagementAccount* TfrmCadastroContaGerencial::current() const
{
    // A row of -1 (no selection) or a row past the end of m_listed gives null.
    const int row = m_grid->currentRow();
    return row >= 0 && row < int(m_listed.size()) ? &m_listed[row] : nullptr;
}

void TfrmCadastroContaGerencial::showCurrent()
{
    const ManagementAccount* a = current();
    m_lblCodigo->setText(a ? QString::number(a->code) : QString());
    m_edtDescricao->setText(a ? a->description : QString());
    // With no record, both combos fall back to the defaults blank also sets: Fixa = Não and Tipo =
    // Despesa.
    m_cbFixa->setCurrentIndex(a && a->fixed ? 0 : 1);
    m_cbTipo->setCurrentIndex(!a || a->expense ? 0 : 1);
}

bool TfrmCadastroContaGerencial::blank()
{
    m_pages->setCurrentIndex(0);
    m_lblCodigo->clear();
    m_edtDescricao->clear();
    m_cbFixa->setCurrentIndex(1);
    m_cbTipo->setCurrentIndex(0);
    m_edtDescricao->setFocus();
    // Always returns true, so the rule's blank step never refuses.
    return true;
}

std::optional<qint64> TfrmCadastroContaGerencial::save(bool inserting)
{
    ManagementAccount a;
    // Trimmed and upper-cased, so "  aluguel " saves as "ALUGUEL". A description of only spaces
    // counts as empty and is refused.
    a.description = m_edtDescricao->text().trimmed().toUpper();
    if (a.description.isEmpty()) {
        Dialogs::warn(QStringLiteral("Digite a descrição da conta gerencial."));
        m_pages->setCurrentIndex(0);
        m_edtDescricao->setFocus();
        return std::nullopt;
    }
    a.fixed = m_cbFixa->currentData().toString() == QLatin1String("S");
    a.expense = m_cbTipo->currentData().toString() == QLatin1String("S");
    // A new account returns the key that insert gives it.
    if (inserting) return m_accounts.insert(a);
    const ManagementAccount* c = current();
    // Editing with no selected row saves nothing and returns no key.
    if (!c) return std::nullopt;
    a.code = c->code;
    m_accounts.update(a);
    return a.code;
}

void TfrmCadastroContaGerencial::reload(std::optional<qint64> key)
{
    // Without a key, the code selected before the refill becomes the target, so a search that
    // still matches it keeps it selected.
    if (!key)
        if (const ManagementAccount* a = current()) key = a->code;
    m_listed = m_accounts.list(m_edtPesquisa->text().trimmed());
    m_grid->setRowCount(int(m_listed.size()));
    // The default is the first row, or -1 to select nothing when the list is empty, which makes
    // current() null.
    int row = m_listed.empty() ? -1 : 0;
    for (int i = 0; i < int(m_listed.size()); ++i) {
        m_grid->setItem(i, 0, new QTableWidgetItem(QString::number(m_listed[i].code)));
        m_grid->setItem(i, 1, new QTableWidgetItem(m_listed[i].description));
        if (key && m_listed[i].code == *key) row = i;
    }
    m_grid->setCurrentCell(row, 0);
}

void TfrmCadastroContaGerencial::remove()
{
    const ManagementAccount* a = current();
    // Acts only on a listed record opened for editing, the same condition that enables Excluir.
    if (!a || m_rule->state() != RegisterRule::State::Editing) return;
    if (!Dialogs::ask(QStringLiteral("Tem certeza que quer excluir esse registro?"))) {
        Dialogs::inform(QStringLiteral("Operação cancelada com sucesso."));
        return;
    }
    // The code is copied so the lambda holds no pointer into m_listed, which reload replaces.
    const qint64 code = a->code;
    guarded(
        [this, code] {
            switch (m_accounts.remove(code)) {
            case ManagementAccounts::Removal::Removed:
                Dialogs::inform(QStringLiteral("Registro excluído com sucesso."));
                break;
            case ManagementAccounts::Removal::InUse:
                Dialogs::warn(QStringLiteral(
                    "Esta conta gerencial está lançada em contas a pagar e não pode ser excluída."));
                // Returns before the cancel and reload below, so the form stays in editing on the
                // same account.
                return;
            case ManagementAccounts::Removal::Gone:
                Dialogs::warn(RegisterTable::recordGone());
                break;
            }
            // After a removal, or a record found already gone, editing ends and the list is
            // refilled.
            m_rule->cancel();
            m_rule->reload(std::nullopt);
        },
        this);
}

bool TfrmCadastroContaGerencial::windowKey(QObject* target, QKeyEvent* event)
{
    // Escape goes to the rule rather than closing directly. Returning true marks the key as
    // handled.
    if (event->key() == Qt::Key_Escape) {
        m_rule->escape();
        return true;
    }
    // Enter on the list opens the details tab for the selected row, like a double-click.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && target == m_grid) {
        m_pages->setCurrentIndex(0);
        return true;
    }
    return false;
}

} // namespace vb
