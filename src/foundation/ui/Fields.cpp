/*
 * Builds two kinds of line edit. One is a read-only, right-aligned amount field that focus skips.
 * The other is an entry field that selects all its text whenever it gains focus, through an event
 * filter that the field itself owns.
 */
#include "foundation/ui/Fields.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace vb {

namespace {
class SelectOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Deferred: the click that gave the focus would otherwise place the cursor afterwards.
        if (event->type() == QEvent::FocusIn)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        // False lets the focus event still reach the field as usual.
        return false;
    }
};
} // namespace

QLineEdit* valueField(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

void selectAllOnFocus(QLineEdit* edit)
{
    edit->installEventFilter(new SelectOnFocus(edit));
}

} // namespace vb
