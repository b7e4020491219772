#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/utils/date_time.h"
#include "features/statistics/domain/stats_period.h"
#include "features/statistics/domain/time_bucket.h"

namespace zorbel {

// Active time by project and task ids; the sessions without a project are keyed without a task.
using ActiveByTarget = std::map<std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>>, Duration>;

// The figures of one period. Spans are half-open: `start` and `end` are the local midnights that
// begin this period and the next one. Every figure is active time.
struct PeriodStats {
    StatsPeriod period = StatsPeriod::day;
    DateTime start;
    DateTime end;
    std::vector<TimeBucket> buckets;  // every bucket of the period, empty ones included
    Duration totalActive{0};
    int sessionCount = 0;
    std::optional<TimeBucket> busiest;  // none when no bucket holds any active time
    // Stored rows of the period that could not be read: they are in none of the figures.
    int unreadable = 0;
    // The total split by what the sessions were tracked on, from the same rows, so that the
    // split always adds up to the total.
    ActiveByTarget activeByTarget;

    // Sessions without active time still make a period non-empty.
    bool isEmpty() const { return totalActive == Duration::zero() && sessionCount == 0; }
    bool operator==(const PeriodStats&) const = default;
};

}  // namespace zorbel
