#pragma once

#include <functional>

namespace vb {

// The main window's refresh timers, stopped while a modal window is open so a tick never runs
// behind it. The main window registers how; windows that need the pause hold a MainTimersPause.
class MainTimers {
public:
    static void registerControl(std::function<void()> stop, std::function<void()> restart);
    static void stop();
    static void restart();
};

// Stops the timers for its lifetime; the restart also happens when the window ends by an error.
class MainTimersPause {
public:
    MainTimersPause() { MainTimers::stop(); }
    ~MainTimersPause() { MainTimers::restart(); }
    MainTimersPause(const MainTimersPause&) = delete;
    MainTimersPause& operator=(const MainTimersPause&) = delete;
};

} // namespace vb
