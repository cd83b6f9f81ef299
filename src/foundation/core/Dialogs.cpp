#include "foundation/core/Dialogs.h"

#include <QtGlobal>

namespace vb {

namespace {
// Until a window layer installs a real one, answers "no" to everything: a core program without
// a screen must never wait for a person.
class SilentDialogs final : public Dialogs {
public:
    Button message(const QString& text, const QString& title, Icon, int buttons) override
    {
        qWarning("%s: %s", qPrintable(title), qPrintable(text));
        if (buttons & No) return No;
        if (buttons & Cancel) return Cancel;
        return Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
};

SilentDialogs silent;
Dialogs* current = &silent;
} // namespace

Dialogs& Dialogs::instance()
{
    return *current;
}

Dialogs* Dialogs::install(Dialogs* dialogs)
{
    Dialogs* previous = current;
    current = dialogs ? dialogs : &silent;
    return previous;
}

void Dialogs::warn(const QString& text, const QString& title)
{
    instance().message(text, title, Icon::Warning, Ok);
}

void Dialogs::error(const QString& text, const QString& title)
{
    instance().message(text, title, Icon::Error, Ok);
}

void Dialogs::inform(const QString& text, const QString& title)
{
    instance().message(text, title, Icon::Information, Ok);
}

bool Dialogs::ask(const QString& text, const QString& title)
{
    return instance().message(text, title, Icon::Question, Yes | No) == Yes;
}

} // namespace vb
