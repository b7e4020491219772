#pragma once

#include "core/utils/date_time.h"

namespace zorbel {

// One bar of a period: an hour of a day, or a day of a week or month.
struct TimeBucket {
    DateTime start;
    Duration active{0};

    bool operator==(const TimeBucket&) const = default;
};

}  // namespace zorbel
