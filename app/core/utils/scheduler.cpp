/*
 * Runs callbacks on QTimers, each held inside the handle given to the caller, so destroying the
 * handle stops the timer. A timer fires only while its thread runs an event loop.
 */
#include "core/utils/scheduler.h"

#include <QTimer>

namespace zorbel {
namespace {

class QtTimerHandle final : public TimerHandle {
public:
    QtTimerHandle(Duration interval, bool singleShot, std::function<void()> callback) {
        _timer.setTimerType(Qt::PreciseTimer);
        _timer.setSingleShot(singleShot);
        // Drops fractions of a millisecond: 1500 microseconds become 1 ms, and less than 1000
        // become 0, which fires on the next pass of the event loop.
        _timer.setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(interval));
        QObject::connect(&_timer, &QTimer::timeout, &_timer, std::move(callback));
        _timer.start();
    }

private:
    QTimer _timer;
};

}  // namespace

std::unique_ptr<TimerHandle> QtScheduler::periodic(Duration interval, std::function<void()> callback) {
    return std::make_unique<QtTimerHandle>(interval, false, std::move(callback));
}

std::unique_ptr<TimerHandle> QtScheduler::oneShot(Duration delay, std::function<void()> callback) {
    return std::make_unique<QtTimerHandle>(delay, true, std::move(callback));
}

}  // namespace zorbel
