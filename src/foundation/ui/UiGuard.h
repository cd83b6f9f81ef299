#pragma once

#include <functional>
#include <QString>

class QWidget;

namespace vb {

// Runs a window action; a database error it raises is shown in the generic error box and the
// action is abandoned, as the interface layer does for every error a screen does not handle.
// A value the server refused for a column gets the program's own message instead, naming the
// field of `form` (the open modal window when none is given) that is written there.
// Returns false when the action failed.
bool guarded(const std::function<void()>& action, const QWidget* form = nullptr);

} // namespace vb
