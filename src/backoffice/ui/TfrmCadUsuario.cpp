/*
 * Builds the user register: login, password, department, employee and profile combos, an ATIVO
 * flag and eight permission checkboxes, beside a login-only grid. Each permission box is paired in
 * m_rights with a bool member of User, so showUser and save copy all of them in one loop each. The
 * combos are filled in the constructor after the rule is wired, inside guarded, and before the
 * first reload. Validation and storage are left to UserRegister::save, which returns a message on
 * failure. Both save and the list pass the session user's code.
 */
#include "backoffice/ui/TfrmCadUsuario.h"

#include "backoffice/ui/BackofficeControls.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/LoginService.h"
#include "foundation/core/Session.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/RegisterRule.h"
#include "foundation/ui/UiGuard.h"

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
#include <QTableWidget>
#include <QVBoxLayout>

namespace vb {

using backoffice::barButton;
using backoffice::checkBox;

namespace {
// Selects the item whose data equals data, else index 0. For the employee combo, index 0 is the
// blank entry with key 0, so an unknown employee shows as none.
void choose(QComboBox* box, const QVariant& data)
{
    const int i = box->findData(data);
    box->setCurrentIndex(i >= 0 ? i : 0);
}
} // namespace

TfrmCadUsuario::TfrmCadUsuario(Database& db, QWidget* parent)
    : TfrmModelo(parent)
    , m_register(db)
{
    setObjectName(QStringLiteral("frmCadUsuario"));
    setWindowTitle(QStringLiteral("USUARIOS"));
    buildLayout(db);

    RegisterRule::Hooks hooks;
    hooks.blank = [this] { return blank(); };
    hooks.show = [this] {
        const User* u = current();
        showUser(u ? *u : User());
    };
    hooks.save = [this](bool inserting) { return save(inserting); };
    hooks.reload = [this](std::optional<qint64> key) { reload(key); };
    hooks.hasCurrent = [this] { return current() != nullptr; };
    m_rule = new RegisterRule({m_btnNovo, m_btnSalvar, m_btnCancelar, m_btnFechar}, std::move(hooks), this);
    // Login and department are forced to upper case. The password is watched with its case left
    // untouched.
    m_rule->watch(m_edtLogin, RegisterRule::Case::Upper);
    m_rule->watch(m_edtDepto, RegisterRule::Case::Upper);
    m_rule->watch(m_edtSenha);
    std::vector<QWidget*> fields = {m_edtLogin,      m_edtSenha, m_edtDepto,
                                    m_cbFuncionario, m_cbPerfil, m_chkAtivo};
    for (QComboBox* c : {m_cbFuncionario, m_cbPerfil})
        connect(c, &QComboBox::activated, m_rule, &RegisterRule::startEditing);
    connect(m_chkAtivo, &QCheckBox::clicked, m_rule, &RegisterRule::startEditing);
    // Each permission box starts editing on a user click and joins the record fields.
    for (const auto& [box, member] : m_rights) {
        connect(box, &QCheckBox::clicked, m_rule, &RegisterRule::startEditing);
        fields.push_back(box);
    }
    m_rule->setList(m_grid);
    m_rule->setRecordFields(std::move(fields));
    connect(m_btnFechar, &QPushButton::clicked, this, &QDialog::accept);

    guarded([this] {
        // The leading blank entry with key 0 lets a user be saved with no employee.
        m_cbFuncionario->addItem(QString(), qint64(0));
        for (const NamedKey& e : m_register.employees())
            m_cbFuncionario->addItem(e.name, e.code);
        for (const NamedKey& p : m_register.profiles())
            m_cbPerfil->addItem(p.name, QString::number(p.code));
    });
    // Runs after the combos are filled, so the first record shown already has employee and profile
    // items to match.
    m_rule->reload(std::nullopt);
}

void TfrmCadUsuario::buildLayout(Database& db)
{
    clientPanel()->setMinimumWidth(900);
    auto* outer = new QVBoxLayout(clientPanel());
    outer->setContentsMargins(10, 8, 10, 8);
    outer->addWidget(
        banner(QStringLiteral("USUARIOS"), QStringLiteral("lblTitulo"), theme::Cash, clientPanel()));
    auto* body = new QHBoxLayout;
    body->setSpacing(12);

    auto* record = new QGroupBox(clientPanel());
    record->setObjectName(QStringLiteral("gbUsuario"));
    auto* form = new QGridLayout(record);
    m_lblCodigo = valueLabel(QStringLiteral("lblCodigo"), QStringLiteral("Código do usuário"), record, 14);
    theme::setTextColor(m_lblCodigo, theme::Code);
    m_edtLogin = textField(QStringLiteral("edtLogin"), record);
    limitToColumns(m_edtLogin, db, {{QStringLiteral("cadusuario"), QStringLiteral("login")}},
                   UserRegister::kLoginLength);
    // Keeps the length at or under kLoginLength even when the column would allow more.
    m_edtLogin->setMaxLength(qMin(m_edtLogin->maxLength(), UserRegister::kLoginLength));
    m_edtLogin->setToolTip(
        QStringLiteral("Aqui deve-se colocar o login do usuário, é interessante colocar somente um nome."));
    m_edtSenha = textField(QStringLiteral("edtSenha"), record, LoginService::kPasswordLength);
    m_edtSenha->setEchoMode(QLineEdit::Password);
    m_edtSenha->setToolTip(QStringLiteral("Em branco, a senha gravada continua a mesma."));
    m_edtDepto = textField(QStringLiteral("edtDepto"), record);
    limitToColumns(m_edtDepto, db, {{QStringLiteral("cadusuario"), QStringLiteral("depto")}}, 50);
    m_edtDepto->setToolTip(QStringLiteral("Informa-se o departamento do usuário."));
    m_cbFuncionario = new QComboBox(record);
    m_cbFuncionario->setObjectName(QStringLiteral("cbFuncionario"));
    m_cbPerfil = new QComboBox(record);
    m_cbPerfil->setObjectName(QStringLiteral("cbPerfil"));
    m_chkAtivo = checkBox(QStringLiteral("ATIVO"), "chkAtivo", record);

    form->addWidget(caption(QStringLiteral("CÓDIGO"), record), 0, 0);
    form->addWidget(m_lblCodigo, 1, 0);
    form->addWidget(fieldCaption(QStringLiteral("LOGIN"), m_edtLogin, true), 0, 1);
    form->addWidget(m_edtLogin, 1, 1);
    form->addWidget(fieldCaption(QStringLiteral("SENHA (Até 6 dígitos)"), m_edtSenha, true), 0, 2);
    form->addWidget(m_edtSenha, 1, 2);
    form->addWidget(fieldCaption(QStringLiteral("DEPARTAMENTO"), m_edtDepto, true), 2, 0, 1, 2);
    form->addWidget(m_edtDepto, 3, 0, 1, 2);
    form->addWidget(fieldCaption(QStringLiteral("PERFIL"), m_cbPerfil, true), 2, 2);
    form->addWidget(m_cbPerfil, 3, 2);
    form->addWidget(fieldCaption(QStringLiteral("FUNCIONÁRIO"), m_cbFuncionario, true), 4, 0, 1, 3);
    form->addWidget(m_cbFuncionario, 5, 0, 1, 3);
    form->addWidget(m_chkAtivo, 6, 0);

    auto* rights = new QGroupBox(QStringLiteral("PERMISSÕES"), record);
    rights->setObjectName(QStringLiteral("gbPermissoes"));
    auto* grid = new QGridLayout(rights);
    // Each entry holds a caption, the checkbox object name and the User member the box mirrors.
    const std::pair<const char*, std::pair<const char*, bool User::*>> list[] = {
        {"LIBERA PREÇO", {"chkLiberaPreco", &User::releasesPrice}},
        {"LIBERA ATRASO", {"chkLiberaAtraso", &User::releasesDelay}},
        {"FECHA CAIXA", {"chkFechaCaixa", &User::closesCash}},
        {"ALTERA PEDIDO DE COMPRA", {"chkAlteraCompra", &User::changesPurchase}},
        {"EXCLUI SANGRIA", {"chkCancelaSangria", &User::cancelsWithdrawal}},
        {"EXCLUI ABASTECIMENTO", {"chkCancelaAbastecimento", &User::cancelsSupply}},
        {"ALTERA JUROS", {"chkAlteraJuros", &User::changesInterest}},
        {"ESTORNA PEDIDO", {"chkEstornaPedido", &User::reversesOrder}},
    };
    int i = 0;
    for (const auto& [text, what] : list) {
        QCheckBox* box = checkBox(QString::fromUtf8(text), what.first, rights);
        // Two boxes per row: i/2 picks the row and i%2 the column, e.g. the sixth box (i=5) goes
        // to row 2, column 1.
        grid->addWidget(box, i / 2, i % 2);
        m_rights.push_back({box, what.second});
        ++i;
    }
    form->addWidget(rights, 7, 0, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(2, 1);
    // Row 8 is empty and absorbs the spare height, keeping the permissions box at its natural
    // size.
    form->setRowStretch(8, 1);
    body->addWidget(record, 3);

    auto* right = new QVBoxLayout;
    m_grid = listGrid(QStringLiteral("gridUsuarios"), {QStringLiteral("LOGIN")}, clientPanel());
    m_grid->setAccessibleName(QStringLiteral("USUÁRIOS"));
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    right->addWidget(m_grid, 1);
    body->addLayout(right, 2);
    outer->addLayout(body, 1);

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

const User* TfrmCadUsuario::current() const
{
    const int row = m_grid->currentRow();
    return row >= 0 && row < int(m_users.size()) ? &m_users[size_t(row)] : nullptr;
}

void TfrmCadUsuario::showUser(const User& u)
{
    m_lblCodigo->setText(u.code > 0 ? QString::number(u.code) : QString());
    m_edtLogin->setText(u.login);
    // The password field is always cleared, so a stored password is never shown. Existing users
    // get a placeholder instead.
    m_edtSenha->clear();
    m_edtSenha->setPlaceholderText(u.code > 0 ? QStringLiteral("(sem alteração)") : QString());
    m_edtDepto->setText(u.department);
    choose(m_cbFuncionario, u.employee);
    // A new user takes the first profile; one whose profile is gone shows none chosen.
    const int p = m_cbPerfil->findData(u.profile);
    // An existing user shows the profile found for it, or none (-1) when it is missing. A new user
    // takes the first profile, or none when the combo is empty.
    m_cbPerfil->setCurrentIndex(u.code > 0 ? p : (m_cbPerfil->count() > 0 ? 0 : -1));
    m_chkAtivo->setChecked(u.active);
    for (const auto& [box, member] : m_rights)
        box->setChecked(u.*member);
}

bool TfrmCadUsuario::blank()
{
    showUser(User());
    m_edtLogin->setFocus();
    return true;
}

// Fills a User from the panel, taking only the code from the current row when updating. The typed
// password goes to UserRegister::save separately, along with the session user's code. An engaged
// result is a message: it is shown and nullopt is returned.
std::optional<qint64> TfrmCadUsuario::save(bool inserting)
{
    User u;
    if (!inserting) {
        const User* c = current();
        if (!c) return std::nullopt;
        u.code = c->code;
    }
    u.login = m_edtLogin->text().trimmed();
    u.department = m_edtDepto->text().trimmed();
    u.employee = m_cbFuncionario->currentData().toLongLong();
    u.profile = m_cbPerfil->currentData().toString();
    u.active = m_chkAtivo->isChecked();
    for (const auto& [box, member] : m_rights)
        u.*member = box->isChecked();
    if (const auto why =
            m_register.save(u, m_edtSenha->text(), inserting, Session::current().user.userCode)) {
        Dialogs::warn(*why);
        return std::nullopt;
    }
    // Cleared after a successful save, so the same text is not sent again on the next save.
    m_edtSenha->clear();
    // Returns whatever u.code holds after UserRegister::save, which on insert is the value that
    // call left in it.
    return u.code;
}

void TfrmCadUsuario::reload(std::optional<qint64> key)
{
    if (!key)
        if (const User* u = current()) key = u->code;
    // The listed users depend on the session user's code passed here. The grid shows only the
    // login, in column 0.
    m_users = m_register.users(Session::current().user.userCode);
    m_grid->setRowCount(int(m_users.size()));
    int row = m_users.empty() ? -1 : 0;
    for (int i = 0; i < int(m_users.size()); ++i) {
        m_grid->setItem(i, 0, new QTableWidgetItem(m_users[size_t(i)].login));
        if (key && m_users[size_t(i)].code == *key) row = i;
    }
    m_grid->setCurrentCell(row, 0);
}

// Escape goes to the rule and is consumed. Other keys return false.
bool TfrmCadUsuario::windowKey(QObject*, QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) return false;
    m_rule->escape();
    return true;
}

} // namespace vb
