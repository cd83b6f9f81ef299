/*
 * Edits the single company record: the constructor loads it through CompanyRegister, shows it and
 * starts in viewing mode, and the first keystroke in any field switches to editing. save rebuilds
 * the record from the fields on top of the loaded copy, checks a changed CNPJ and writes it.
 * cancel and a refused write both restore the fields from the stored copy. Save and Cancel work
 * only while editing; Close and Esc work only while not editing.
 */
#include "backoffice/ui/TfrmCadEmpresa.h"

#include "backoffice/ui/BackofficeControls.h"
#include "foundation/core/Dialogs.h"
#include "foundation/core/Session.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/UiGuard.h"
#include "platform/documents/TaxIds.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vb {

using backoffice::barButton;
using backoffice::maskedText;

namespace {
// Shared by the three phone fields; after the semicolon, '_' is the blank character shown in
// positions not yet typed.
const QString kPhoneMask = QStringLiteral("(99)99999-9999;_");
} // namespace

TfrmCadEmpresa::TfrmCadEmpresa(Database& db, QWidget* parent)
    : TfrmModelo(parent)
    , m_register(db)
{
    setObjectName(QStringLiteral("frmCadEmpresa"));
    setWindowTitle(QStringLiteral("EMPRESA"));
    buildLayout(db);
    for (QLineEdit* e : m_fields)
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            // Masked fields keep the formatting of their mask; the others are upper-cased, and the
            // cursor is put back because setText moves it to the end.
            if (e->inputMask().isEmpty()) {
                const int pos = e->cursorPosition();
                e->setText(e->text().toUpper());
                e->setCursorPosition(pos);
            }
            // textEdited follows only typing, so the setText calls in showCompany never enter
            // editing mode.
            setEditing(true);
        });
    // The CNPJ field is enabled only when the session user's code is "1".
    m_edtCnpj->setEnabled(Session::current().user.userCode == QLatin1String("1"));
    connect(m_btnSalvar, &QPushButton::clicked, this, &TfrmCadEmpresa::save);
    connect(m_btnCancelar, &QPushButton::clicked, this, &TfrmCadEmpresa::cancel);
    connect(m_btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    guarded([this] { m_company = m_register.company(); });
    showCompany();
    setEditing(false);
}

void TfrmCadEmpresa::buildLayout(Database& db)
{
    clientPanel()->setMinimumWidth(760);
    auto* outer = new QVBoxLayout(clientPanel());
    outer->setContentsMargins(10, 8, 10, 8);
    outer->addWidget(
        banner(QStringLiteral("EMPRESA"), QStringLiteral("lblTitulo"), theme::Cash, clientPanel()));
    auto* record = new QGroupBox(clientPanel());
    record->setObjectName(QStringLiteral("gbEmpresa"));
    auto* form = new QGridLayout(record);
    // Every field joins m_fields for the editing hook. A named column caps the field's length by
    // that cadempresa column, with the given fallback; masked fields get no cap and their mask
    // sets the length.
    auto field = [&](const char* name, const char* column, int fallback) {
        QLineEdit* e = textField(QString::fromLatin1(name), record);
        if (column)
            limitToColumns(e, db, {{QStringLiteral("cadempresa"), QString::fromLatin1(column)}}, fallback);
        m_fields.push_back(e);
        return e;
    };
    m_edtCnpj = field("edtCnpj", nullptr, 0);
    m_edtCnpj->setInputMask(taxid::cnpjInputMask);
    m_edtIe = field("edtIe", "ie", 25);
    m_edtRazao = field("edtRazaoSocial", "razaosocial", 50);
    m_edtFantasia = field("edtFantasia", "fantasia", 50);
    m_edtEndereco = field("edtEndereco", "endereco", 50);
    m_edtNumero = field("edtNumero", "numero", 10);
    m_edtBairro = field("edtBairro", "bairro", 30);
    m_edtCidade = field("edtCidade", "cidade", 30);
    m_edtUf = field("edtUf", "uf", 2);
    m_edtCep = field("edtCep", nullptr, 0);
    m_edtCep->setInputMask(QStringLiteral("99.999-999;_"));
    m_edtFone1 = field("edtFone1", nullptr, 0);
    m_edtFone2 = field("edtFone2", nullptr, 0);
    m_edtFone3 = field("edtFone3", nullptr, 0);
    for (QLineEdit* e : {m_edtFone1, m_edtFone2, m_edtFone3})
        e->setInputMask(kPhoneMask);

    struct Cell {
        const char* caption;
        QLineEdit* field;
        int span;
    };
    const std::vector<std::vector<Cell>> rows = {
        {{"CNPJ", m_edtCnpj, 2}, {"INSCRIÇÃO ESTADUAL", m_edtIe, 2}},
        {{"RAZÃO SOCIAL", m_edtRazao, 4}},
        {{"FANTASIA", m_edtFantasia, 4}},
        {{"ENDEREÇO", m_edtEndereco, 3}, {"NUMERO", m_edtNumero, 1}},
        {{"BAIRRO", m_edtBairro, 2}, {"CIDADE", m_edtCidade, 1}, {"UF", m_edtUf, 1}},
        {{"CEP", m_edtCep, 1},
         {"FONE 1", m_edtFone1, 1},
         {"FONE 2", m_edtFone2, 1},
         {"FONE 3", m_edtFone3, 1}},
    };
    // Each record row takes two grid rows, captions above fields, and the spans in a row add up to
    // four columns: the BAIRRO row, for example, is 2 + 1 + 1, and the six rows use grid rows 0 to
    // 11.
    int line = 0;
    for (const auto& row : rows) {
        int col = 0;
        for (const Cell& c : row) {
            form->addWidget(fieldCaption(QString::fromUtf8(c.caption), c.field, true), line, col, 1, c.span);
            form->addWidget(c.field, line + 1, col, 1, c.span);
            col += c.span;
        }
        line += 2;
    }
    // Equal stretch keeps a span of 2 at half the record's width.
    for (int c = 0; c < 4; ++c)
        form->setColumnStretch(c, 1);
    outer->addWidget(record);

    m_btnSalvar = barButton(QStringLiteral("Salvar"), "btnSalvar", clientPanel());
    m_btnCancelar = barButton(QStringLiteral("Cancelar"), "btnCancelar", clientPanel());
    m_btnFechar = barButton(QStringLiteral("ESC - Fechar"), "btnFechar", clientPanel());
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_btnSalvar);
    bar->addWidget(m_btnCancelar);
    bar->addStretch();
    bar->addWidget(m_btnFechar);
    outer->addLayout(bar);
}

void TfrmCadEmpresa::setEditing(bool editing)
{
    m_editing = editing;
    m_btnSalvar->setEnabled(editing);
    m_btnCancelar->setEnabled(editing);
    // Close is off while editing, so the window cannot be left with changes that were neither
    // saved nor cancelled.
    m_btnFechar->setEnabled(!editing);
}

void TfrmCadEmpresa::showCompany()
{
    const Company& c = m_company;
    m_edtCnpj->setText(c.cnpj);
    m_edtIe->setText(c.ie);
    m_edtRazao->setText(c.legalName);
    m_edtFantasia->setText(c.tradeName);
    m_edtEndereco->setText(c.address);
    m_edtNumero->setText(c.number);
    m_edtBairro->setText(c.district);
    m_edtCidade->setText(c.city);
    m_edtUf->setText(c.state);
    m_edtCep->setText(c.postalCode);
    m_edtFone1->setText(c.phone1);
    m_edtFone2->setText(c.phone2);
    m_edtFone3->setText(c.phone3);
}

void TfrmCadEmpresa::save()
{
    if (!m_editing) return;
    // Starting from the loaded copy keeps any Company members that this form does not show.
    Company c = m_company;
    // Masked fields go through maskedText, so an untouched mask stores nothing.
    c.cnpj = maskedText(m_edtCnpj);
    c.ie = m_edtIe->text().trimmed();
    c.legalName = m_edtRazao->text().trimmed();
    c.tradeName = m_edtFantasia->text().trimmed();
    c.address = m_edtEndereco->text().trimmed();
    c.number = m_edtNumero->text().trimmed();
    c.district = m_edtBairro->text().trimmed();
    c.city = m_edtCidade->text().trimmed();
    c.state = m_edtUf->text().trimmed();
    c.postalCode = maskedText(m_edtCep);
    c.phone1 = maskedText(m_edtFone1);
    c.phone2 = maskedText(m_edtFone2);
    c.phone3 = maskedText(m_edtFone3);
    // A CNPJ stored before this check, and left as it was, does not hold the rest of the record back.
    const auto why = c.cnpj != m_company.cnpj ? CompanyRegister::refusal(c) : std::nullopt;
    if (why) {
        Dialogs::warn(*why);
        if (m_edtCnpj->isEnabled()) m_edtCnpj->setFocus();
        return;
    }
    bool saved = false;
    // A write that fails inside guarded returns at once, leaving the form in editing mode with
    // what was typed.
    if (!guarded([&] { saved = m_register.save(c); }, this)) return;
    // A false from save means the record was filled at another station; the form reloads that
    // record and drops the typed values.
    if (!saved) {
        Dialogs::warn(CompanyRegister::filledElsewhere());
        guarded([this] { m_company = m_register.company(); });
        showCompany();
        setEditing(false);
        return;
    }
    // Only now does the stored copy follow the fields, so a later cancel shows what was saved.
    m_company = c;
    setEditing(false);
}

void TfrmCadEmpresa::cancel()
{
    // Returns the fields to m_company, the last record loaded or saved.
    showCompany();
    setEditing(false);
}

bool TfrmCadEmpresa::windowKey(QObject*, QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) return false;
    // Esc is always consumed, but it closes the window only while not editing; during editing it
    // does nothing.
    if (m_btnFechar->isEnabled()) m_btnFechar->click();
    return true;
}

} // namespace vb
