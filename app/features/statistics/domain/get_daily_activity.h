/*
 * Passes a request for daily activity on to the statistics repository unchanged; it keeps only a
 * reference, so the repository must outlive this object.
 */
#pragma once

#include "features/statistics/domain/stats_repository.h"

namespace zorbel {

class GetDailyActivity {
public:
    explicit GetDailyActivity(StatsRepository& repository) : _repository(repository) {}
    QCoro::Task<std::vector<DayActivity>> call(DateTime from, DateTime to, std::optional<std::int64_t> projectId,
                                               ComputerFilter computer = {}) {
        return _repository.dailyActivity(from, to, projectId, std::move(computer));
    }

private:
    StatsRepository& _repository;
};

}  // namespace zorbel
