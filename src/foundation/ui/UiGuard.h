#pragma once

#include <functional>
#include <QString>

class QWidget;

namespace vb {

// Runs a window action; a database error it raises abandons the action and is told in the
// program's own words, by its cause (server away, busy, duplicate, anything else), with the
// server's text sent to the system log. A value the server refused for a column names the field
// of `form` (the open modal window when none is given) that is written there. While a box is open,
// the same message is not stacked on it again.
// Returns false when the action failed.
bool guarded(const std::function<void()>& action, const QWidget* form = nullptr);

// While one lives, a server out of reach met by guarded() is told to `away` instead of shown in a
// box: the main window's refresh runs every five seconds, and a box each time would bury the
// screen for as long as the network is down.
class QuietWhileServerAway {
public:
    explicit QuietWhileServerAway(std::function<void()> away);
    ~QuietWhileServerAway();
    QuietWhileServerAway(const QuietWhileServerAway&) = delete;
    QuietWhileServerAway& operator=(const QuietWhileServerAway&) = delete;

private:
    friend bool guarded(const std::function<void()>& action, const QWidget* form);
    std::function<void()> m_away;
    QuietWhileServerAway* m_outer;
};

} // namespace vb
