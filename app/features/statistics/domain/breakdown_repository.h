#pragma once

#include <QCoro/QCoroTask>

#include "core/utils/date_time.h"
#include "features/statistics/domain/period_breakdown.h"
#include "features/statistics/domain/period_stats.h"

namespace zorbel {

// Names the active time of a span already split by ids (PeriodStats::activeByTarget): projects
// and tasks by name, the ones that no longer exist folded into "no project" and "no task". Reads
// only; failures of the store reach the caller through the task.
class BreakdownRepository {
public:
    virtual ~BreakdownRepository() = default;
    virtual QCoro::Task<PeriodBreakdown> breakdown(DateTime from, DateTime to, ActiveByTarget active) = 0;
};

}  // namespace zorbel
