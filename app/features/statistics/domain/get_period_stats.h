/*
 * Hands requests for one period's figures, and for the other computers, straight to the statistics
 * repository, which must outlive this object because only a reference to it is kept.
 */
#pragma once

#include "features/statistics/domain/stats_repository.h"

namespace zorbel {

class GetPeriodStats {
public:
    explicit GetPeriodStats(StatsRepository& repository) : _repository(repository) {}
    QCoro::Task<PeriodStats> call(StatsPeriod period, DateTime anchor,
                                  std::optional<std::int64_t> projectId = std::nullopt, ComputerFilter computer = {}) {
        return _repository.statsFor(period, anchor, projectId, std::move(computer));
    }
    QCoro::Task<std::map<QString, QString>> otherComputers() { return _repository.otherComputers(); }

private:
    StatsRepository& _repository;
};

}  // namespace zorbel
