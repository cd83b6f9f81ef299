#pragma once

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>

namespace vbt {

// What a screen reader announces for a widget.
inline QString accessibleText(QWidget* w, QAccessible::Text what = QAccessible::Name)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(what) : QString();
}

// The inputs of a window a screen reader would announce with no name, or with a name another
// input of the window already has ("PRODUTO" seven times). Each entry: object name, then the
// name announced.
inline QStringList unnamedInputs(QWidget* window)
{
    QList<QWidget*> inputs;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // The line edit inside a spin box, date field or combo box is announced as that control.
        if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        const bool editable =
            (qobject_cast<QLineEdit*>(w) && !static_cast<QLineEdit*>(w)->isReadOnly()) ||
            qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
            qobject_cast<QCheckBox*>(w) ||
            (qobject_cast<QPlainTextEdit*>(w) && !static_cast<QPlainTextEdit*>(w)->isReadOnly());
        if (editable || qobject_cast<QLineEdit*>(w)) inputs << w;
    }
    QMap<QString, int> uses;
    for (QWidget* w : inputs)
        ++uses[accessibleText(w).trimmed()];
    QStringList out;
    for (QWidget* w : inputs) {
        const QString name = accessibleText(w).trimmed();
        if (name.isEmpty() || uses[name] > 1) out << w->objectName() + QLatin1String(": ") + name;
    }
    return out;
}

// The labels named that carry no description of the value they show.
inline QStringList undescribedLabels(QWidget* window, const QStringList& labelNames)
{
    QStringList out;
    for (const QString& name : labelNames) {
        auto* label = window->findChild<QWidget*>(name);
        if (!label || accessibleText(label, QAccessible::Description).trimmed().isEmpty()) out << name;
    }
    return out;
}

} // namespace vbt
