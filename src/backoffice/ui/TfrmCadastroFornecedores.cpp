/*
 * Edits suppliers on a details tab and a list tab, with a RegisterRule calling back into blank,
 * showCurrent, save and reload. typed() gathers the form into a Supplier and turns mask-only or
 * all-zero input into empty strings. Both save and the CNPJ check run when the CNPJ field loses
 * focus, and both read from typed(). A filled CNPJ disables the CPF field, and a CNPJ found on
 * another supplier disables Salvar until it is changed. The list can be filtered four ways through
 * cbFiltro, and a supplier with payables is offered deactivation instead of removal.
 */
#include "backoffice/ui/TfrmCadastroFornecedores.h"

#include "backoffice/ui/FieldLeave.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/RegisterTable.h"
#include "foundation/ui/RegisterRule.h"
#include "foundation/ui/UiGuard.h"
#include "platform/documents/TaxIds.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTabWidget>

namespace vb {

namespace {
// A field left empty, or a CNPJ left at the zeros that stand for none.
bool blankId(const QString& typed)
{
    const QString plain = taxid::plain(typed);
    // The zero count equals the length only when every character is '0', so a CNPJ with any other
    // digit is not blank.
    return plain.isEmpty() || plain.count(QLatin1Char('0')) == plain.size();
}
} // namespace

TfrmCadastroFornecedores::TfrmCadastroFornecedores(Database& db, QWidget* parent)
    : TfrmModelo(parent)
    , m_suppliers(db)
{
    setObjectName(QStringLiteral("frmCadastroFornecedores"));
    setWindowTitle(QStringLiteral("CADASTRO DE FORNECEDORES"));
    buildLayout(db);

    RegisterRule::Hooks hooks;
    hooks.blank = [this] { return blank(); };
    hooks.show = [this] { showCurrent(); };
    hooks.save = [this](bool inserting) { return save(inserting); };
    hooks.reload = [this](std::optional<qint64> key) { reload(key); };
    hooks.hasCurrent = [this] { return current() != nullptr; };
    hooks.changed = [this] {
        m_btnExcluir->setEnabled(m_rule && m_rule->state() == RegisterRule::State::Editing);
    };
    m_rule = new RegisterRule({m_btnNovo, m_btnSalvar, m_btnCancelar, m_btnFechar}, std::move(hooks), this);
    // Every field here is upper-cased as typed. E-mail, watched below, gets no case rule.
    for (QLineEdit* e : {m_edtCNPJ, m_edtIE, m_edtCPF, m_edtFantasia, m_edtRazaoSocial, m_edtEndereco,
                         m_edtBairro, m_edtCidade, m_edtUF, m_edtCEP, m_edtTelefone1, m_edtTelefone2,
                         m_edtTelefone3, m_edtTelContato, m_edtContato, m_edtPrazoEntrega})
        m_rule->watch(e, RegisterRule::Case::Upper);
    m_rule->watch(m_edtEmail);
    // activated fires only on a user pick, so showCurrent setting these combos does not start an
    // edit.
    for (QComboBox* box : {m_cbAtivo, m_cbClassificacao})
        connect(box, &QComboBox::activated, m_rule, &RegisterRule::startEditing);
    m_rule->setList(m_grid);
    m_rule->followNovo(m_edtPesquisa);
    m_rule->followNovo(m_cbFiltro);
    m_rule->setRecordFields({m_edtCNPJ, m_edtIE, m_edtCPF, m_edtFantasia, m_edtRazaoSocial, m_edtEndereco,
                             m_edtBairro, m_edtCidade, m_edtUF, m_edtCEP, m_edtTelefone1, m_edtTelefone2,
                             m_edtTelefone3, m_edtTelContato, m_edtContato, m_edtEmail, m_edtPrazoEntrega,
                             m_cbAtivo, m_cbClassificacao});
    connect(m_btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnExcluir, &QPushButton::clicked, this, [this] { remove(); });
    connect(m_edtPesquisa, &QLineEdit::textChanged, this, [this] { m_rule->reload(std::nullopt); });
    // A filter change swaps the search caption as well as refiltering.
    connect(m_cbFiltro, &QComboBox::currentIndexChanged, this, [this] { followFilter(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { m_pages->setCurrentIndex(0); });
    onLeave(m_edtCNPJ, [this] { leaveCnpj(); });
    m_rule->reload(std::nullopt);
}

void TfrmCadastroFornecedores::startNew()
{
    m_rule->startNew();
}

void TfrmCadastroFornecedores::followFilter()
{
    static const QString captions[] = {QStringLiteral("DIGITE O NOME FANTASIA"),
                                       QStringLiteral("DIGITE DA RAZÃO SOCIAL"),
                                       QStringLiteral("DIGITE O CNPJ"), QStringLiteral("DIGITE O CPF")};
    // Clamped to 0..3, the four captions, so an index of -1 with nothing selected falls on the
    // first.
    m_lblPesquisa->setText(captions[std::clamp(m_cbFiltro->currentIndex(), 0, 3)]);
    m_rule->reload(std::nullopt);
}

const Supplier* TfrmCadastroFornecedores::current() const
{
    const int row = m_grid->currentRow();
    return row >= 0 && row < int(m_listed.size()) ? &m_listed[row] : nullptr;
}

void TfrmCadastroFornecedores::showCurrent()
{
    // When nothing is selected, a default Supplier fills the form, so the same assignments clear
    // every field.
    const Supplier empty;
    const Supplier* found = current();
    const Supplier& s = found ? *found : empty;
    m_lblCodigo->setText(found ? QString::number(s.code) : QString());
    m_edtCNPJ->setText(s.cnpj);
    m_edtIE->setText(s.stateReg);
    m_edtCPF->setText(s.cpf);
    m_edtFantasia->setText(s.tradeName);
    m_edtRazaoSocial->setText(s.companyName);
    m_edtEndereco->setText(s.address);
    m_edtBairro->setText(s.district);
    m_edtCidade->setText(s.city);
    m_edtUF->setText(s.state);
    m_edtCEP->setText(s.postalCode);
    m_edtTelefone1->setText(s.phone1);
    m_edtTelefone2->setText(s.phone2);
    m_edtTelefone3->setText(s.phone3);
    m_edtTelContato->setText(s.contactPhone);
    m_edtContato->setText(s.contact);
    m_edtEmail->setText(s.email);
    m_edtPrazoEntrega->setText(QString::number(s.deliveryDays));
    m_cbAtivo->setCurrentIndex(s.active ? 0 : 1);
    // findData gives -1 for a kind not in the combo, and max turns that into 0, Mercadoria.
    m_cbClassificacao->setCurrentIndex(std::max(0, m_cbClassificacao->findData(QString(s.kind))));
    // While inserting or editing, CPF is open only if the CNPJ is blank. While browsing, it
    // follows whether a record is shown. m_rule is null during the rule's own construction, which
    // takes the browsing branch.
    m_edtCPF->setEnabled(m_rule && !m_rule->isBrowsing() ? blankId(s.cnpj) : found != nullptr);
}

bool TfrmCadastroFornecedores::blank()
{
    m_pages->setCurrentIndex(0);
    // Clearing the selection makes current() null, so showCurrent blanks the form.
    m_grid->setCurrentCell(-1, 0);
    showCurrent();
    // These override what showCurrent chose: the delivery days start at 0 and CPF is open for a
    // new supplier.
    m_edtPrazoEntrega->setText(QStringLiteral("0"));
    m_edtCPF->setEnabled(true);
    m_edtCNPJ->setFocus();
    return true;
}

Supplier TfrmCadastroFornecedores::typed() const
{
    Supplier s;
    // The code is copied only when editing. When inserting it keeps Supplier's default, so the
    // duplicate lookup does not exclude the selected supplier.
    if (const Supplier* c = current(); c && m_rule->state() == RegisterRule::State::Editing) s.code = c->code;
    // A blank or all-zero CNPJ is stored empty. Any other CNPJ is stored as the field's text, not
    // its plain digits.
    s.cnpj = blankId(m_edtCNPJ->text()) ? QString() : m_edtCNPJ->text();
    s.stateReg = m_edtIE->text().trimmed();
    s.cpf = taxid::plain(m_edtCPF->text()).isEmpty() ? QString() : m_edtCPF->text();
    s.tradeName = m_edtFantasia->text().trimmed();
    s.companyName = m_edtRazaoSocial->text().trimmed();
    s.address = m_edtEndereco->text().trimmed();
    s.district = m_edtBairro->text().trimmed();
    s.city = m_edtCidade->text().trimmed();
    s.state = m_edtUF->text().trimmed();
    // A masked field's text can hold separators with no digit typed, so only digits are tested.
    // With no digits, empty is stored.
    s.postalCode = QString(m_edtCEP->text()).remove(QRegularExpression(QStringLiteral("[^0-9]"))).isEmpty()
                       ? QString()
                       : m_edtCEP->text();
    s.phone1 = m_edtTelefone1->text().trimmed();
    s.phone2 = m_edtTelefone2->text().trimmed();
    s.phone3 = m_edtTelefone3->text().trimmed();
    s.contactPhone =
        QString(m_edtTelContato->text()).remove(QRegularExpression(QStringLiteral("[^0-9]"))).isEmpty()
            ? QString()
            : m_edtTelContato->text();
    s.contact = m_edtContato->text().trimmed();
    s.email = m_edtEmail->text().trimmed();
    // toInt gives 0 for empty text. The validator keeps typed values within 0..999.
    s.deliveryDays = m_edtPrazoEntrega->text().toInt();
    // Anything other than "N" counts as active.
    s.active = m_cbAtivo->currentData().toString() != QLatin1String("N");
    const QString kind = m_cbClassificacao->currentData().toString();
    // With no kind selected, 'D' is stored.
    s.kind = kind.isEmpty() ? QLatin1Char('D') : kind.at(0);
    return s;
}

void TfrmCadastroFornecedores::leaveCnpj()
{
    // Checks only while inserting or editing.
    if (m_rule->isBrowsing()) return;
    const QString typedCnpj = m_edtCNPJ->text();
    // A blank CNPJ reopens CPF and Salvar, lifting a lock left by an earlier duplicate.
    if (blankId(typedCnpj)) {
        m_edtCPF->setEnabled(true);
        m_btnSalvar->setEnabled(true);
        return;
    }
    // A company has no CPF.
    m_edtCPF->setEnabled(false);
    if (!taxid::isValidCnpj(typedCnpj)) {
        // Declining the fix clears the field.
        if (Dialogs::ask(QStringLiteral("O CNPJ informado está incorreto. Deseja corrigi-lo agora?")))
            m_edtCNPJ->setFocus();
        else
            m_edtCNPJ->clear();
        return;
    }
    // The code being edited, or the default when inserting, is passed so a supplier's own CNPJ is
    // not counted as a duplicate.
    const qint64 self = typed().code;
    std::optional<qint64> owner;
    // If guarded reports false, the method returns and Salvar keeps its current state.
    if (!guarded([&] { owner = m_suppliers.cnpjOwner(typedCnpj, self); }, this)) return;
    if (owner) Dialogs::warn(Suppliers::duplicateCnpj());
    // Salvar stays disabled while the CNPJ belongs to another supplier.
    m_btnSalvar->setEnabled(!owner);
}

std::optional<qint64> TfrmCadastroFornecedores::save(bool inserting)
{
    const Supplier s = typed();
    // Shows the message, brings up the details tab and focuses the field at fault, then returns no
    // key.
    const auto refuse = [this](const QString& text, QLineEdit* field) {
        Dialogs::warn(text);
        m_pages->setCurrentIndex(0);
        field->setFocus();
        return std::nullopt;
    };
    // Checks run in this order: a name, CNPJ digits, CPF digits, then duplicate CNPJ. The first
    // failure stops the save.
    if (s.companyName.isEmpty() && s.tradeName.isEmpty())
        return refuse(QStringLiteral("Digite a razão social ou o nome fantasia do fornecedor."),
                      m_edtRazaoSocial);
    if (!s.cnpj.isEmpty() && !taxid::isValidCnpj(s.cnpj))
        return refuse(QStringLiteral("O CNPJ informado está incorreto."), m_edtCNPJ);
    if (!s.cpf.isEmpty() && !taxid::isValidCpf(s.cpf))
        return refuse(QStringLiteral("O CPF informado está incorreto."), m_edtCPF);
    if (m_suppliers.cnpjOwner(s.cnpj, s.code)) {
        // Locks Salvar as leaveCnpj does. Leaving the CNPJ blank or unused reopens it.
        m_btnSalvar->setEnabled(false);
        return refuse(Suppliers::duplicateCnpj(), m_edtCNPJ);
    }
    if (inserting) {
        // A successful insert or update both set m_lastSaved, which lastSaved() returns.
        m_lastSaved = m_suppliers.insert(s);
        return m_lastSaved;
    }
    // Editing with no supplier code saves nothing.
    if (s.code == 0) return std::nullopt;
    m_suppliers.update(s);
    m_lastSaved = s.code;
    return s.code;
}

void TfrmCadastroFornecedores::reload(std::optional<qint64> key)
{
    if (!key)
        if (const Supplier* s = current()) key = s->code;
    // The clamped filter index is cast to Suppliers::By, so cbFiltro's item order has to match
    // that enum.
    m_listed = m_suppliers.list(Suppliers::By(std::clamp(m_cbFiltro->currentIndex(), 0, 3)),
                                m_edtPesquisa->text().trimmed());
    m_grid->setRowCount(int(m_listed.size()));
    int row = m_listed.empty() ? -1 : 0;
    for (int i = 0; i < int(m_listed.size()); ++i) {
        const Supplier& s = m_listed[i];
        // One cell per grid column, in the order of the headers set in buildLayout.
        const QStringList cells{QString::number(s.code),
                                s.companyName,
                                s.address,
                                s.district,
                                s.state,
                                s.postalCode,
                                s.cnpj,
                                s.tradeName};
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(i, c, new QTableWidgetItem(cells[c]));
        if (key && s.code == *key) row = i;
    }
    // The count shown is the number of suppliers the current filter and search returned.
    m_lblQuantidade->setText(QString::number(m_listed.size()));
    m_grid->setCurrentCell(row, 0);
}

void TfrmCadastroFornecedores::remove()
{
    const Supplier* s = current();
    // Acts only on a listed supplier opened for editing, the same condition that enables Excluir.
    if (!s || m_rule->state() != RegisterRule::State::Editing) return;
    if (!Dialogs::ask(QStringLiteral("Tem certeza de que quer excluir esse fornecedor?"))) {
        Dialogs::inform(QStringLiteral("Operação abortada com sucesso!"));
        return;
    }
    // The code is copied so the lambda holds no pointer into m_listed, which reload replaces.
    const qint64 code = s->code;
    guarded(
        [this, code] {
            switch (m_suppliers.remove(code)) {
            case Suppliers::Removal::Removed:
                Dialogs::inform(QStringLiteral("Forncedor excluído com sucesso!"));
                break;
            case Suppliers::Removal::InUse:
                // Its bills keep its name; it can only leave the lists of suppliers in use.
                if (Dialogs::ask(
                        QStringLiteral("Este fornecedor tem contas a pagar lançadas e não pode ser excluído. "
                                       "Deseja torná-lo inativo?")))
                    m_suppliers.deactivate(code);
                break;
            case Suppliers::Removal::Gone:
                Dialogs::warn(RegisterTable::recordGone());
                break;
            }
            // Every outcome ends editing and reloads with the same code, so a deactivated supplier
            // stays selected if it is still listed.
            m_rule->cancel();
            m_rule->reload(code);
        },
        this);
}

bool TfrmCadastroFornecedores::windowKey(QObject* target, QKeyEvent* event)
{
    // Escape goes to the rule. Returning true marks the key as handled.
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
