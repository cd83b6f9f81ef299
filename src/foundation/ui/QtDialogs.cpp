/*
 * Implements Dialogs with Qt message and input boxes parented to the active window, using fixed
 * captions. message maps the icon and button flags onto a QMessageBox and maps the clicked button
 * back; input and secret share one text prompt that returns nothing on cancel.
 */
#include "foundation/ui/QtDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace vb {

Dialogs::Button QtDialogs::message(const QString& text, const QString& title, Icon icon, int buttons)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    QString shown = text;
    // Line breaks sent as CR LF or a lone CR become LF; CR LF is replaced first, otherwise it
    // would become two breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    switch (icon) {
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::None:
        break;
    }
    struct Choice {
        Button button;
        QMessageBox::StandardButton standard;
        const char* caption;
    };
    static const Choice choices[] = {
        {Yes, QMessageBox::Yes, "Sim"},
        {No, QMessageBox::No, "Não"},
        {Ok, QMessageBox::Ok, "OK"},
        {Cancel, QMessageBox::Cancel, "Cancelar"},
    };
    // Buttons are added in table order, each with its own caption instead of Qt's default text.
    for (const Choice& c : choices)
        if (buttons & c.button) box.addButton(c.standard)->setText(QString::fromUtf8(c.caption));
    // With NoPreselected and No both requested, No becomes the default, so a hasty Enter declines.
    if ((buttons & NoPreselected) && (buttons & No)) box.setDefaultButton(QMessageBox::No);
    box.exec();
    for (const Choice& c : choices)
        if (box.clickedButton() == box.button(c.standard)) return c.button;
    // When no listed button matches the click, for example after the box was closed, the answer
    // falls back to No, then Cancel, then Ok.
    return (buttons & No) ? No : (buttons & Cancel) ? Cancel : Ok;
}

namespace {
std::optional<QString> askText(const QString& title, const QString& prompt, const QString& initial,
                               QLineEdit::EchoMode echo)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(echo);
    dialog.setTextValue(initial);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    // Any result but Accepted, closing the window included, yields nullopt, so callers can tell a
    // cancel from an empty answer.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}
} // namespace

std::optional<QString> QtDialogs::input(const QString& title, const QString& prompt, const QString& initial)
{
    return askText(title, prompt, initial, QLineEdit::Normal);
}

std::optional<QString> QtDialogs::secret(const QString& title, const QString& prompt)
{
    return askText(title, prompt, {}, QLineEdit::Password);
}

} // namespace vb
