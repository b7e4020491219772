#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/utils/date_time.h"
#include "features/statistics/domain/day_activity.h"
#include "features/statistics/domain/period_stats.h"
#include "features/statistics/domain/stats_period.h"

namespace zorbel {

// Aggregates stored sessions, by their start alone, into the statistics' figures. Reads only;
// failures of the store reach the caller through the task.
class StatsRepository {
public:
    virtual ~StatsRepository() = default;
    // The period of the given kind that contains anchor; without projectId every session counts,
    // those without a project too.
    virtual QCoro::Task<PeriodStats> statsFor(StatsPeriod period, DateTime anchor,
                                              std::optional<std::int64_t> projectId = std::nullopt) = 0;
    // One entry per calendar day from local midnight of from's date up to to, oldest first.
    virtual QCoro::Task<std::vector<DayActivity>> dailyActivity(DateTime from, DateTime to,
                                                                std::optional<std::int64_t> projectId) = 0;
};

}  // namespace zorbel
