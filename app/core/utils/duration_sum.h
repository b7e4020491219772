#pragma once

#include "core/utils/date_time.h"

namespace zorbel {

// a + b held at the longest duration instead of wrapping, for totals of stored durations that
// are not negative.
constexpr Duration addSaturating(Duration a, Duration b) {
    Duration::rep sum = 0;
    return __builtin_add_overflow(a.count(), b.count(), &sum) ? Duration::max() : Duration(sum);
}

}  // namespace zorbel
