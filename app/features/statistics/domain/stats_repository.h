#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/utils/date_time.h"
#include "features/sessions/domain/session_repository.h"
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
    // With a computer filter, only the sessions of that computer count.
    virtual QCoro::Task<PeriodStats> statsFor(StatsPeriod period, DateTime anchor,
                                              std::optional<std::int64_t> projectId = std::nullopt,
                                              ComputerFilter computer = {}) = 0;
    // One entry per calendar day from local midnight of from's date up to to, oldest first.
    virtual QCoro::Task<std::vector<DayActivity>> dailyActivity(DateTime from, DateTime to,
                                                                std::optional<std::int64_t> projectId,
                                                                ComputerFilter computer = {}) = 0;
    // The other computers whose sessions may be counted (SessionRepository::otherComputers).
    virtual QCoro::Task<std::map<QString, QString>> otherComputers() { co_return {}; }
};

}  // namespace zorbel
