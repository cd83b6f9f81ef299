/*
 * Edits one combo's header, its description and active flag. A RegisterRule drives the Novo,
 * Salvar, Cancelar and Fechar buttons and calls back through hooks: blank clears the fields for a
 * new combo, reload re-reads m_shown by m_current, show copies m_shown into the fields, and save
 * validates and writes. m_current holds the key the window opened on, or the last one saved, and
 * m_shown holds the row as read.
 */
#include "catalogue/ui/TfrmCadCombo.h"

#include "foundation/core/Dialogs.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/RegisterRule.h"
#include "foundation/ui/UiGuard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vb {

namespace {
// Every button of the bar gets the same minimum size.
QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    QPushButton* b = actionButton(text, QString::fromLatin1(name), parent);
    b->setMinimumSize(110, 34);
    return b;
}
} // namespace

TfrmCadCombo::TfrmCadCombo(Database& db, std::optional<qint64> current, QWidget* parent)
    : TfrmModelo(parent)
    , m_definitions(db)
    , m_current(current)
{
    setObjectName(QStringLiteral("TfrmCadCombo"));
    setWindowTitle(QStringLiteral("CADASTRO DE COMBOS"));
    clientPanel()->setFixedSize(620, 220);
    auto* outer = new QVBoxLayout(clientPanel());
    outer->setContentsMargins(10, 8, 10, 8);
    outer->addWidget(banner(QStringLiteral("CADASTRO DE COMBOS"), QStringLiteral("lblTitulo"), theme::Cash,
                            clientPanel()));
    auto* form = new QGridLayout;
    m_lblCodigo =
        valueLabel(QStringLiteral("lblCodigo"), QString::fromUtf8("Código do combo"), clientPanel(), 14);
    theme::setTextColor(m_lblCodigo, theme::Code);
    m_lblCodigo->setMinimumWidth(80);
    m_edtDescricao = textField(QStringLiteral("edtDescricao"), clientPanel());
    limitToColumns(m_edtDescricao, db, {{QStringLiteral("cadCombo"), QStringLiteral("Descricao")}}, 80);
    m_chkAtivo = new QCheckBox(QStringLiteral("ATIVO"), clientPanel());
    m_chkAtivo->setObjectName(QStringLiteral("chkAtivo"));
    theme::setBold(m_chkAtivo);
    form->addWidget(caption(QString::fromUtf8("CÓDIGO"), clientPanel()), 0, 0);
    form->addWidget(m_lblCodigo, 1, 0);
    form->addWidget(fieldCaption(QString::fromUtf8("DESCRIÇÃO"), m_edtDescricao, true), 0, 1);
    form->addWidget(m_edtDescricao, 1, 1);
    form->addWidget(m_chkAtivo, 1, 2);
    form->setColumnStretch(1, 1);
    outer->addLayout(form);
    outer->addStretch();

    m_btnNovo = button(QStringLiteral("Novo"), "btnNovo", clientPanel());
    m_btnSalvar = button(QStringLiteral("Salvar"), "btnSalvar", clientPanel());
    m_btnCancelar = button(QStringLiteral("Cancelar"), "btnCancelar", clientPanel());
    m_btnFechar = button(QStringLiteral("ESC - Fechar"), "btnFechar", clientPanel());
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_btnNovo);
    bar->addWidget(m_btnSalvar);
    bar->addWidget(m_btnCancelar);
    bar->addStretch();
    bar->addWidget(m_btnFechar);
    outer->addLayout(bar);

    RegisterRule::Hooks hooks;
    hooks.blank = [this] {
        m_lblCodigo->clear();
        m_edtDescricao->clear();
        // A new combo starts active.
        m_chkAtivo->setChecked(true);
        m_edtDescricao->setFocus();
        return true;
    };
    hooks.show = [this] { showCurrent(); };
    hooks.save = [this](bool inserting) { return save(inserting); };
    // A saved key becomes the current one; without one the current key is kept. With no current
    // key, m_shown is empty and hasCurrent is false.
    hooks.reload = [this](std::optional<qint64> key) {
        if (key) m_current = key;
        m_shown = m_current ? m_definitions.combo(*m_current) : std::nullopt;
    };
    hooks.hasCurrent = [this] { return m_shown.has_value(); };
    m_rule = new RegisterRule({m_btnNovo, m_btnSalvar, m_btnCancelar, m_btnFechar}, std::move(hooks), this);
    m_rule->watch(m_edtDescricao, RegisterRule::Case::Upper);
    m_rule->setRecordFields({m_edtDescricao, m_chkAtivo});
    // clicked, unlike toggled, is not emitted by setChecked, so only the user's clicks start
    // editing, not show or blank.
    connect(m_chkAtivo, &QCheckBox::clicked, m_rule, &RegisterRule::startEditing);
    connect(m_btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    // Reads the combo for the key given at construction before editing starts.
    m_rule->reload(std::nullopt);
    // The combo chosen in the list is there to be changed: editing starts at once.
    m_rule->startEditing();
}

void TfrmCadCombo::showCurrent()
{
    m_lblCodigo->setText(m_shown ? QString::number(m_shown->code) : QString());
    m_edtDescricao->setText(m_shown ? m_shown->description : QString());
    // With nothing shown, the box is left checked, the same default as a new combo.
    m_chkAtivo->setChecked(!m_shown || m_shown->active);
}

std::optional<qint64> TfrmCadCombo::save(bool inserting)
{
    const QString description = m_edtDescricao->text().trimmed();
    // Returning no key tells the rule nothing was saved, so the record stays open for the
    // description.
    if (description.isEmpty()) {
        Dialogs::warn(QString::fromUtf8("Digite a descrição do combo."));
        m_edtDescricao->setFocus();
        return std::nullopt;
    }
    // The new combo's code comes from insertCombo and becomes the current key through reload.
    if (inserting) return m_definitions.insertCombo(description, m_chkAtivo->isChecked());
    // An update with no combo shown, for example one that could not be read, writes nothing.
    if (!m_shown) return std::nullopt;
    m_definitions.updateCombo(m_shown->code, description, m_chkAtivo->isChecked());
    return m_shown->code;
}

bool TfrmCadCombo::windowKey(QObject*, QKeyEvent* event)
{
    // Escape is left to the rule; every other key returns false and so passes on.
    if (event->key() != Qt::Key_Escape) return false;
    m_rule->escape();
    return true;
}

} // namespace vb
