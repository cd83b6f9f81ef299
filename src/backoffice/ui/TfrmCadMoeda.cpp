/*
 * Builds the payment-method register: a description field and a type combo above a
 * code/description grid filled from PaymentMethods. The rule's changed hook enables the two fields
 * only outside browsing. A double-click on a listed method starts editing, as does Novo. An update
 * starts from a copy of the current record, so values the form does not show are saved back
 * unchanged. reload keeps the selection on the saved or current code.
 */
#include "backoffice/ui/TfrmCadMoeda.h"

#include "backoffice/ui/BackofficeControls.h"
#include "foundation/core/Dialogs.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/RegisterRule.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

using backoffice::barButton;

TfrmCadMoeda::TfrmCadMoeda(Database& db, QWidget* parent)
    : TfrmModelo(parent)
    , m_methods(db)
{
    setObjectName(QStringLiteral("frmCadMoeda"));
    setWindowTitle(QStringLiteral("Forma de Pagamento"));
    buildLayout(db);

    RegisterRule::Hooks hooks;
    // Shows an empty record with focus on the description field, and reports success.
    hooks.blank = [this] {
        showMethod(PaymentMethodRecord());
        m_edtDescricao->setFocus();
        return true;
    };
    hooks.show = [this] {
        const PaymentMethodRecord* m = current();
        showMethod(m ? *m : PaymentMethodRecord());
    };
    hooks.save = [this](bool inserting) { return save(inserting); };
    hooks.reload = [this](std::optional<qint64> key) { reload(key); };
    hooks.hasCurrent = [this] { return current() != nullptr; };
    // Only a method being written takes typing; browsing the list changes nothing by accident.
    hooks.changed = [this] {
        // m_rule is checked because the pointer stays null until the RegisterRule constructor has
        // returned.
        const bool writing = m_rule && !m_rule->isBrowsing();
        m_edtDescricao->setEnabled(writing);
        m_cbTipo->setEnabled(writing);
    };
    m_rule = new RegisterRule({m_btnNovo, m_btnSalvar, m_btnCancelar, m_btnFechar}, std::move(hooks), this);
    // Only the description is watched. The type combo has no startEditing link, but it is disabled
    // while browsing.
    m_rule->watch(m_edtDescricao, RegisterRule::Case::Upper);
    m_rule->setList(m_grid);
    // Editing starts only when a method is selected. Focus moves to the description either way.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (current()) m_rule->startEditing();
        m_edtDescricao->setFocus();
    });
    connect(m_btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    m_rule->reload(std::nullopt);
}

void TfrmCadMoeda::buildLayout(Database& db)
{
    clientPanel()->setMinimumSize(760, 480);
    auto* outer = new QVBoxLayout(clientPanel());
    outer->setContentsMargins(10, 8, 10, 8);
    outer->addWidget(banner(QStringLiteral("Forma de Pagamento"), QStringLiteral("lblTitulo"), theme::Cash,
                            clientPanel()));
    auto* record = new QGroupBox(clientPanel());
    record->setObjectName(QStringLiteral("gbMoeda"));
    auto* form = new QGridLayout(record);
    m_lblCodigo =
        valueLabel(QStringLiteral("lblCodigo"), QStringLiteral("Código da forma de pagamento"), record, 14);
    theme::setTextColor(m_lblCodigo, theme::Code);
    m_edtDescricao = textField(QStringLiteral("edtDescricao"), record);
    limitToColumns(m_edtDescricao, db, {{QStringLiteral("cadmoeda"), QStringLiteral("moeda")}}, 50);
    m_cbTipo = new QComboBox(record);
    m_cbTipo->setObjectName(QStringLiteral("cbTipo"));
    // Each item's data is the type code that showMethod looks up with findData and save stores.
    for (const PaymentMethods::Type& t : PaymentMethods::types())
        m_cbTipo->addItem(t.caption, t.code);
    form->addWidget(caption(QStringLiteral("CÓDIGO"), record), 0, 0);
    form->addWidget(m_lblCodigo, 1, 0);
    form->addWidget(fieldCaption(QStringLiteral("DESCRIÇÃO"), m_edtDescricao, true), 0, 1);
    form->addWidget(m_edtDescricao, 1, 1);
    form->addWidget(fieldCaption(QStringLiteral("TIPO"), m_cbTipo, true), 0, 2);
    form->addWidget(m_cbTipo, 1, 2);
    form->setColumnStretch(1, 2);
    form->setColumnStretch(2, 1);
    outer->addWidget(record);

    outer->addWidget(caption(QStringLiteral("TODAS AS FORMAS"), clientPanel()));
    m_grid = listGrid(QStringLiteral("gridMoedas"), {QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO")},
                      clientPanel());
    m_grid->setAccessibleName(QStringLiteral("TODAS AS FORMAS"));
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    outer->addWidget(m_grid, 1);

    m_btnNovo = barButton(QStringLiteral("Novo"), "btnNovo", clientPanel());
    m_btnSalvar = barButton(QStringLiteral("Salvar"), "btnSalvar", clientPanel());
    m_btnCancelar = barButton(QStringLiteral("Cancelar"), "btnCancelar", clientPanel());
    m_btnFechar = barButton(QStringLiteral("ESC - Fechar"), "btnFechar", clientPanel());
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_btnNovo);
    bar->addWidget(m_btnSalvar);
    bar->addWidget(m_btnCancelar);
    bar->addStretch();
    bar->addWidget(m_btnFechar);
    outer->addLayout(bar);
}

const PaymentMethodRecord* TfrmCadMoeda::current() const
{
    const int row = m_grid->currentRow();
    return row >= 0 && row < int(m_list.size()) ? &m_list[size_t(row)] : nullptr;
}

void TfrmCadMoeda::showMethod(const PaymentMethodRecord& m)
{
    m_lblCodigo->setText(m.code > 0 ? QString::number(m.code) : QString());
    m_edtDescricao->setText(m.name);
    // A type this list does not offer (PO, PC) shows no item rather than a wrong one.
    m_cbTipo->setCurrentIndex(m_cbTipo->findData(m.type));
}

// Updating copies the whole current record, not just its code, so fields without a widget keep
// their stored values.
std::optional<qint64> TfrmCadMoeda::save(bool inserting)
{
    PaymentMethodRecord m;
    if (!inserting) {
        const PaymentMethodRecord* c = current();
        if (!c) return std::nullopt;
        m = *c;
    }
    m.name = m_edtDescricao->text().trimmed();
    if (m.name.isEmpty()) {
        Dialogs::warn(QStringLiteral("Digite a descrição da forma de pagamento."));
        m_edtDescricao->setFocus();
        return std::nullopt;
    }
    // With no type selected (index -1), m.type keeps its copied value on update, or its default on
    // insert. An unlisted type therefore survives a save.
    if (m_cbTipo->currentIndex() >= 0) m.type = m_cbTipo->currentData().toString();
    if (inserting) return m_methods.insert(m);
    m_methods.update(m);
    return m.code;
}

// Same selection logic as the other registers. The key is taken from the old list before m_list is
// replaced, and the list falls back to row 0, or -1 when empty.
void TfrmCadMoeda::reload(std::optional<qint64> key)
{
    if (!key)
        if (const PaymentMethodRecord* m = current()) key = m->code;
    m_list = m_methods.methods();
    m_grid->setRowCount(int(m_list.size()));
    int row = m_list.empty() ? -1 : 0;
    for (int i = 0; i < int(m_list.size()); ++i) {
        m_grid->setItem(i, 0, new QTableWidgetItem(QString::number(m_list[size_t(i)].code)));
        m_grid->setItem(i, 1, new QTableWidgetItem(m_list[size_t(i)].name));
        if (key && m_list[size_t(i)].code == *key) row = i;
    }
    m_grid->setCurrentCell(row, 1);
}

// Escape goes to the rule and is consumed. Other keys pass on.
bool TfrmCadMoeda::windowKey(QObject*, QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) return false;
    m_rule->escape();
    return true;
}

} // namespace vb
