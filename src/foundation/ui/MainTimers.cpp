/*
 * Keeps the main window's stop and restart callbacks in globals; calls do nothing before
 * registration, and registering again replaces both.
 */
#include "foundation/ui/MainTimers.h"

namespace vb {

namespace {
std::function<void()> g_stop;
std::function<void()> g_restart;
} // namespace

void MainTimers::registerControl(std::function<void()> stop, std::function<void()> restart)
{
    g_stop = std::move(stop);
    g_restart = std::move(restart);
}

void MainTimers::stop()
{
    if (g_stop) g_stop();
}

void MainTimers::restart()
{
    if (g_restart) g_restart();
}

} // namespace vb
