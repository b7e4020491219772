/*
 * Hands the registry a recipe for the weekly report controller. The settings, statistics and
 * notification lookups run inside the factory, not at registration, so those services need not be
 * registered before this call.
 */
#include "features/goals/goals_bindings.h"

#include <memory>

#include "core/di/service_registry.h"
#include "core/platform/local_notification.h"
#include "features/goals/application/weekly_report_controller.h"
#include "features/settings/domain/settings_repository.h"
#include "features/statistics/domain/stats_repository.h"

namespace zorbel {

void registerGoals(ServiceRegistry& registry, PreferencesStore& preferences, const Clock& clock) {
    // Captured by reference: the registry, preferences and clock must still exist whenever the
    // factory runs.
    registry.putFactory<WeeklyReportController>([&registry, &preferences, &clock] {
        return std::make_unique<WeeklyReportController>(registry.find<SettingsRepository>(),
                                                        registry.find<StatsRepository>(),
                                                        registry.find<LocalNotification>(), preferences, clock);
    });
}

}  // namespace zorbel
