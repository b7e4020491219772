#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

#include <QCoro/QCoroTask>
#include <QString>

#include "core/utils/date_time.h"
#include "core/utils/scheduler.h"

namespace zorbel {

// How long a failed load waits before its one retry: enough for another program's short hold on
// the database (a backup tool, a sync client finishing its write) to end.
inline constexpr Duration kLoadRetryDelay = std::chrono::seconds(2);

// Suspends the awaiting coroutine for `delay` of the scheduler's time. It resumes from the event
// loop, never from inside the timer's own callback.
class SchedulerDelay {
public:
    SchedulerDelay(Scheduler& scheduler, Duration delay) : _scheduler(scheduler), _delay(delay) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> caller);
    void await_resume() noexcept { _timer.reset(); }

private:
    Scheduler& _scheduler;
    Duration _delay;
    std::unique_ptr<TimerHandle> _timer;
};

// What went wrong, as the exception says it, for the second line of an error state.
QString failureReason(const std::exception_ptr& error);
// Whether another program held the database for the whole of the wait (DatabaseBusyError).
bool isBusyFailure(const std::exception_ptr& error);
// Reports a failed attempt that is about to be retried.
void reportRetry(const char* what, const std::exception_ptr& error);

// Runs `attempt` (a callable answering a task) and answers its result. When that fails, waits
// kLoadRetryDelay and runs it once more, so a transient lock recovers by itself; the second
// failure propagates. If `stillWanted` no longer holds after the wait (its owner has gone, or a
// later load has superseded this one), the first failure propagates without a retry.
// `onRetry`, when given, hears of the first failure as the wait begins.
template <typename Attempt>
auto retryOnce(Scheduler& scheduler, const char* what, std::function<bool()> stillWanted, Attempt attempt,
               std::function<void(const std::exception_ptr&)> onRetry = {}) -> std::invoke_result_t<Attempt&> {
    std::exception_ptr first;
    try {
        auto job = attempt();
        co_return co_await job;
    } catch (...) {
        first = std::current_exception();
    }
    reportRetry(what, first);
    if (onRetry) onRetry(first);
    SchedulerDelay delay(scheduler, kLoadRetryDelay);
    co_await delay;
    if (!stillWanted()) std::rethrow_exception(first);
    auto again = attempt();
    co_return co_await again;
}

}  // namespace zorbel
