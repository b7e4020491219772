#pragma once

#include <cstdint>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/utils/date_time.h"
#include "features/statistics/domain/period_breakdown.h"

namespace zorbel {

// Splits the active time of a span by project and task. Reads only; failures of the store reach
// the caller through the task.
class BreakdownRepository {
public:
    virtual ~BreakdownRepository() = default;
    // Sessions started in [from, to); with projectId only that project's.
    virtual QCoro::Task<PeriodBreakdown> breakdown(DateTime from, DateTime to,
                                                   std::optional<std::int64_t> projectId) = 0;
};

}  // namespace zorbel
