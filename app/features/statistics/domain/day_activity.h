#pragma once

#include "core/utils/date_time.h"

namespace zorbel {

// Active time of the sessions that started on one calendar day; `date` is its local midnight.
struct DayActivity {
    DateTime date;
    Duration active{0};

    bool operator==(const DayActivity&) const = default;
};

}  // namespace zorbel
