#pragma once

#include <functional>
#include <memory>

#include "core/utils/date_time.h"

namespace zorbel {

// A running timer; destroying the handle cancels it.
class TimerHandle {
public:
    virtual ~TimerHandle() = default;
};

// Every timer of the application is started through a Scheduler, so tests can run
// minutes of reminders or a tick past midnight in milliseconds of real time.
class Scheduler {
public:
    virtual ~Scheduler() = default;
    virtual std::unique_ptr<TimerHandle> periodic(Duration interval, std::function<void()> callback) = 0;
    virtual std::unique_ptr<TimerHandle> oneShot(Duration delay, std::function<void()> callback) = 0;
};

// Qt timers on the current thread's event loop.
class QtScheduler final : public Scheduler {
public:
    std::unique_ptr<TimerHandle> periodic(Duration interval, std::function<void()> callback) override;
    std::unique_ptr<TimerHandle> oneShot(Duration delay, std::function<void()> callback) override;
};

}  // namespace zorbel
