#include <windows.h>

#include <realtimeapiset.h>

#include "core/utils/clock.h"

namespace zorbel {
namespace {

// Interrupt time counts in units of 100 ns since boot.
Duration fromInterruptTime(ULONGLONG ticks) { return Duration(static_cast<std::int64_t>(ticks / 10)); }

}  // namespace

// Leaves out the time spent in sleep and hibernation.
Duration SystemClock::monotonic() const {
    ULONGLONG ticks = 0;
    QueryUnbiasedInterruptTime(&ticks);
    return fromInterruptTime(ticks);
}

// Includes it, from the same origin (Windows 10 and later).
Duration SystemClock::boottime() const {
    ULONGLONG ticks = 0;
    QueryInterruptTime(&ticks);
    return fromInterruptTime(ticks);
}

}  // namespace zorbel
