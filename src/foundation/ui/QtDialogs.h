#pragma once

#include "foundation/core/Dialogs.h"

namespace vb {

// The message and input boxes a person sees.
class QtDialogs final : public Dialogs {
public:
    Button message(const QString& text, const QString& title, Icon icon, int buttons) override;
    std::optional<QString> input(const QString& title, const QString& prompt,
                                 const QString& initial) override;
    std::optional<QString> secret(const QString& title, const QString& prompt) override;
};

} // namespace vb
