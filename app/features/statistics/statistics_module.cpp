/*
 * Owns the two statistics repositories and makes controllers that read from them, each linked to
 * the session events so that it reloads when sessions change.
 */
#include "features/statistics/statistics_module.h"

#include "core/utils/async.h"
#include "database/app_database.h"
#include "features/sessions/domain/session_store_events.h"
#include "features/statistics/presentation/stats_controller.h"

namespace zorbel {

// The public repositories are declared before the references, so they are initialized first and
// take the constructor's parameters, not the members.
StatisticsModule::StatisticsModule(AppDatabase& database, SessionRepository& sessions,
                                   SessionStoreEvents& sessionEvents, const Clock& clock, Scheduler& scheduler)
    : stats(sessions),
      breakdown(database),
      _database(database),
      _sessionEvents(sessionEvents),
      _clock(clock),
      _scheduler(scheduler) {}

std::unique_ptr<StatsController> StatisticsModule::makeController() {
    auto controller = std::make_unique<StatsController>(GetPeriodStats(stats), GetPeriodBreakdown(breakdown),
                                                        GetDailyActivity(stats), _clock, _scheduler,
                                                        [&database = _database] { return database.waitingForLock(); });
    // A session corrected, added or removed in the history changes the figures shown beneath it.
    StatsController* target = controller.get();
    // The pointer stays valid after the return, which moves only the owning pointer. As the
    // connection's context, the controller ends the link when its screen drops it.
    QObject::connect(&_sessionEvents, &SessionStoreEvents::sessionsChanged, target,
                     [target] { startDetached(target->load(), "reloading the statistics"); });
    return controller;
}

}  // namespace zorbel
