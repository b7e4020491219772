/*
 * Wires the statistics into the service registry: two repositories made at once, and a factory
 * that builds the controller when asked. The controller reads through use cases over those
 * repositories and reloads when the session store reports a change.
 */
#include "features/statistics/statistics_bindings.h"

#include "core/di/service_registry.h"
#include "core/utils/async.h"
#include "core/utils/scheduler.h"
#include "database/app_database.h"
#include "features/sessions/domain/session_repository.h"
#include "features/sessions/domain/session_store_events.h"
#include "features/statistics/data/breakdown_repository_impl.h"
#include "features/statistics/data/stats_repository_impl.h"
#include "features/statistics/presentation/stats_controller.h"

namespace zorbel {

// The session repository and the database are looked up during this call, so both must be
// registered before it.
void registerStatistics(ServiceRegistry& registry, const Clock& clock) {
    registry.put<StatsRepository>(std::make_unique<StatsRepositoryImpl>(registry.find<SessionRepository>()));
    registry.put<BreakdownRepository>(std::make_unique<BreakdownRepositoryImpl>(registry.find<AppDatabase>()));
    // The factory runs later and keeps the registry and the clock by reference, so both must
    // outlive it. The scheduler is looked up only then.
    registry.putFactory<StatsController>([&registry, &clock] {
        auto& stats = registry.find<StatsRepository>();
        auto controller = std::make_unique<StatsController>(
            GetPeriodStats(stats), GetPeriodBreakdown(registry.find<BreakdownRepository>()), GetDailyActivity(stats),
            clock, registry.find<Scheduler>(),
            [&database = registry.find<AppDatabase>()] { return database.waitingForLock(); });
        // A session corrected, added or removed in the history changes the figures shown beneath it.
        if (registry.isRegistered<SessionStoreEvents>()) {
            StatsController* target = controller.get();
            // The controller is also the connection's context, so the link ends when it is
            // destroyed and the raw pointer is not used after that.
            QObject::connect(&registry.find<SessionStoreEvents>(), &SessionStoreEvents::sessionsChanged, target,
                             [target] { startDetached(target->load(), "reloading the statistics"); });
        }
        return controller;
    });
}

}  // namespace zorbel
