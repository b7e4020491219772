#pragma once

#include "features/goals/application/weekly_report_controller.h"
#include "features/goals/presentation/goal_notifier.h"

namespace zorbel {

class TrackingController;

// The goals: the notice of a daily goal reached, and the weekly summary, offered as the home
// screen first shows.
struct GoalsModule {
    GoalsModule(SettingsRepository& settings, StatsRepository& stats, TrackingController& tracking,
                Notifier& notifications, PreferencesStore& preferences, const Clock& clock);

    GoalNotifier goalNotifier;
    WeeklyReportController weeklyReport;
};

}  // namespace zorbel
