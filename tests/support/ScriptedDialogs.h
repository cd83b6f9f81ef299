/*
 * Puts itself in place of the program's dialog handler for its lifetime and restores the previous
 * handler on destruction, recording each message, input and secret prompt in asked. Queued answers
 * in buttonAnswers and inputAnswers are taken from the front; when a queue is empty, a message
 * falls back to a default button and an input to no answer.
 */
#pragma once

#include "foundation/core/Dialogs.h"

#include <QList>
#include <QString>

namespace vbt {

// Answers the program's boxes in place of a person and remembers what was asked.
class ScriptedDialogs final : public vb::Dialogs {
public:
    struct Asked {
        QString text;
        QString title;
        Icon icon = Icon::None;
        int buttons = 0;
        bool isInput = false;
        bool hidesTyping = false;
    };

    ScriptedDialogs()
        : m_previous(vb::Dialogs::install(this))
    {}
    ~ScriptedDialogs() override { vb::Dialogs::install(m_previous); }

    Button message(const QString& text, const QString& title, Icon icon, int buttons) override
    {
        asked.append({text, title, icon, buttons, false});
        if (!buttonAnswers.isEmpty()) return buttonAnswers.takeFirst();
        // With nothing queued, No wins if offered, then Cancel, else Ok: Yes|No gives No,
        // Ok|Cancel gives Cancel, Ok alone gives Ok.
        return (buttons & No) ? No : (buttons & Cancel) ? Cancel : Ok;
    }

    std::optional<QString> input(const QString& title, const QString& prompt, const QString&) override
    {
        asked.append({prompt, title, Icon::Question, 0, true});
        if (!inputAnswers.isEmpty()) return inputAnswers.takeFirst();
        return std::nullopt;
    }

    std::optional<QString> secret(const QString& title, const QString& prompt) override
    {
        const auto answer = input(title, prompt, {});
        // The prompt was recorded by input just above, so it is the last entry, and only that
        // entry is marked as hidden typing.
        asked.last().hidesTyping = true;
        return answer;
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Asked& a : asked)
            out << a.text;
        return out;
    }

    QList<Asked> asked;
    QList<Button> buttonAnswers;
    QList<std::optional<QString>> inputAnswers;

private:
    vb::Dialogs* m_previous;
};

} // namespace vbt
