#pragma once

#include "core/utils/date_time.h"

namespace zorbel {

// The three clocks read at one moment.
struct ClockReading {
    // Where the moment sits on the calendar; jumps when the clock is set or corrected.
    DateTime wall;
    // Time since boot that the machine spent running: never jumps, stands still while the
    // machine is suspended.
    Duration monotonic{0};
    // The same, suspensions included: what runs ahead of `monotonic` was spent suspended.
    Duration boottime{0};
};

// Every read of the current time goes through a Clock, so tests can move time by hand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
    virtual Duration monotonic() const = 0;
    virtual Duration boottime() const = 0;
    ClockReading read() const { return {now(), monotonic(), boottime()}; }
};

// The system's clocks: the wall clock is portable, the other two come from the file of the
// running system (linux/, windows/).
class SystemClock final : public Clock {
public:
    DateTime now() const override;
    Duration monotonic() const override;
    Duration boottime() const override;
};

}  // namespace zorbel
