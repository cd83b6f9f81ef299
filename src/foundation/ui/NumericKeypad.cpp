/*
 * Provides on-screen keypad buttons that feed a target line edit through synthetic key press and
 * release events, so the edit and the window handle them like typed keys. The grid is built once;
 * the target can be swapped later because it is read at click time.
 */
#include "foundation/ui/NumericKeypad.h"

#include "foundation/ui/Controls.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace vb {

void pressKey(QLineEdit* target, int key, const QString& text)
{
    if (!target) return;
    // Focus moves to the field first, so the keys land as if the user were in it; a null target is
    // dropped before that.
    target->setFocus(Qt::OtherFocusReason);
    // Clear empties the field directly, and no key event is sent for it.
    if (key == Qt::Key_Clear) {
        target->clear();
        return;
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

NumericKeypad::NumericKeypad(QLineEdit* target, QWidget* parent)
    : QWidget(parent)
    , m_target(target)
{
    setObjectName(QStringLiteral("Teclado"));
    auto* grid = new QGridLayout(this);
    grid->setSpacing(6);
    grid->setContentsMargins(0, 0, 0, 0);
    auto add = [this, grid](const QString& caption, const QString& name, int row, int col, int key,
                            int span = 1) {
        QPushButton* b = actionButton(caption, name, this);
        b->setMinimumSize(64, 52);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        theme::setBold(b, 16);
        // Only digit keys carry text; Backspace, Clear and Return get an empty text, so the edit
        // treats them as commands, not characters.
        const QString typed = (key >= Qt::Key_0 && key <= Qt::Key_9) ? caption : QString();
        // The lambda reads m_target at click time, so setTarget redirects buttons that already
        // exist.
        connect(b, &QPushButton::clicked, this, [this, key, typed] { pressKey(m_target, key, typed); });
        grid->addWidget(b, row, col, 1, span);
        return b;
    };
    // Calculator layout: d=7 gives row (9-7)/3=0 and column 6%3=0, so 7 8 9 form the top row and 1
    // 2 3 the third.
    for (int d = 1; d <= 9; ++d)
        add(QString::number(d), QStringLiteral("btnTecla%1").arg(d), (9 - d) / 3, (d - 1) % 3, Qt::Key_0 + d);
    // A screen reader says what the arrow and the letter do.
    add(QStringLiteral("←"), QStringLiteral("btnApagar"), 3, 0, Qt::Key_Backspace)
        ->setAccessibleName(QStringLiteral("Apagar"));
    add(QStringLiteral("0"), QStringLiteral("btnTecla0"), 3, 1, Qt::Key_0);
    add(QStringLiteral("C"), QStringLiteral("btnLimpar"), 3, 2, Qt::Key_Clear)
        ->setAccessibleName(QStringLiteral("Limpar"));
    add(QStringLiteral("Enter"), QStringLiteral("btnEnter"), 4, 0, Qt::Key_Return, 3);
}

} // namespace vb
