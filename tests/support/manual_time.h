#pragma once

#include <functional>
#include <map>
#include <memory>

#include "core/utils/clock.h"
#include "core/utils/scheduler.h"

namespace zorbel::testing {

// The wall, monotonic and boot-time clocks, moved by hand together or apart.
class ManualClock final : public Clock {
public:
    explicit ManualClock(DateTime start) : _now(start) {}
    DateTime now() const override { return _now; }
    Duration monotonic() const override { return _monotonic; }
    Duration boottime() const override { return _boottime; }
    // Time passes: all three clocks move.
    void advance(Duration d) {
        _now = _now + d;
        _monotonic += d;
        _boottime += d;
    }
    // The wall clock alone is set (a correction, or the test's starting date); time does not pass.
    void set(DateTime t) { _now = t; }
    // The machine sleeps for `d` without anyone being told: the wall and boot-time clocks move
    // on, the monotonic one and the timers stand still.
    void suspend(Duration d) {
        _now = _now + d;
        _boottime += d;
    }

private:
    DateTime _now;
    Duration _monotonic{std::chrono::hours(1)};
    Duration _boottime{std::chrono::hours(1)};
};

// Virtual-time scheduler: advance() moves the clock step by step and fires the timers that
// fall due, in due order (ties in start order), exactly as a real event loop would. Timers run
// on the monotonic clock, as Qt's do: setting the wall clock neither fires nor delays them.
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
        Duration due;  // on the monotonic clock
        Duration interval;  // zero for one-shot
        std::function<void()> callback;
    };
    class Handle;

    ManualClock& _clock;
    std::map<long, Entry> _timers;  // keyed by creation sequence
    long _nextId = 0;
};

}  // namespace zorbel::testing
