/*
 * Small builders the back-office windows share: a bar button sized to at least 118 by 34, a named
 * check box, and the text of a masked field, which comes back empty unless it holds at least one
 * letter or digit.
 */
#include "backoffice/ui/BackofficeControls.h"

#include "foundation/ui/Controls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace vb::backoffice {

QPushButton* barButton(const QString& text, const char* name, QWidget* parent)
{
    QPushButton* b = actionButton(text, QString::fromLatin1(name), parent);
    b->setMinimumSize(118, 34);
    return b;
}

QCheckBox* checkBox(const QString& text, const char* name, QWidget* parent)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QString maskedText(const QLineEdit* field)
{
    const QString text = field->text();
    for (const QChar c : text)
        if (c.isLetterOrNumber()) return text.trimmed();
    return {};
}

} // namespace vb::backoffice
