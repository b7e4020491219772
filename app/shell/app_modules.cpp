#include "shell/app_modules.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "core/platform/file_dialog_service.h"
#include "core/platform/unfinished_writes.h"
#include "core/utils/assets.h"
#include "core/utils/async.h"
#include "database/device_identity.h"
#include "features/break_reminder/presentation/break_reminder_controller.h"
#include "features/projects/application/project_board_controller.h"
#include "features/sessions/domain/session_store_events.h"
#include "features/time_tracking/application/tracking_controller.h"

namespace zorbel {
namespace {

std::unique_ptr<UnfinishedWrites> withoutLeftovers(PreferencesStore& preferences) {
    auto writes = std::make_unique<UnfinishedWrites>(preferences);
    writes->removeLeftovers();
    return writes;
}

}  // namespace

AppModules::AppModules(const Given& given)
    : settingsStore(given.settings),
      autostart(given.autostart),
      preferences(given.preferences),
      languages(given.languages),
      database(given.databasePath, syncDeviceId(given.preferences)),
      unfinishedWrites(withoutLeftovers(given.preferences)),
      idle(given.messenger),
      notifications(assetFilePath(given.assetsPath, kAppIconAsset)),
      sessions(database, clock),
      tracking(preferences, sessions.repository, idle, settingsStore, notifications, clock, scheduler),
      reminders(given.assetsPath, settingsStore, tracking.controller, notifications, scheduler),
      projects(database, sessions.repository, tracking.controller, clock, scheduler, preferences),
      statistics(database, sessions.repository, sessions.events, clock, scheduler),
      goals(settingsStore, statistics.stats, tracking.controller, notifications, preferences, clock),
      data(database, sessions.repository, projects.projects, clock, std::make_unique<QtFileDialogService>(),
           given.restart, unfinishedWrites.get()),
      settings(settingsStore, autostart, {&idle, &languages, &reminders.controller},
               [&controller = tracking.controller] {
                   startDetached(controller.toggle(), "toggling tracking from the shortcut");
               }),
      sync(database, preferences, clock) {
    TrackingController& tracker = tracking.controller;
    // An orderly end (quit, logout, a termination signal) keeps everything tracked up to its
    // instant; the controller also does so when it is torn down with its window.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &tracker, &TrackingController::checkpointNow);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &tracker, &TrackingController::checkpointNow);
    // A session corrected, added or removed by hand changes today's total, and today's totals
    // per project on the board. (The statistics screen follows it while it is open.)
    QObject::connect(&sessions.events, &SessionStoreEvents::sessionsChanged, &tracker,
                     &TrackingController::reloadToday);
    ProjectBoardController* board = &projects.board;
    QObject::connect(&sessions.events, &SessionStoreEvents::sessionsChanged, board,
                     [board] { startDetached(board->refreshToday(), "reloading the board's totals"); });
    // Another computer's changes reload what a change by hand does, and the board's projects and
    // tasks, which may have been renamed, added or removed there.
    SyncEngine* syncEngine = &sync.engine;
    QObject::connect(syncEngine, &SyncEngine::remoteChangesApplied, &sessions.events,
                     &SessionStoreEvents::sessionsChanged);
    QObject::connect(syncEngine, &SyncEngine::remoteChangesApplied, board,
                     [board] { startDetached(board->load(), "reloading the board after a sync"); });
    // The running session, for this computer's status file in the sync folder.
    const auto followRunning = [syncEngine, &tracker, board, &clock = clock] {
        if (!tracker.isRunning() || !tracker.currentProjectId()) {
            syncEngine->setRunningSession(std::nullopt);
            return;
        }
        LocalRunningSession running;
        for (const Project& project : board->projects())
            if (project.id == tracker.currentProjectId()) running.projectName = project.name;
        if (const std::optional<qint64> taskId = tracker.currentTaskId()) {
            for (const Task& task : board->tasksOf(*tracker.currentProjectId()))
                if (task.id == taskId) running.taskName = task.name;
        }
        const std::int64_t now = clock.now().millisSinceEpochFloor();
        running.activeMs = truncatedMillis(tracker.activeElapsed());
        running.runningSince = now - running.activeMs - truncatedMillis(tracker.idleElapsed());
        syncEngine->setRunningSession(running);
    };
    QObject::connect(&tracker, &TrackingController::statusChanged, syncEngine, followRunning);
    QObject::connect(&tracker, &TrackingController::currentTargetChanged, syncEngine, followRunning);
}

AppModules::~AppModules() = default;

}  // namespace zorbel
