/*
 * Builds the application's objects by hand: one call fills the service registry with stores,
 * services and controllers, and another builds the home screen from what it finds there. The same
 * database, clock and registry are threaded through the objects as references or arguments, so the
 * pieces share one source of data. Order matters wherever a line resolves something at once: the
 * tracking controller is built midway, so what its factory looks up has to be registered above
 * that point.
 */
#include "app_bindings.h"

#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>

#include "core/di/service_registry.h"
#include "core/platform/autostart_service.h"
#include "core/platform/method_channel_idle_detector.h"
#include "core/platform/preferences_store.h"
#include "core/platform/update_checker.h"
#include "core/utils/assets.h"
#include "database/app_database.h"
#include "engine/binary_messenger.h"
#include "features/break_reminder/data/local_notification.h"
#include "features/break_reminder/data/sound_player.h"
#include "features/break_reminder/domain/reminder_status.h"
#include "features/projects/data/project_local_data_source.h"
#include "features/projects/data/project_repository_impl.h"
#include "features/projects/data/task_local_data_source.h"
#include "features/projects/data/task_repository_impl.h"
#include "features/projects/presentation/project_board_controller.h"
#include "features/projects/projects_bindings.h"
#include "features/settings/domain/settings_repository.h"
#include "features/statistics/statistics_bindings.h"
#include "features/time_tracking/data/session_checkpoint_store.h"
#include "features/time_tracking/data/session_local_data_source.h"
#include "features/time_tracking/data/session_repository_impl.h"
#include "features/time_tracking/presentation/tracker_page.h"
#include "features/time_tracking/presentation/tracking_controller.h"

namespace zorbel {

// The four services are kept by reference and stay owned by the caller, so they must outlive this
// object; the two paths are moved in.
AppBindings::AppBindings(SettingsRepository& settings, AutostartService& autostart, PreferencesStore& preferences,
                         engine::BinaryMessenger& messenger, QString assetsPath, QString databasePath)
    : _settings(settings),
      _autostart(autostart),
      _preferences(preferences),
      _messenger(messenger),
      _assetsPath(std::move(assetsPath)),
      _databasePath(std::move(databasePath)) {}

// AppDataLocation depends on the application and organisation names, so those must be set before
// this is called. The path is only composed here; no directory is created.
QString AppBindings::defaultDatabasePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("zorbel.sqlite"));
}

// Can run once per registry: add throws std::logic_error for a type that is already present.
void AppBindings::dependencies(ServiceRegistry& registry) {
    // Nothing here touches the disk: the database opens on its worker at the first statement.
    auto& database = registry.put(std::make_unique<AppDatabase>(_databasePath));
    // The explicit template argument makes the interface the lookup key. Without it the entry
    // would be filed under the implementation type and find<SessionRepository>() would throw.
    registry.put<SessionRepository>(
        std::make_unique<SessionRepositoryImpl>(std::make_unique<SessionLocalDataSource>(database), _clock));
    registry.put<SessionCheckpointStore>(std::make_unique<SharedPrefsSessionCheckpointStore>(_preferences));
    // Stored as a bare pointer: the registry neither destroys this object nor runs its init hook.
    registry.putExisting<SettingsRepository>(_settings);
    registry.put<IdleDetector>(std::make_unique<MethodChannelIdleDetector>(_messenger));
    registry.put(std::make_unique<LocalNotification>(assetFilePath(_assetsPath, kAppIconAsset)));
    registry.put(std::make_unique<UpdateChecker>());
    registry.putExisting<AutostartService>(_autostart);
    // The lambda keeps this and the registry by reference and does its lookups when it runs, not
    // when it is registered.
    registry.lazyPut<TrackingController>([this, &registry] {
        auto& sessions = registry.find<SessionRepository>();
        return std::make_unique<TrackingController>(
            SaveWorkSession(sessions), GetTodayActiveDuration(sessions, _clock), registry.find<IdleDetector>(),
            registry.find<SettingsRepository>(), registry.find<LocalNotification>(),
            registry.find<SessionCheckpointStore>(), IsSessionStored(sessions), _clock, _scheduler);
    });
    registry.put(std::make_unique<SoundPlayer>(_assetsPath));
    // Built here, before the first screen, so a session left by a crash is recovered before
    // today's total is first shown.
    auto& tracking = registry.find<TrackingController>();
    // An orderly end (quit, logout, a termination signal) keeps everything tracked up to its
    // instant; the controller also does so when it is torn down with its window.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &tracking, &TrackingController::checkpointNow);
    // Passing the controller as receiver lets Qt drop both connections when it is destroyed. One
    // logout can raise both signals, so checkpointNow may run twice.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &tracking, &TrackingController::checkpointNow);
    registry.put<ProjectRepository>(
        std::make_unique<ProjectRepositoryImpl>(std::make_unique<ProjectLocalDataSource>(database), _clock));
    registry.put<TaskRepository>(
        std::make_unique<TaskRepositoryImpl>(std::make_unique<TaskLocalDataSource>(database), _clock));
    registerProjectBoard(registry, _clock);
    registerStatistics(registry, _clock);
}

// Each call returns a new page with no parent passed to it, so the caller has to take it over. The
// controllers come from the registry and are not rebuilt with the page.
QWidget* AppBindings::homeScreen(ServiceRegistry& registry, const AppLocalizations& localizations) {
    // The break reminders' state, once their controller is registered under it.
    ReminderStatus* reminders = registry.isRegistered<ReminderStatus>() ? &registry.find<ReminderStatus>() : nullptr;
    return new TrackerPage(localizations, registry.find<TrackingController>(), registry.find<ProjectBoardController>(),
                           registry.find<UpdateChecker>(), reminders);
}

}  // namespace zorbel
