/*
 * Builds the prompt shared by the number windows: a caption, a centred bold field of at most nine
 * characters (an optional minus and digits), and a keypad that types into it. windowKey maps Esc
 * to reject and Enter in the field to the subclass's confirm.
 */
#include "service/ui/NumberPrompt.h"

#include "foundation/ui/Controls.h"
#include "foundation/ui/NumericKeypad.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vb {

NumberPrompt::NumberPrompt(const QString& caption, const QString& fieldName, QWidget* parent)
    : TfrmModelo(parent)
{
    QWidget* client = clientPanel();
    auto* l = new QVBoxLayout(client);
    auto* label = vb::caption(caption, client, 14);
    label->setAlignment(Qt::AlignCenter);
    l->addWidget(label);
    m_edit = new QLineEdit(client);
    m_edit->setObjectName(fieldName);
    m_edit->setAlignment(Qt::AlignCenter);
    theme::setBold(m_edit, 26);
    label->setBuddy(m_edit);
    m_edit->setMaxLength(9);
    // The pattern also accepts an empty text and a lone "-", so confirm must handle those.
    m_edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), m_edit));
    selectAllOnFocus(m_edit);
    l->addWidget(m_edit);
    l->addWidget(new NumericKeypad(m_edit, client));
    setMinimumWidth(300);
    // Focus starts in the field, so typing goes straight into it.
    m_edit->setFocus();
}

bool NumberPrompt::windowKey(QObject* target, QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    // Enter anywhere else, such as on a keypad button, is left to normal handling.
    if (target == m_edit && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        confirm();
        return true;
    }
    return false;
}

} // namespace vb
