/*
 * Asks where the ticked lines should go: a number plus a choice of table or comanda. choose
 * returns that as an AccountRef, or nothing when the prompt closes without a positive number.
 */
#include "service/ui/TfrmTransf_Mesa.h"

#include "foundation/ui/Controls.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace vb {

TfrmTransf_Mesa::TfrmTransf_Mesa(QWidget* parent)
    : NumberPrompt(QStringLiteral("Número da Mesa/Comanda"), QStringLiteral("EDIT1"), parent)
{
    setObjectName(QStringLiteral("frmTransf_Mesa"));
    setWindowTitle(QStringLiteral("TRANSFERENCIA DE MESA/COMANDA"));
    // A table and a comanda may carry the same number: the person says which one is meant.
    auto* kinds = new QHBoxLayout;
    m_table = new QRadioButton(QStringLiteral("Mesa"), clientPanel());
    m_table->setObjectName(QStringLiteral("rbMesa"));
    m_comanda = new QRadioButton(QStringLiteral("Comanda"), clientPanel());
    m_comanda->setObjectName(QStringLiteral("rbComanda"));
    // With NoFocus, typing stays in the number field while the kind is changed by clicking.
    for (QRadioButton* b : {m_table, m_comanda}) {
        theme::setBold(b, 12);
        b->setFocusPolicy(Qt::NoFocus);
        kinds->addWidget(b);
    }
    auto* group = new QButtonGroup(this);
    group->addButton(m_table);
    group->addButton(m_comanda);
    m_table->setChecked(true);
    // Inserted at index 1 of the prompt's box layout, right after its first item.
    if (auto* box = qobject_cast<QBoxLayout*>(clientPanel()->layout())) box->insertLayout(1, kinds);
    m_edit->setFocus();
}

std::optional<AccountRef> TfrmTransf_Mesa::choose(QWidget* parent)
{
    TfrmTransf_Mesa prompt(parent);
    prompt.exec();
    return prompt.answer();
}

void TfrmTransf_Mesa::confirm()
{
    const qint64 number = m_edit->text().toLongLong();
    // Zero, empty or non-numeric text leaves the prompt open with no answer set.
    if (number <= 0) return;
    m_answer = AccountRef{m_comanda->isChecked() ? AccountKind::Comanda : AccountKind::Table, number, 0};
    accept();
}

} // namespace vb
