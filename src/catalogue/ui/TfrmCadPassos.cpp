/*
 * Runs the window that writes one step of a combo: its description, minimum and maximum quantity,
 * order and price. A RegisterRule drives it through hooks, and its reload hook reads m_current
 * into m_shown, the step on screen. Opened with an existing step, it starts editing that step at
 * once; opened without one, it shows nothing until Novo. The five fields are enabled only while
 * the rule is not browsing, which is checked again after each click on Novo, Salvar or Cancelar.
 */
#include "catalogue/ui/TfrmCadPassos.h"

#include "foundation/core/Dialogs.h"
#include "foundation/core/Formats.h"
#include "foundation/core/TextRules.h"
#include "foundation/ui/Controls.h"
#include "foundation/ui/RegisterRule.h"
#include "foundation/ui/UiGuard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vb {

namespace {
QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    QPushButton* b = actionButton(text, QString::fromLatin1(name), parent);
    b->setMinimumSize(110, 34);
    return b;
}

// Each numeric field is right-aligned, at most 110 pixels wide, and accepts only what the pattern
// matches.
QLineEdit* numberField(const char* name, const QString& pattern, QWidget* parent)
{
    QLineEdit* e = textField(QString::fromLatin1(name), parent);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(110);
    return e;
}

// Whole quantities are shown with no decimals and fractional ones with three.
QString quantity(double value)
{
    return fmt::number(value, value == qint64(value) ? 0 : 3);
}
} // namespace

TfrmCadPassos::TfrmCadPassos(Database& db, qint64 combo, std::optional<qint64> step, QWidget* parent)
    : TfrmModelo(parent)
    , m_definitions(db)
    , m_combo(combo)
    , m_current(step)
{
    setObjectName(QStringLiteral("TfrmCadPassos"));
    setWindowTitle(QStringLiteral("CADASTRO DOS PASSOS"));
    clientPanel()->setFixedSize(720, 230);
    auto* outer = new QVBoxLayout(clientPanel());
    outer->setContentsMargins(10, 8, 10, 8);
    outer->addWidget(banner(QStringLiteral("CADASTRO DOS PASSOS"), QStringLiteral("lblTitulo"), theme::Cash,
                            clientPanel()));
    m_edtDescricao = textField(QStringLiteral("edtDescricao"), clientPanel());
    limitToColumns(m_edtDescricao, db, {{QStringLiteral("cadpassos"), QStringLiteral("Descricao")}}, 80);
    // Quantities take up to four digits and up to three decimals after a dot or a comma, e.g. 2,5.
    const QString decimals = QStringLiteral("[0-9]{0,4}([.,][0-9]{0,3})?");
    m_edtQtMin = numberField("edtQtMin", decimals, clientPanel());
    m_edtQtMax = numberField("edtQtMax", decimals, clientPanel());
    m_edtOrdem = numberField("edtOrdem", QStringLiteral("[0-9]{0,4}"), clientPanel());
    m_edtPreco = numberField("edtPreco", QStringLiteral("[0-9.]{0,10}(,[0-9]{0,2})?"), clientPanel());
    auto* form = new QGridLayout;
    // Each caption goes in row 0 with its field below it in row 1, in consecutive columns 0 to 4;
    // the description column stretches.
    const std::pair<const char*, QLineEdit*> fields[] = {{"DESCRIÇÃO", m_edtDescricao},
                                                         {"QT.MÍNIMA", m_edtQtMin},
                                                         {"QT.MÁXIMA", m_edtQtMax},
                                                         {"ORDEM", m_edtOrdem},
                                                         {"PREÇO", m_edtPreco}};
    int column = 0;
    for (const auto& [text, field] : fields) {
        form->addWidget(fieldCaption(QString::fromUtf8(text), field, true), 0, column);
        form->addWidget(field, 1, column++);
    }
    form->setColumnStretch(0, 1);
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
    // A new step starts with minimum 1, maximum 1, order 0 and a zero price.
    hooks.blank = [this] {
        m_edtDescricao->clear();
        m_edtQtMin->setText(QStringLiteral("1"));
        m_edtQtMax->setText(QStringLiteral("1"));
        m_edtOrdem->setText(QStringLiteral("0"));
        m_edtPreco->setText(fmt::money(Money()));
        m_edtDescricao->setFocus();
        return true;
    };
    hooks.show = [this] { showCurrent(); };
    hooks.save = [this](bool inserting) { return save(inserting); };
    // A key from a save replaces m_current; without a key the same step is read again. With no
    // current step, m_shown is empty.
    hooks.reload = [this](std::optional<qint64> key) {
        if (key) m_current = key;
        m_shown = m_current ? m_definitions.step(*m_current) : std::nullopt;
    };
    hooks.hasCurrent = [this] { return m_shown.has_value(); };
    m_rule = new RegisterRule({m_btnNovo, m_btnSalvar, m_btnCancelar, m_btnFechar}, std::move(hooks), this);
    m_rule->watch(m_edtDescricao, RegisterRule::Case::Upper);
    for (QLineEdit* e : {m_edtQtMin, m_edtQtMax, m_edtOrdem, m_edtPreco})
        m_rule->watch(e);
    // The five fields are typed into only while a step is being written.
    m_rule->setRecordFields({});
    connect(m_btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    const auto enableFields = [this] {
        for (QLineEdit* e : {m_edtDescricao, m_edtQtMin, m_edtQtMax, m_edtOrdem, m_edtPreco})
            e->setEnabled(!m_rule->isBrowsing());
    };
    connect(m_btnNovo, &QPushButton::clicked, this, enableFields);
    connect(m_btnSalvar, &QPushButton::clicked, this, enableFields);
    connect(m_btnCancelar, &QPushButton::clicked, this, enableFields);
    // The first reload loads the step passed in, if any, so m_shown decides whether editing
    // starts.
    m_rule->reload(std::nullopt);
    if (m_shown) m_rule->startEditing();
    // Sets the fields for the starting state, since no button has been clicked yet.
    enableFields();
}

void TfrmCadPassos::showCurrent()
{
    // Without a step, every field is emptied.
    m_edtDescricao->setText(m_shown ? m_shown->description : QString());
    m_edtQtMin->setText(m_shown ? quantity(m_shown->minimum) : QString());
    m_edtQtMax->setText(m_shown ? quantity(m_shown->maximum) : QString());
    m_edtOrdem->setText(m_shown ? QString::number(m_shown->order) : QString());
    m_edtPreco->setText(m_shown ? fmt::money(m_shown->price) : QString());
}

std::optional<ComboStep> TfrmCadPassos::typed()
{
    ComboStep s;
    s.description = m_edtDescricao->text().trimmed();
    const auto min = text::quantityFromText(m_edtQtMin->text().trimmed());
    const auto max = text::quantityFromText(m_edtQtMax->text().trimmed());
    const auto price = Money::fromDisplay(m_edtPreco->text().trimmed());
    bool orderOk = false;
    s.order = m_edtOrdem->text().trimmed().toInt(&orderOk);
    // The first unreadable field, checked in the order minimum, maximum, order, price, is the one
    // reported and focused. The description is left to checkStep. An empty order fails toInt and
    // is refused.
    QLineEdit* wrong = !min       ? m_edtQtMin
                       : !max     ? m_edtQtMax
                       : !orderOk ? m_edtOrdem
                       : !price   ? m_edtPreco
                                  : nullptr;
    if (wrong) {
        Dialogs::warn(QString::fromUtf8("Valor inválido em %1.").arg(fieldName(wrong)));
        wrong->setFocus();
        return std::nullopt;
    }
    s.minimum = *min;
    s.maximum = *max;
    s.price = *price;
    return s;
}

std::optional<qint64> TfrmCadPassos::save(bool inserting)
{
    const auto step = typed();
    if (!step) return std::nullopt;
    // The whole step is then checked against rules spanning its fields, and a refusal shows their
    // message.
    const QString refused = ComboDefinitions::checkStep(*step);
    if (!refused.isEmpty()) {
        Dialogs::warn(refused);
        return std::nullopt;
    }
    // Both branches return the step's id. Without a shown step, an update saves nothing.
    if (inserting) return m_definitions.insertStep(m_combo, *step);
    if (!m_shown) return std::nullopt;
    m_definitions.updateStep(m_combo, m_shown->id, *step);
    return m_shown->id;
}

bool TfrmCadPassos::windowKey(QObject*, QKeyEvent* event)
{
    // Only Escape is handled, by passing it to the rule; every other key is left to normal
    // handling.
    if (event->key() != Qt::Key_Escape) return false;
    m_rule->escape();
    return true;
}

} // namespace vb
