#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "core/platform/local_notification.h"
#include "core/platform/method_channel_idle_detector.h"
#include "core/platform/update_checker.h"
#include "core/utils/clock.h"
#include "core/utils/scheduler.h"
#include "database/app_database.h"
#include "features/break_reminder/break_reminder_module.h"
#include "features/data_management/data_management_module.h"
#include "features/goals/goals_module.h"
#include "features/projects/projects_module.h"
#include "features/sessions/sessions_module.h"
#include "features/settings/settings_module.h"
#include "features/statistics/statistics_module.h"
#include "features/sync/sync_module.h"
#include "features/time_tracking/time_tracking_module.h"

namespace zorbel {

namespace engine {
class BinaryMessenger;
}  // namespace engine
class AutostartService;
class LanguageSwitcher;
class PreferencesStore;
class SettingsRepository;
class UnfinishedWrites;

// Everything under the screens, one instance of each, built once before the first screen.
// Each member is built from those declared above it, so the declarations are the start-up
// order and the compiler holds to it; they are torn down in the reverse order. What a single
// screen uses beyond these (its controllers) the routes make for that screen.
class AppModules {
public:
    // What the entry point built before the root view, and what the root view holds.
    struct Given {
        SettingsRepository& settings;
        AutostartService& autostart;
        PreferencesStore& preferences;
        engine::BinaryMessenger& messenger;
        LanguageSwitcher& languages;
        QString assetsPath;
        QString databasePath;
        // Ends the program in order and starts it again (see PendingRestart).
        std::function<void()> restart;
    };

    explicit AppModules(const Given& given);
    ~AppModules();
    AppModules(const AppModules&) = delete;
    AppModules& operator=(const AppModules&) = delete;

    SettingsRepository& settingsStore;
    AutostartService& autostart;
    PreferencesStore& preferences;
    LanguageSwitcher& languages;
    SystemClock clock;
    QtScheduler scheduler;
    // Nothing here touches the disk: the database opens on its worker at the first statement.
    AppDatabase database;
    // Cleared as it is built, before anything of this run writes: what a killed export or
    // backup left beside its file.
    std::unique_ptr<UnfinishedWrites> unfinishedWrites;
    MethodChannelIdleDetector idle;
    LocalNotification notifications;
    UpdateChecker updates;
    SessionsModule sessions;
    // Built before any screen, so a session left by a crash is recovered before today's total
    // is first shown.
    TimeTrackingModule tracking;
    BreakReminderModule reminders;
    ProjectsModule projects;
    StatisticsModule statistics;
    GoalsModule goals;
    DataManagementModule data;
    SettingsModule settings;
    // After the stores, whose outbox it writes to the folder and whose tables it brings up to
    // date with the other computers'.
    SyncModule sync;
};

}  // namespace zorbel
