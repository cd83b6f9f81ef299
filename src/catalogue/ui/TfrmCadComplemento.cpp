/*
 * Runs the window that keeps complements, each with a name and a value, and the sections each one
 * is linked to. Record editing is driven by a RegisterRule given hooks into this window for
 * blanking, showing, saving, reloading and telling whether a record is selected, with changed
 * refreshing the linked sections. m_complements matches the complements grid row for row, so
 * current() turns the grid's current row into a record. The system's sections are loaded once in
 * the constructor. Linking and unlinking go straight to ComplementRegister and then relist the
 * complement's sections, with no Salvar needed.
 */
#include "catalogue/ui/TfrmCadComplemento.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/RegisterRule.h"
#include "foundation/ui/UiGuard.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

namespace {
// Gives each bar button the same minimum size of 118 by 34.
QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    QPushButton* b = actionButton(text, QString::fromLatin1(name), parent);
    b->setMinimumSize(118, 34);
    return b;
}

// Both section lists are a single stretched SEÇÃO column with single selection.
QTableWidget* sectionGrid(const char* name, QWidget* parent)
{
    QTableWidget* g = listGrid(QString::fromLatin1(name), {QStringLiteral("SEÇÃO")}, parent);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    g->verticalHeader()->setDefaultSectionSize(24);
    return g;
}

// Replaces a grid's rows with one row per text; an empty list leaves no rows.
void fill(QTableWidget* grid, const QStringList& texts)
{
    grid->setRowCount(int(texts.size()));
    for (int i = 0; i < int(texts.size()); ++i)
        grid->setItem(i, 0, new QTableWidgetItem(texts.at(i)));
}
} // namespace

TfrmCadComplemento::TfrmCadComplemento(Database& db, QWidget* parent)
    : TfrmModelo(parent)
    , m_register(db)
{
    setObjectName(QStringLiteral("frmCadComplemento"));
    setWindowTitle(QStringLiteral("CADASTRO DE COMPLEMENTOS"));
    buildLayout(db);

    // The hooks let the rule call back into this window. hasCurrent follows the grid's current
    // row, and changed refreshes the linked sections for that row.
    RegisterRule::Hooks hooks;
    hooks.blank = [this] { return blank(); };
    hooks.show = [this] { showCurrent(); };
    hooks.save = [this](bool inserting) { return save(inserting); };
    hooks.reload = [this](std::optional<qint64> key) { reload(key); };
    hooks.hasCurrent = [this] { return current() != nullptr; };
    hooks.changed = [this] { showLinked(); };
    m_rule = new RegisterRule({m_btnNovo, m_btnSalvar, m_btnCancelar, m_btnFechar}, std::move(hooks), this);
    m_rule->watch(m_edtComplemento, RegisterRule::Case::Upper);
    m_rule->watch(m_edtValor);
    m_rule->setList(m_gridComplementos);
    m_rule->setRecordFields({m_edtComplemento, m_edtValor});
    connect(m_btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_gridSecoesSistema, &QTableWidget::cellDoubleClicked, this, [this] { linkSection(); });
    connect(m_gridSecoesComplemento, &QTableWidget::cellDoubleClicked, this, [this] { unlinkSection(); });

    // The system's sections are read only here, so m_sections stays fixed while the window is
    // open, and linkSection indexes it by row.
    guarded([this] {
        m_sections = m_register.sections();
        QStringList names;
        for (const SectionLink& s : m_sections)
            names << s.name;
        fill(m_gridSecoesSistema, names);
    });
    // First load of the complements. With no key, the first row is selected if there is one.
    m_rule->reload(std::nullopt);
}

void TfrmCadComplemento::buildLayout(Database& db)
{
    clientPanel()->setFixedSize(900, 520);
    auto* outer = new QVBoxLayout(clientPanel());
    outer->setContentsMargins(10, 8, 10, 8);
    outer->addWidget(banner(QStringLiteral("CADASTRO DE COMPLEMENTOS"), QStringLiteral("lblTitulo"),
                            theme::Cash, clientPanel()));
    auto* body = new QHBoxLayout;
    body->setSpacing(12);

    auto* left = new QVBoxLayout;
    auto* record = new QGroupBox(clientPanel());
    record->setObjectName(QStringLiteral("gbComplemento"));
    auto* form = new QGridLayout(record);
    m_lblCodigo =
        valueLabel(QStringLiteral("lblCodigo"), QStringLiteral("Código do complemento"), record, 14);
    theme::setTextColor(m_lblCodigo, theme::Code);
    m_lblCodigo->setMinimumWidth(90);
    m_edtComplemento = textField(QStringLiteral("edtComplemento"), record);
    limitToColumns(m_edtComplemento, db, {{QStringLiteral("cadcomplemento"), QStringLiteral("Complemento")}},
                   30);
    m_edtValor = textField(QStringLiteral("edtValor"), record);
    m_edtValor->setAlignment(Qt::AlignRight);
    // The value follows the displayed money format, e.g. 1.234,50: digits with dot separators and
    // an optional comma with two decimals.
    m_edtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.]{0,10}(,[0-9]{0,2})?")), m_edtValor));
    limitToColumns(m_edtValor, db, {{QStringLiteral("cadcomplemento"), QStringLiteral("valor")}}, 13);
    m_edtValor->setMaximumWidth(130);
    form->addWidget(caption(QStringLiteral("CÓDIGO"), record), 0, 0);
    form->addWidget(m_lblCodigo, 1, 0);
    form->addWidget(fieldCaption(QStringLiteral("COMPLEMENTO"), m_edtComplemento, true), 0, 1);
    form->addWidget(m_edtComplemento, 1, 1);
    form->addWidget(fieldCaption(QStringLiteral("VALOR"), m_edtValor, true), 0, 2);
    form->addWidget(m_edtValor, 1, 2);
    form->setColumnStretch(1, 1);
    left->addWidget(record);

    auto* lists = new QGridLayout;
    m_gridSecoesSistema = sectionGrid("gridSecoesSistema", clientPanel());
    m_gridSecoesComplemento = sectionGrid("gridSecoesComplemento", clientPanel());
    m_gridSecoesSistema->setAccessibleName(QStringLiteral("SEÇÕES DO SISTEMA"));
    m_gridSecoesComplemento->setAccessibleName(QStringLiteral("SEÇÕES DO COMPLEMENTO"));
    lists->addWidget(caption(QStringLiteral("SEÇÕES DO SISTEMA"), clientPanel()), 0, 0);
    lists->addWidget(caption(QStringLiteral("SEÇÕES DO COMPLEMENTO"), clientPanel()), 0, 1);
    lists->addWidget(m_gridSecoesSistema, 1, 0);
    lists->addWidget(m_gridSecoesComplemento, 1, 1);
    auto* hint = new QLabel(
        QStringLiteral("Duplo clique ou Enter numa seção: inclui (à esquerda) ou retira (à direita)."),
        clientPanel());
    hint->setWordWrap(true);
    theme::setTextColor(hint, theme::Muted);
    lists->addWidget(hint, 2, 0, 1, 2);
    left->addLayout(lists, 1);
    body->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    m_gridComplementos =
        listGrid(QStringLiteral("gridComplementos"), {QStringLiteral("DESCRIÇÃO")}, clientPanel());
    m_gridComplementos->setAccessibleName(QStringLiteral("COMPLEMENTOS"));
    m_gridComplementos->setSelectionMode(QAbstractItemView::SingleSelection);
    m_gridComplementos->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_gridComplementos->verticalHeader()->setDefaultSectionSize(24);
    right->addWidget(caption(QStringLiteral("COMPLEMENTOS"), clientPanel()));
    right->addWidget(m_gridComplementos, 1);
    body->addLayout(right, 2);
    outer->addLayout(body, 1);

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
}

// Null when the grid has no current row or its row is outside the loaded list.
const Complement* TfrmCadComplemento::current() const
{
    const int row = m_gridComplementos->currentRow();
    return row >= 0 && row < int(m_complements.size()) ? &m_complements[row] : nullptr;
}

void TfrmCadComplemento::showCurrent()
{
    const Complement* c = current();
    // With no complement, every field is emptied.
    m_lblCodigo->setText(c ? QString::number(c->code) : QString());
    m_edtComplemento->setText(c ? c->name : QString());
    m_edtValor->setText(c ? fmt::money(c->value) : QString());
}

bool TfrmCadComplemento::blank()
{
    // The code is the database's to give, when the complement is saved.
    m_lblCodigo->setText(QString());
    m_edtComplemento->clear();
    // A new complement starts with a zero value in display format.
    m_edtValor->setText(fmt::money(Money()));
    m_edtComplemento->setFocus();
    return true;
}

std::optional<qint64> TfrmCadComplemento::save(bool inserting)
{
    const QString name = m_edtComplemento->text().trimmed();
    if (name.isEmpty()) {
        Dialogs::warn(QStringLiteral("Digite o nome do complemento."));
        m_edtComplemento->setFocus();
        return std::nullopt;
    }
    const QString typed = m_edtValor->text().trimmed();
    // An empty value counts as zero. Anything Money cannot read, or anything below zero, is
    // refused with focus on the field.
    const auto value = typed.isEmpty() ? std::optional<Money>(Money()) : Money::fromDisplay(typed);
    if (!value || *value < Money()) {
        Dialogs::warn(QStringLiteral("Valor inválido."));
        m_edtValor->setFocus();
        return std::nullopt;
    }
    // Both branches return the complement's code, which reload takes as the key of the row to
    // select.
    if (inserting) return m_register.insert(name, *value);
    const Complement* c = current();
    // Updating needs a selected complement; without one nothing is saved.
    if (!c) return std::nullopt;
    m_register.update(c->code, name, *value);
    return c->code;
}

void TfrmCadComplemento::reload(std::optional<qint64> key)
{
    // Without a key, the current complement's code is kept, so a plain reload stays on the same
    // record.
    if (!key)
        if (const Complement* c = current()) key = c->code;
    m_complements = m_register.complements();
    QStringList names;
    // Falls back to the first row, or to none when the list is empty. A key of 7 found at index 3
    // selects row 3, and a code no longer listed selects row 0.
    int row = m_complements.empty() ? -1 : 0;
    for (int i = 0; i < int(m_complements.size()); ++i) {
        names << m_complements[i].name;
        if (key && m_complements[i].code == *key) row = i;
    }
    fill(m_gridComplementos, names);
    m_gridComplementos->setCurrentCell(row, 0);
}

void TfrmCadComplemento::showLinked()
{
    m_linked.clear();
    const Complement* c = current();
    // A complement being typed has no links yet: they wait for its code.
    if (c && m_rule->state() != RegisterRule::State::Inserting)
        guarded([this, c] { m_linked = m_register.linkedSections(c->code); });
    QStringList names;
    for (const SectionLink& s : m_linked)
        names << s.name;
    fill(m_gridSecoesComplemento, names);
    // The first linked section becomes current, so Enter has a row to act on.
    if (!m_linked.empty()) m_gridSecoesComplemento->setCurrentCell(0, 0);
}

bool TfrmCadComplemento::savedFirst()
{
    // Only a complement still being inserted, which has no code yet, is refused.
    if (m_rule->state() != RegisterRule::State::Inserting) return true;
    Dialogs::warn(QStringLiteral("Salve primeiro antes de prosseguir"));
    return false;
}

void TfrmCadComplemento::linkSection()
{
    if (!savedFirst()) return;
    const Complement* c = current();
    const int row = m_gridSecoesSistema->currentRow();
    // Needs both a complement and a valid row in the system's sections.
    if (!c || row < 0 || row >= int(m_sections.size())) return;
    // The link uses the section from m_sections, and the complement's list is then read again to
    // show it.
    guarded([this, c, row] { m_register.link(c->code, m_sections[row].section); }, this);
    showLinked();
}

void TfrmCadComplemento::unlinkSection()
{
    if (!savedFirst()) return;
    const Complement* c = current();
    const int row = m_gridSecoesComplemento->currentRow();
    // Unlinking goes by the link's id from m_linked, not by the section, and needs a valid row in
    // that list.
    if (!c || row < 0 || row >= int(m_linked.size())) return;
    // A link another workstation took away meanwhile is simply gone from the list; a refused
    // deletion is told, and the link stays listed.
    guarded([this, c, row] { m_register.unlink(c->code, m_linked[row].id); }, this);
    showLinked();
}

bool TfrmCadComplemento::windowKey(QObject* target, QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape is passed to the rule. Enter on the left list links the current section and on
        // the right list unlinks it. Other keys and targets are left to normal handling.
        m_rule->escape();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (target == m_gridSecoesSistema) {
            linkSection();
            return true;
        }
        if (target == m_gridSecoesComplemento) {
            unlinkSection();
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace vb
