#pragma once

#include <functional>
#include <QEvent>
#include <QFocusEvent>
#include <QObject>
#include <QWidget>

namespace vb {

// Runs when the field loses the focus, whatever it holds: a masked field that is only half typed
// never reports its editing finished, yet leaving it must still be checked.
inline void onLeave(QWidget* field, std::function<void()> action)
{
    struct Watcher : QObject {
        Watcher(QObject* parent, std::function<void()> a)
            : QObject(parent)
            , action(std::move(a))
        {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // A box raised meanwhile takes the focus for a moment: that is not leaving the field.
            if (event->type() == QEvent::FocusOut &&
                static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
                static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
                action();
            return QObject::eventFilter(watched, event);
        }
        std::function<void()> action;
    };
    field->installEventFilter(new Watcher(field, std::move(action)));
}

// A field to put right before saving, or put right again.
void markMissing(QWidget* field, bool missing);

} // namespace vb
