#pragma once

#include <functional>
#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace vbt {

// Acts on the next modal window that opens, as a person would, so a test can go through code
// that shows a window and waits for it. `T` is the window class expected; the action runs once.
template <typename T> void whenModal(std::function<void(T*)> action, int timeoutMs = 30000)
{
    const QPointer<QWidget> before = QApplication::activeModalWidget();
    const QDeadlineTimer deadline(timeoutMs);
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        auto* now = qobject_cast<T*>(QApplication::activeModalWidget());
        if (now && now != before && now->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(now);
        } else if (deadline.hasExpired()) {
            // Nothing came: leave it to the caller's checks.
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace vbt
