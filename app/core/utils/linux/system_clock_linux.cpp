#include <ctime>

#include "core/utils/clock.h"

namespace zorbel {
namespace {

Duration readClock(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::duration_cast<Duration>(std::chrono::nanoseconds(t.tv_nsec));
}

}  // namespace

Duration SystemClock::monotonic() const { return readClock(CLOCK_MONOTONIC); }

// CLOCK_MONOTONIC plus the time spent suspended, from the same origin.
Duration SystemClock::boottime() const { return readClock(CLOCK_BOOTTIME); }

}  // namespace zorbel
