/*
 * Forwards a request for one period's figures to the repository, by default for all projects; the
 * repository must outlive this object.
 */
#pragma once

#include "features/statistics/domain/stats_repository.h"

namespace zorbel {

class GetPeriodStats {
public:
    explicit GetPeriodStats(StatsRepository& repository) : _repository(repository) {}
    QCoro::Task<PeriodStats> call(StatsPeriod period, DateTime anchor,
                                  std::optional<std::int64_t> projectId = std::nullopt) {
        return _repository.statsFor(period, anchor, projectId);
    }

private:
    StatsRepository& _repository;
};

}  // namespace zorbel
