#include "core/utils/hybrid_clock.h"

#include <algorithm>
#include <utility>

namespace zorbel {

HybridClock::HybridClock(WallMs wallMs) : _wallMs(std::move(wallMs)) {}

std::int64_t HybridClock::next() {
    // A wall clock before the epoch (a machine without a battery) stamps as the epoch.
    const std::int64_t now = pack(std::max<std::int64_t>(_wallMs(), 0), 0);
    // Behind the last stamp (the clock set back, or more than 65,536 changes in one
    // millisecond): one above it, which carries a full counter into the millisecond part.
    _last = std::max(now, _last + 1);
    return _last;
}

void HybridClock::observe(std::int64_t stamp) { _last = std::max(_last, stamp); }

}  // namespace zorbel
