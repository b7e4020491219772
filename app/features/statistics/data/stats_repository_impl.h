#pragma once

#include <utility>
#include <vector>

#include "features/sessions/domain/session_repository.h"
#include "features/statistics/domain/stats_repository.h"

namespace zorbel {

// Computes every figure afresh from one listing of the session store; keeps nothing between
// calls.
class StatsRepositoryImpl final : public StatsRepository {
public:
    explicit StatsRepositoryImpl(SessionRepository& sessions) : _sessions(sessions) {}

    QCoro::Task<PeriodStats> statsFor(StatsPeriod period, DateTime anchor,
                                      std::optional<std::int64_t> projectId = std::nullopt,
                                      ComputerFilter computer = {}) override;
    QCoro::Task<std::vector<DayActivity>> dailyActivity(DateTime from, DateTime to,
                                                        std::optional<std::int64_t> projectId,
                                                        ComputerFilter computer = {}) override;
    QCoro::Task<std::map<QString, QString>> otherComputers() override { return _sessions.otherComputers(); }

    // The local midnights that begin the period containing anchor and the next one.
    static std::pair<DateTime, DateTime> _range(StatsPeriod period, DateTime anchor);
    // Where each bucket of the period containing anchor begins, in order.
    static std::vector<DateTime> _bucketStarts(StatsPeriod period, DateTime anchor);
    // The bucket a session started at `start` is credited to: its hour, weekday (Monday 0) or
    // day of the month (the 1st is 0).
    static int _bucketIndex(StatsPeriod period, DateTime start);

private:
    SessionRepository& _sessions;
};

}  // namespace zorbel
