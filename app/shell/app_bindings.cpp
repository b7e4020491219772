#include "shell/app_bindings.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QStandardPaths>

#include "core/di/service_registry.h"
#include "core/l10n/app_localizations.h"
#include "core/platform/autostart_service.h"
#include "core/platform/file_dialog_service.h"
#include "core/platform/local_notification.h"
#include "core/platform/method_channel_idle_detector.h"
#include "core/platform/pending_restart.h"
#include "core/platform/preferences_store.h"
#include "core/platform/unfinished_writes.h"
#include "core/platform/update_checker.h"
#include "core/utils/assets.h"
#include "core/utils/async.h"
#include "core/utils/format_hms.h"
#include "database/app_database.h"
#include "engine/binary_messenger.h"
#include "features/break_reminder/break_reminder_bindings.h"
#include "features/break_reminder/presentation/break_reminder_controller.h"
#include "features/break_reminder/presentation/reminder_notifier.h"
#include "features/data_management/data_management_bindings.h"
#include "features/goals/application/weekly_report_controller.h"
#include "features/goals/goals_bindings.h"
#include "features/goals/presentation/goal_notifier.h"
#include "features/projects/application/project_board_controller.h"
#include "features/projects/projects_bindings.h"
#include "features/sessions/domain/session_store_events.h"
#include "features/sessions/sessions_bindings.h"
#include "features/settings/domain/settings_repository.h"
#include "features/settings/settings_bindings.h"
#include "features/statistics/statistics_bindings.h"
#include "features/time_tracking/application/tracking_controller.h"
#include "features/time_tracking/presentation/time_away_notifier.h"
#include "features/time_tracking/time_tracking_bindings.h"
#include "shell/tracker_page.h"

namespace zorbel {

AppBindings::AppBindings(SettingsRepository& settings, AutostartService& autostart, PreferencesStore& preferences,
                         engine::BinaryMessenger& messenger, QString assetsPath, QString databasePath,
                         std::function<void()> restart)
    : _settings(settings),
      _autostart(autostart),
      _preferences(preferences),
      _messenger(messenger),
      _assetsPath(std::move(assetsPath)),
      _databasePath(std::move(databasePath)),
      _restart(std::move(restart)) {}

QString AppBindings::defaultDatabasePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("zorbel.sqlite"));
}

void AppBindings::dependencies(ServiceRegistry& registry) {
    // Nothing here touches the disk: the database opens on its worker at the first statement.
    auto& database = registry.put(std::make_unique<AppDatabase>(_databasePath));
    registry.putExisting<Clock>(_clock);
    registry.putExisting<Scheduler>(_scheduler);
    // Before anything of this run writes: what a killed export or backup left beside its file.
    registry.put(std::make_unique<UnfinishedWrites>(_preferences)).removeLeftovers();
    registerSessions(registry, database, _clock);
    registry.putExisting<SettingsRepository>(_settings);
    registry.put<IdleDetector>(std::make_unique<MethodChannelIdleDetector>(_messenger));
    registry.put(std::make_unique<LocalNotification>(assetFilePath(_assetsPath, kAppIconAsset)));
    registry.put(std::make_unique<UpdateChecker>());
    registry.putExisting<AutostartService>(_autostart);
    registerTimeTracking(registry, _preferences, _clock, _scheduler);
    // Building the break reminders builds the tracking controller too, before the first screen,
    // so a session left by a crash is recovered before today's total is first shown.
    registerBreakReminders(registry, _assetsPath, _scheduler);
    auto& tracking = registry.find<TrackingController>();
    registry.put(std::make_unique<GoalNotifier>(tracking.goalNotice(), registry.find<LocalNotification>()));
    registry.put(std::make_unique<TimeAwayNotifier>(tracking, registry.find<LocalNotification>()));
    // An orderly end (quit, logout, a termination signal) keeps everything tracked up to its
    // instant; the controller also does so when it is torn down with its window.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &tracking, &TrackingController::checkpointNow);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &tracking, &TrackingController::checkpointNow);
    // A session corrected, added or removed by hand changes today's total.
    QObject::connect(&registry.find<SessionStoreEvents>(), &SessionStoreEvents::sessionsChanged, &tracking,
                     &TrackingController::reloadToday);
    registerProjects(registry, database, _clock);
    registerStatistics(registry, _clock);
    registerGoals(registry, _preferences, _clock);
    registerDataManagement(registry, _clock, std::make_unique<QtFileDialogService>(), _restart);
    registerSettings(registry,
                     [&tracking] { startDetached(tracking.toggle(), "toggling tracking from the shortcut"); });
}

QWidget* AppBindings::homeScreen(ServiceRegistry& registry, const AppLocalizations& localizations) {
    // Handed over on every build, so the reminders, the goal notice and the summary speak the
    // language in force.
    const AppLocalizations& l10n = localizations;
    registry.find<ReminderNotifier>().setLocalizations(l10n);
    registry.find<GoalNotifier>().setLocalizations(l10n);
    // Catalogues live as long as the program, so the formatter may outlive this screen.
    startDetached(registry.find<WeeklyReportController>().maybeSend(l10n.weeklyReportTitle(),
                                                                    [&l10n](Duration total, std::int64_t sessions) {
                                                                        return l10n.weeklyReportBody(formatHms(total),
                                                                                                     sessions);
                                                                    }),
                  "weekly summary");
    auto* page = new TrackerPage(localizations, registry.find<TrackingController>(),
                                 registry.find<ProjectBoardController>(), registry.find<UpdateChecker>(),
                                 &registry.find<BreakReminderController>(), &registry.find<PendingRestart>());
    // Hidden in the tray, the window's bar goes unseen: the offer of time away comes as a
    // notification instead.
    registry.find<TimeAwayNotifier>().setLocalizations(
        l10n, [page = QPointer<QWidget>(page)] { return page && page->window()->isVisible(); });
    return page;
}

}  // namespace zorbel
