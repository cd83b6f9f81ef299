/*
 * Builds the employee register window: a record panel of text fields, masked inputs, a sex combo
 * and three flag checkboxes, above a grid listing what StaffRegister::employees() returns. The
 * constructor hands a RegisterRule this form's blank, show, save, reload and hasCurrent steps as
 * hooks, plus the buttons, the watched fields and the grid. Grid rows index m_employees one to one
 * through current(), so reload always refills the vector and the grid together. save reads the
 * panel back into an Employee and checks the name, commission and CPF before inserting or
 * updating. deleteCurrent removes an employee, or offers to deactivate one that is still
 * referenced.
 */
#include "backoffice/ui/TfrmCadFunc.h"

#include "backoffice/ui/BackofficeControls.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/RegisterRule.h"
#include "foundation/ui/UiGuard.h"
#include "platform/documents/TaxIds.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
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

using backoffice::barButton;
using backoffice::checkBox;
using backoffice::maskedText;

namespace {
// Table whose column sizes cap the text fields built by the text lambda in buildLayout.
const QString kTable = QStringLiteral("cadfunc");

// Flag text for the grid's yes/no columns, e.g. a waiter shows "S" under GARÇON and a non-waiter
// "N".
QString yesNo(bool on)
{
    return on ? QStringLiteral("S") : QStringLiteral("N");
}
} // namespace

TfrmCadFunc::TfrmCadFunc(Database& db, QWidget* parent)
    : TfrmModelo(parent)
    , m_register(db)
{
    setObjectName(QStringLiteral("frmCadFunc"));
    setWindowTitle(QStringLiteral("CADASTRO DE FUNCIONÁRIOS"));
    buildLayout(db);

    RegisterRule::Hooks hooks;
    hooks.blank = [this] { return blank(); };
    // With no current row a default Employee is shown, and ATIVO is then forced off whatever a
    // default Employee's active flag holds.
    hooks.show = [this] {
        const Employee* e = current();
        showEmployee(e ? *e : Employee());
        if (!e) m_chkAtivo->setChecked(false);
    };
    hooks.save = [this](bool inserting) { return save(inserting); };
    hooks.reload = [this](std::optional<qint64> key) { reload(key); };
    hooks.hasCurrent = [this] { return current() != nullptr; };
    m_rule = new RegisterRule({m_btnNovo, m_btnSalvar, m_btnCancelar, m_btnFechar}, std::move(hooks), this);
    std::vector<QWidget*> fields;
    // Name and address fields are watched in upper case. Every editable widget also goes into
    // fields, which later becomes the rule's record field list.
    for (QLineEdit* e :
         {m_edtNome, m_edtApelido, m_edtEndereco, m_edtBairro, m_edtCidade, m_edtUf, m_edtRg}) {
        m_rule->watch(e, RegisterRule::Case::Upper);
        fields.push_back(e);
    }
    // Numeric and masked fields are watched with no case rule.
    for (QLineEdit* e : {m_edtComissao, m_edtCep, m_edtCpf, m_edtFone1, m_edtFone2, m_edtFone3}) {
        m_rule->watch(e);
        fields.push_back(e);
    }
    // Checkboxes and the combo are not watched. A user click or choice calls startEditing
    // directly. clicked and activated fire only on user action, so the setChecked and
    // setCurrentIndex calls in showEmployee never start editing.
    for (QCheckBox* c : {m_chkGarcon, m_chkEntregador, m_chkAtivo}) {
        connect(c, &QCheckBox::clicked, m_rule, &RegisterRule::startEditing);
        fields.push_back(c);
    }
    connect(m_cbSexo, &QComboBox::activated, m_rule, &RegisterRule::startEditing);
    fields.push_back(m_cbSexo);
    m_rule->setList(m_grid);
    m_rule->setRecordFields(std::move(fields));
    connect(m_btnFechar, &QPushButton::clicked, this, &QDialog::accept);

    // Right-clicking the grid shows this action, because ActionsContextMenu turns the widget's own
    // actions into its context menu.
    auto* del = new QAction(QStringLiteral("Excluir Funcionario"), m_grid);
    del->setObjectName(QStringLiteral("actExcluirFuncionario"));
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_grid->addAction(del);
    connect(del, &QAction::triggered, this, &TfrmCadFunc::deleteCurrent);

    // The first load passes no key, so the selection lands on row 0, or on no row when there are
    // no employees.
    m_rule->reload(std::nullopt);
}

void TfrmCadFunc::buildLayout(Database& db)
{
    clientPanel()->setMinimumWidth(960);
    auto* outer = new QVBoxLayout(clientPanel());
    outer->setContentsMargins(10, 8, 10, 8);
    outer->addWidget(banner(QStringLiteral("CADASTRO DE FUNCIONÁRIOS"), QStringLiteral("lblTitulo"),
                            theme::Cash, clientPanel()));

    auto* record = new QGroupBox(clientPanel());
    record->setObjectName(QStringLiteral("gbFuncionario"));
    auto* form = new QGridLayout(record);
    // Makes a named field in the record box and caps its length from the given cadfunc column,
    // with fallback passed as the length for limitToColumns to use.
    auto text = [&](const char* name, const char* column, int fallback) {
        QLineEdit* e = textField(QString::fromLatin1(name), record);
        limitToColumns(e, db, {{kTable, QString::fromLatin1(column)}}, fallback);
        return e;
    };
    m_lblCodigo =
        valueLabel(QStringLiteral("lblCodigo"), QStringLiteral("Código do funcionário"), record, 14);
    theme::setTextColor(m_lblCodigo, theme::Code);
    m_edtNome = text("edtNome", "nome", 50);
    m_edtApelido = text("edtApelido", "Apelido", 50);
    // Up to three digits with an optional comma and two decimals. "12,5", "100,00" and "" all
    // pass; "12.5" does not.
    m_edtComissao = textField(QStringLiteral("edtPerComiss"), record, 6);
    m_edtComissao->setAlignment(Qt::AlignRight);
    m_edtComissao->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,3}(,[0-9]{0,2})?")), m_edtComissao));
    m_edtEndereco = text("edtEndereco", "endereco", 50);
    m_edtBairro = text("edtBairro", "bairro", 30);
    m_edtCidade = text("edtCidade", "cidade", 30);
    m_edtUf = text("edtUf", "Uf", 2);
    m_edtCep = textField(QStringLiteral("edtCep"), record);
    m_edtCep->setInputMask(QStringLiteral("99.999-999;_"));
    m_edtCpf = textField(QStringLiteral("edtCpf"), record);
    m_edtCpf->setInputMask(taxid::cpfInputMask);
    m_edtRg = text("edtRg", "identidade", 30);
    m_edtFone1 = textField(QStringLiteral("edtFone1"), record);
    m_edtFone2 = textField(QStringLiteral("edtFone2"), record);
    m_edtFone3 = textField(QStringLiteral("edtFone3"), record);
    for (QLineEdit* e : {m_edtFone1, m_edtFone2, m_edtFone3})
        e->setInputMask(QStringLiteral("(99)99999-9999;_"));
    m_cbSexo = new QComboBox(record);
    m_cbSexo->setObjectName(QStringLiteral("cbSexo"));
    // The item data "M" or "F" is what save stores in Employee::sex, not the caption.
    m_cbSexo->addItem(QStringLiteral("MASCULINO"), QStringLiteral("M"));
    m_cbSexo->addItem(QStringLiteral("FEMININO"), QStringLiteral("F"));
    m_chkGarcon = checkBox(QStringLiteral("GARÇON"), "chkGarcon", record);
    m_chkEntregador = checkBox(QStringLiteral("ENTREGADOR"), "chkEntregador", record);
    m_chkAtivo = checkBox(QStringLiteral("ATIVO"), "chkAtivo", record);

    // Caption over field, four to a row.
    struct Cell {
        const char* caption;
        QWidget* field;
        int span;
    };
    // Each row takes two grid lines, captions above fields, and the spans in every row add up to
    // four columns (1+2+1 for the first).
    const std::vector<std::vector<Cell>> rows = {
        {{"CODIGO", m_lblCodigo, 1}, {"NOME", m_edtNome, 2}, {"NOME DE GUERRA", m_edtApelido, 1}},
        {{"ENDEREÇO", m_edtEndereco, 2}, {"BAIRRO", m_edtBairro, 1}, {"CIDADE", m_edtCidade, 1}},
        {{"UF", m_edtUf, 1}, {"CEP", m_edtCep, 1}, {"CPF", m_edtCpf, 1}, {"RG", m_edtRg, 1}},
        {{"FONE 01", m_edtFone1, 1},
         {"FONE 02", m_edtFone2, 1},
         {"FONE 03", m_edtFone3, 1},
         {"SEXO:", m_cbSexo, 1}},
    };
    int line = 0;
    for (const auto& row : rows) {
        int col = 0;
        for (const Cell& c : row) {
            // The code label is read-only, so it gets a plain caption instead of fieldCaption tied
            // to a field.
            QLabel* cap = c.field == m_lblCodigo ? caption(QString::fromUtf8(c.caption), record)
                                                 : fieldCaption(QString::fromUtf8(c.caption), c.field, true);
            form->addWidget(cap, line, col, 1, c.span);
            form->addWidget(c.field, line + 1, col, 1, c.span);
            col += c.span;
        }
        line += 2;
    }
    auto* flags = new QHBoxLayout;
    flags->addWidget(fieldCaption(QStringLiteral("% COMISSÃO"), m_edtComissao, true));
    flags->addWidget(m_edtComissao);
    m_edtComissao->setMaximumWidth(90);
    flags->addSpacing(24);
    flags->addWidget(m_chkGarcon);
    flags->addWidget(m_chkEntregador);
    flags->addWidget(m_chkAtivo);
    flags->addStretch();
    form->addLayout(flags, line, 0, 1, 4);
    for (int c = 0; c < 4; ++c)
        form->setColumnStretch(c, 1);
    outer->addWidget(record);

    // Column order must match the cells list in reload, which fills items by position.
    m_grid = listGrid(QStringLiteral("gridFuncionarios"),
                      {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("NOME DE GUERRA"),
                       QStringLiteral("% COMISSÃO"), QStringLiteral("GARÇON"), QStringLiteral("ENTREGADOR"),
                       QStringLiteral("ATIVO"), QStringLiteral("CPF"), QStringLiteral("FONE 01")},
                      clientPanel());
    m_grid->setAccessibleName(QStringLiteral("FUNCIONÁRIOS"));
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Headers whole; the name takes what is left.
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every section was set to fit its contents just above; this overrides only column 1, NOME.
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->setMinimumHeight(260);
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
    auto* hint = new QLabel(QStringLiteral("Botão direito na lista: excluir"), clientPanel());
    theme::setTextColor(hint, theme::Muted);
    bar->addWidget(hint);
    bar->addStretch();
    bar->addWidget(m_btnFechar);
    outer->addLayout(bar);
}

// The grid row is used directly as an index into m_employees. No selection (-1) or a row past the
// vector gives nullptr. The pointer lives only until the next reload replaces the vector.
const Employee* TfrmCadFunc::current() const
{
    const int row = m_grid->currentRow();
    return row >= 0 && row < int(m_employees.size()) ? &m_employees[size_t(row)] : nullptr;
}

// A code of 0 or less leaves the label empty, as for a new record. Commission shows two decimals.
// Any sex other than "F", including empty, selects MASCULINO.
void TfrmCadFunc::showEmployee(const Employee& e)
{
    m_lblCodigo->setText(e.code > 0 ? QString::number(e.code) : QString());
    m_edtNome->setText(e.name);
    m_edtApelido->setText(e.nickname);
    m_edtComissao->setText(fmt::number(e.commission, 2));
    m_edtEndereco->setText(e.address);
    m_edtBairro->setText(e.district);
    m_edtCidade->setText(e.city);
    m_edtUf->setText(e.state);
    m_edtCep->setText(e.postalCode);
    m_edtCpf->setText(e.cpf);
    m_edtRg->setText(e.rg);
    m_edtFone1->setText(e.phone1);
    m_edtFone2->setText(e.phone2);
    m_edtFone3->setText(e.phone3);
    m_cbSexo->setCurrentIndex(e.sex == QLatin1String("F") ? 1 : 0);
    m_chkGarcon->setChecked(e.waiter);
    m_chkEntregador->setChecked(e.courier);
    m_chkAtivo->setChecked(e.active);
}

// Always returns true: blanking the panel cannot fail here.
bool TfrmCadFunc::blank()
{
    showEmployee(Employee());
    m_edtNome->setFocus();
    return true;
}

// Returns the saved key, or nullopt after a warning with focus on the faulty field. On update,
// only the code comes from the current row and every other value is read from the panel. Checks
// run in order: name, then commission, then CPF, and the first failure stops the save.
std::optional<qint64> TfrmCadFunc::save(bool inserting)
{
    Employee e;
    if (!inserting) {
        const Employee* c = current();
        if (!c) return std::nullopt;
        e.code = c->code;
    }
    e.name = m_edtNome->text().trimmed();
    if (e.name.isEmpty()) {
        Dialogs::warn(QStringLiteral("Digite o nome do funcionário."));
        m_edtNome->setFocus();
        return std::nullopt;
    }
    const QString typed = m_edtComissao->text().trimmed();
    // An empty commission counts as a default Money. Typed text that fromDisplay cannot parse
    // gives an empty optional and is rejected with the range warning.
    const auto percent = typed.isEmpty() ? std::optional<Money>(Money()) : Money::fromDisplay(typed);
    if (!percent || !StaffRegister::commissionAccepted(percent->toDouble())) {
        Dialogs::warn(QStringLiteral("A comissão deve ficar entre 0 e 100."));
        m_edtComissao->setFocus();
        return std::nullopt;
    }
    e.commission = percent->toDouble();
    e.cpf = maskedText(m_edtCpf);
    // A blank CPF is accepted. Only a non-empty one must pass isValidCpf.
    if (!e.cpf.isEmpty() && !taxid::isValidCpf(e.cpf)) {
        Dialogs::warn(QStringLiteral("CPF inválido."));
        m_edtCpf->setFocus();
        return std::nullopt;
    }
    e.nickname = m_edtApelido->text().trimmed();
    e.address = m_edtEndereco->text().trimmed();
    e.district = m_edtBairro->text().trimmed();
    e.city = m_edtCidade->text().trimmed();
    e.state = m_edtUf->text().trimmed();
    e.postalCode = maskedText(m_edtCep);
    e.rg = m_edtRg->text().trimmed();
    e.phone1 = maskedText(m_edtFone1);
    e.phone2 = maskedText(m_edtFone2);
    e.phone3 = maskedText(m_edtFone3);
    e.sex = m_cbSexo->currentData().toString();
    e.waiter = m_chkGarcon->isChecked();
    e.courier = m_chkEntregador->isChecked();
    e.active = m_chkAtivo->isChecked();
    // Insert returns the key chosen by the register, while update returns the code already held.
    if (inserting) return m_register.insert(e);
    m_register.update(e);
    return e.code;
}

// With no key given, the current row's code is taken before m_employees is replaced, because
// current() points into the old vector. After refilling, the row whose code equals the key is
// selected, else row 0, or -1 on an empty list. For example, key 7 found at index 3 selects row 3,
// while a removed key falls back to row 0.
void TfrmCadFunc::reload(std::optional<qint64> key)
{
    if (!key)
        if (const Employee* e = current()) key = e->code;
    m_employees = m_register.employees();
    m_grid->setRowCount(int(m_employees.size()));
    int current = m_employees.empty() ? -1 : 0;
    for (int i = 0; i < int(m_employees.size()); ++i) {
        const Employee& e = m_employees[size_t(i)];
        const QStringList cells = {QString::number(e.code),
                                   e.name,
                                   e.nickname,
                                   fmt::number(e.commission, 2),
                                   yesNo(e.waiter),
                                   yesNo(e.courier),
                                   yesNo(e.active),
                                   e.cpf,
                                   e.phone1};
        for (int c = 0; c < int(cells.size()); ++c)
            m_grid->setItem(i, c, new QTableWidgetItem(cells.at(c)));
        if (key && e.code == *key) current = i;
    }
    m_grid->setCurrentCell(current, 1);
}

void TfrmCadFunc::deleteCurrent()
{
    // Deletion is refused outside browsing, so a record being written is never removed underneath
    // the form.
    if (!m_rule->isBrowsing()) return;
    const Employee* e = current();
    if (!e) return;
    // The code is copied by value for the lambda, which then holds no pointer into m_employees.
    const qint64 code = e->code;
    if (Dialogs::instance().message(QStringLiteral("Excluir esse Funcionário?"), QStringLiteral("Atenção"),
                                    Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    guarded(
        [this, code] {
            // A Removal result other than Referenced ends here with nothing asked. A referenced
            // employee is offered deactivation instead.
            if (m_register.remove(code) != StaffRegister::Removal::Referenced) return;
            if (Dialogs::ask(
                    QStringLiteral("Este funcionário está em contas, pedidos ou usuários e não pode ser "
                                   "excluído.\nDeseja torná-lo inativo?")))
                m_register.deactivate(code);
        },
        this);
    // Reloads with no key, so the current row stays selected when it still exists, and row 0 is
    // selected once it is gone.
    m_rule->reload(std::nullopt);
}

// Only Escape is consumed and passed to the rule. Every other key returns false.
bool TfrmCadFunc::windowKey(QObject*, QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) return false;
    m_rule->escape();
    return true;
}

} // namespace vb
