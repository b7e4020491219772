/*
 * Reads the system's wall clock and truncates it to whole microseconds since the Unix epoch.
 */
#include "core/utils/clock.h"

#include <chrono>

namespace zorbel {

DateTime SystemClock::now() const {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return DateTime::fromMicrosSinceEpoch(std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

}  // namespace zorbel
