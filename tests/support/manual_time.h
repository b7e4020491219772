#pragma once

#include <functional>
#include <map>
#include <memory>

#include "core/utils/clock.h"
#include "core/utils/scheduler.h"

namespace zorbel::testing {

class ManualClock final : public Clock {
public:
    explicit ManualClock(DateTime start) : _now(start) {}
    DateTime now() const override { return _now; }
    void set(DateTime t) { _now = t; }
    void advance(Duration d) { _now = _now + d; }

private:
    DateTime _now;
};

// Virtual-time scheduler: advance() moves the clock step by step and fires the timers that
// fall due, in due order (ties in start order), exactly as a real event loop would.
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(ManualClock& clock) : _clock(clock) {}

    std::unique_ptr<TimerHandle> periodic(Duration interval, std::function<void()> callback) override;
    std::unique_ptr<TimerHandle> oneShot(Duration delay, std::function<void()> callback) override;

    // Moves the clock forward by d, firing every timer due on the way. Callbacks may start or
    // cancel timers. Does not run the Qt event loop; callers drain it when they need to.
    void advance(Duration d);
    int activeTimers() const { return static_cast<int>(_timers.size()); }

private:
    struct Entry {
        DateTime due;
        Duration interval;  // zero for one-shot
        std::function<void()> callback;
    };
    class Handle;

    ManualClock& _clock;
    std::map<long, Entry> _timers;  // keyed by creation sequence
    long _nextId = 0;
};

}  // namespace zorbel::testing
