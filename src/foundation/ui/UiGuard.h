#pragma once

#include <functional>
#include <QString>

namespace vb {

// Runs a window action; a database error it raises is shown in the generic error box and the
// action is abandoned, as the interface layer does for every error a screen does not handle.
// Returns false when the action failed.
bool guarded(const std::function<void()>& action);

} // namespace vb
