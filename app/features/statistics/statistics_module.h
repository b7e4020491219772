#pragma once

#include <memory>

#include "features/statistics/data/breakdown_repository_impl.h"
#include "features/statistics/data/stats_repository_impl.h"

namespace zorbel {

class AppDatabase;
class Clock;
class Scheduler;
class SessionStoreEvents;
class StatsController;

// The statistics: their stores, and the controller of the statistics screen, made for that
// screen.
class StatisticsModule {
public:
    StatisticsModule(AppDatabase& database, SessionRepository& sessions, SessionStoreEvents& sessionEvents,
                     const Clock& clock, Scheduler& scheduler);

    // Follows the sessions corrected, added or removed by hand while its screen is open.
    std::unique_ptr<StatsController> makeController();

    StatsRepositoryImpl stats;
    BreakdownRepositoryImpl breakdown;

private:
    AppDatabase& _database;
    SessionStoreEvents& _sessionEvents;
    const Clock& _clock;
    Scheduler& _scheduler;
};

}  // namespace zorbel
