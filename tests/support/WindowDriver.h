#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QtTest/QTest>
#include <QWidget>

namespace vbt {

// The control a test drives by its object name. A name that is gone (renamed on the window) stops
// the run here, naming the window and the control, rather than as a null pointer further on.
template <typename T> T* child(QWidget& w, const char* name)
{
    T* found = w.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("%s has no %s named %s", w.metaObject()->className(), T::staticMetaObject.className(), name);
    return found;
}

// Keys as a person types them, leaving the focus where it is. QTest::keyClicks gives up on letters
// outside ASCII (ç, ã), so those go as a key press carrying only its text; a character outside the
// basic plane is one press of two UTF-16 units.
inline void typeInto(QWidget* w, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 128) {
            QTest::keyClick(w, char(c.unicode()));
            continue;
        }
        const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length - 1;
    }
}

// Into the field, at its cursor, as after a click on it.
inline void focusAndType(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    typeInto(edit, text);
}

// Over everything the field holds.
inline void retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    typeInto(edit, text);
}

// A key pressed on the window: it reaches the control that has the focus, as the window's own
// shortcuts expect.
inline void press(QWidget& window, Qt::Key key)
{
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target && window.isAncestorOf(target) ? target : &window, key);
}

} // namespace vbt
