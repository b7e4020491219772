/*
 * Wires the two goal features to one shared notifier: the goal notifier listens to the tracking
 * controller's notice, while the weekly report waits to be called.
 */
#include "features/goals/goals_module.h"

#include "features/time_tracking/application/tracking_controller.h"

namespace zorbel {

GoalsModule::GoalsModule(SettingsRepository& settings, StatsRepository& stats, TrackingController& tracking,
                         Notifier& notifications, PreferencesStore& preferences, const Clock& clock)
    : goalNotifier(tracking.goalNotice(), notifications),
      weeklyReport(settings, stats, notifications, preferences, clock) {}

}  // namespace zorbel
