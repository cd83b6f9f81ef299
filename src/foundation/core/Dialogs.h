#pragma once

#include <optional>
#include <QString>

namespace vb {

// Every message box, question and input box of the program goes through here, so the windows
// can be driven by tests that answer for the user.
class Dialogs {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    // NoPreselected is not a button: with it, Enter on the box answers "Não".
    enum Button { Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8, NoPreselected = 0x10 };

    virtual ~Dialogs() = default;
    // Returns the button pressed.
    virtual Button message(const QString& text, const QString& title, Icon icon, int buttons) = 0;
    // nullopt when the user cancels.
    virtual std::optional<QString> input(const QString& title, const QString& prompt,
                                         const QString& initial = {}) = 0;
    // An input box that does not show what is typed, for passwords. Responders that show nothing
    // to a person may answer it as any input box.
    virtual std::optional<QString> secret(const QString& title, const QString& prompt)
    {
        return input(title, prompt);
    }

    static Dialogs& instance();
    // Takes no ownership; the previous responder is returned so it can be restored.
    static Dialogs* install(Dialogs* dialogs);

    // Shorthands for the boxes the program uses most.
    static void warn(const QString& text, const QString& title = QStringLiteral("Atenção"));
    static void error(const QString& text, const QString& title = QStringLiteral("Atenção"));
    static void inform(const QString& text, const QString& title = QStringLiteral("Atenção"));
    static bool ask(const QString& text, const QString& title = QStringLiteral("Atenção"));
};

} // namespace vb
