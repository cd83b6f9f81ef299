/*
 * Builds an on-screen keyboard of push buttons. Each button sends a key code and its text to the
 * target line edit through pressKey. The key lambda creates, sizes and wires one button, and its
 * stretch factor sets the key's width relative to the others in its row. Four character rows come
 * from fixed strings, with Backspace added to the last letter row, and a final row holds Clear,
 * Space and Enter.
 */
#include "foundation/ui/TouchKeyboard.h"

#include "foundation/ui/Controls.h"
#include "foundation/ui/NumericKeypad.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vb {

TouchKeyboard::TouchKeyboard(QLineEdit* target, QWidget* parent)
    : QWidget(parent)
    , m_target(target)
{
    setObjectName(QStringLiteral("TecladoQwerty"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    auto key = [this](QHBoxLayout* row, const QString& caption, const QString& name, int code,
                      const QString& text, int stretch = 1) {
        QPushButton* b = actionButton(caption, name, this);
        b->setMinimumSize(40, 42);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        theme::setBold(b, 12);
        // code and text are captured by value per button, while m_target is read when the button
        // is clicked.
        connect(b, &QPushButton::clicked, this, [this, code, text] { pressKey(m_target, code, text); });
        row->addWidget(b, stretch);
        return b;
    };
    const QString lines[] = {QStringLiteral("1234567890"), QStringLiteral("QWERTYUIOP"),
                             QStringLiteral("ASDFGHJKLÇ"), QStringLiteral("ZXCVBNM")};
    for (const QString& line : lines) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        for (const QChar c : line) {
            // Digits and A to Z send their Unicode value, which equals Qt's key code for them ('A'
            // is Qt::Key_A). Ç has no such code and sends Qt::Key_unknown along with its text.
            const int code = c.isDigit() || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                                 ? int(c.unicode())
                                 : int(Qt::Key_unknown);
            // Each button is named after its character, for example btnTeclaQ.
            key(row, QString(c), QStringLiteral("btnTecla") + c, code, QString(c));
        }
        // Only the row starting with Z gets the erase key, with stretch 2, so it is twice as wide
        // as a letter.
        if (line.startsWith(QLatin1Char('Z')))
            key(row, QStringLiteral("←"), QStringLiteral("btnApagar"), Qt::Key_Backspace, QString(), 2)
                ->setAccessibleName(QStringLiteral("Apagar"));
        rows->addLayout(row);
    }
    auto* last = new QHBoxLayout;
    last->setSpacing(4);
    key(last, QStringLiteral("Limpar"), QStringLiteral("btnLimpar"), Qt::Key_Clear, QString(), 2);
    // Space takes 6 of the row's 10 stretch units, so it fills about 60% of the width.
    key(last, QStringLiteral("Espaço"), QStringLiteral("btnEspaco"), Qt::Key_Space, QStringLiteral(" "), 6);
    key(last, QStringLiteral("Enter"), QStringLiteral("btnEnter"), Qt::Key_Return, QString(), 2);
    rows->addLayout(last);
}

} // namespace vb
