#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>

#include "await.h"
#include "core/platform/preferences_store.h"
#include "database/app_database.h"
#include "features/data_management/data/backup_service.h"
#include "features/data_management/data/staged_restore.h"
#include "features/sessions/data/session_local_data_source.h"
#include "features/sessions/data/session_repository_impl.h"
#include "features/settings/data/shared_prefs_settings_repository.h"
#include "features/time_tracking/application/tracking_controller.h"
#include "features/time_tracking/data/session_checkpoint_store.h"
#include "manual_time.h"
#include "tracking_fakes.h"

namespace zorbel {
namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::waitUntil;

// A wall time in March 2026 in the process time zone, so a test that relies on a given zone has to
// set it before the first call.
DateTime local(int day, int hour, int minute = 0, int second = 0) {
    return DateTime::fromLocal(LocalDate{2026, 3, day}, hour, minute, second);
}

// One run's preferences file and database in a temporary folder, in virtual time, and the
// controller over them.
struct RealStores {
    // Local days are Paris ones, before the start instant is made.
    bool inParis = [] {
        setenv("TZ", "Europe/Paris", 1);
        tzset();
        return true;
    }();
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(QStringLiteral("preferences.ini"))};
    SharedPrefsSettingsRepository settings{preferences};
    SharedPrefsSessionCheckpointStore checkpoints{preferences};
    testing::ManualClock clock;
    testing::ManualScheduler scheduler{clock};
    QString path = dir.filePath(QStringLiteral("zorbel.sqlite"));
    AppDatabase database;
    SessionRepositoryImpl sessions{std::make_unique<SessionLocalDataSource>(database), clock};
    testing::ScriptedIdleDetector idle;

    // Starts at `hour` on March `day`.
    RealStores(int day, int hour, int busyTimeoutMs = AppDatabase::busyTimeoutMs)
        : clock(local(day, hour)), database(path, busyTimeoutMs) {}
    // A program start: the controller built and its recovery run.
    std::unique_ptr<TrackingController> start() {
        auto controller = std::make_unique<TrackingController>(
            SaveWorkSession(sessions), GetTodayActiveDuration(sessions, clock), idle, settings, checkpoints,
            IsSessionStored(sessions), clock, scheduler);
        controller->onInit();
        testing::drainEvents();
        return controller;
    }
    std::vector<WorkSession> storedOn(int day) {
        return await(sessions.sessionsBetween(local(day, 0), local(day + 1, 0)));
    }
    QStringList sessionKeysOnDisk() const {
        return QSettings(preferences.filePath(), QSettings::IniFormat).allKeys().filter(QStringLiteral("session_"));
    }
};

// The controller over the real preferences file (settings and checkpoint) and the real SQLite
// session store, in virtual time.
TEST(TrackingControllerOnRealStores, RecoversThenTracksAcrossMidnightAndStops) {
    setenv("TZ", "Europe/Paris", 1);
    tzset();
    QTemporaryDir dir;
    PreferencesStore preferences(dir.filePath(QStringLiteral("preferences.ini")));
    SharedPrefsSettingsRepository settings(preferences);
    // The tracked run below lasts 70.25 s, which stays under this threshold.
    ASSERT_TRUE(settings.setIdleThreshold(120s));
    SharedPrefsSessionCheckpointStore checkpoints(preferences);
    testing::ManualClock clock(local(10, 23, 59));
    testing::ManualScheduler scheduler(clock);
    AppDatabase database(dir.filePath(QStringLiteral("zorbel.sqlite")));
    SessionRepositoryImpl sessions(std::make_unique<SessionLocalDataSource>(database), clock);
    testing::ScriptedIdleDetector idle;

    // Left behind by a run that died at 22:30.
    checkpoints.saveNow(SessionCheckpoint{local(10, 22), local(10, 22, 30), 25min, 5min, 3, 4});

    // The checkpoint has to be in the preferences before onInit(), which starts the recovery that
    // picks it up.
    TrackingController controller(SaveWorkSession(sessions), GetTodayActiveDuration(sessions, clock), idle, settings,
                                  checkpoints, IsSessionStored(sessions), clock, scheduler);
    controller.onInit();
    // Only the 25 active minutes count towards the total; the 5 idle ones are stored with the
    // session but left out here.
    ASSERT_TRUE(waitUntil([&] { return controller.todayActive() == 25min; })) << "recovered before the first total";
    EXPECT_FALSE(checkpoints.readNow());

    await(controller.playTarget(3, std::nullopt));
    scheduler.advance(59s);
    EXPECT_EQ(controller.activeElapsed(), 59s);
    scheduler.advance(1s);  // midnight: the old segment goes to the database
    // Two results of midnight are awaited together: the total starts again at zero for the new
    // day, and the checkpoint now describes a segment that begins at 0:00.
    ASSERT_TRUE(
        waitUntil([&] { return controller.todayActive() == 0s && checkpoints.readNow()->startedAt == local(11, 0); }));
    for (int i = 0; i < 10; ++i) {
        scheduler.advance(1s);
        testing::drainEvents();
    }
    EXPECT_EQ(controller.activeElapsed(), 10s);
    // Moves the clock directly and not through the scheduler, so the stop itself has to take in
    // the last quarter of a second: 10 s + 250 ms = 10250 ms.
    clock.advance(250ms);
    await(controller.stop());
    EXPECT_EQ(controller.todayActive(), 10250ms);
    // The filter matches the text anywhere in a key, so a single checkpoint value left behind by
    // the stop would fail this.
    EXPECT_TRUE(QSettings(preferences.filePath(), QSettings::IniFormat)
                    .allKeys()
                    .filter(QStringLiteral("session_ckpt_"))
                    .isEmpty());

    // The range covers both days. Results come in order of their start: the recovered session, the
    // minute before midnight, then the rest after it.
    const std::vector<WorkSession> stored = await(sessions.sessionsBetween(local(10, 0), local(12, 0)));
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].startedAt, local(10, 22));
    EXPECT_EQ(stored[0].endedAt, local(10, 22, 30));
    EXPECT_EQ(stored[0].activeDuration, 25min);
    EXPECT_EQ(stored[0].idleDuration, 5min);
    EXPECT_EQ(stored[0].taskId, 4);
    EXPECT_EQ(stored[1].startedAt, local(10, 23, 59));
    // The segment ends at the same instant at which the next one starts, so midnight neither loses
    // time nor counts it twice.
    EXPECT_EQ(stored[1].endedAt, local(11, 0));
    EXPECT_EQ(stored[1].activeDuration, 60s);
    EXPECT_EQ(stored[1].projectId, 3);
    EXPECT_EQ(stored[1].taskId, std::nullopt);
    EXPECT_EQ(stored[2].startedAt, local(11, 0));
    EXPECT_EQ(stored[2].activeDuration, 10250ms);
}

// A clock running an hour ahead is set back while a session runs (an NTP step after booting a
// second system): the quit's checkpoint starts later than now at the next start, and is still
// the session that was tracked, stored whole.
TEST(TrackingControllerOnRealStores, ASessionStartedBeforeTheClockWasSetBackIsRecoveredAfterAQuit) {
    RealStores run(10, 10);
    auto controller = run.start();
    await(controller->playTarget(2, std::nullopt));
    run.scheduler.advance(20min);
    run.clock.set(run.clock.now() - 1h);
    run.scheduler.advance(10min + 5s);
    controller.reset();  // quit

    ASSERT_EQ(run.clock.now(), local(10, 9, 30, 5));
    controller = run.start();
    ASSERT_TRUE(waitUntil([&] { return controller->todayActive() == 30min + 5s; }));
    const std::vector<WorkSession> stored = run.storedOn(10);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].startedAt, local(10, 10));
    EXPECT_EQ(stored[0].endedAt, local(10, 10, 30, 5)) << "as long as it counted";
    EXPECT_EQ(stored[0].activeDuration, 30min + 5s);
    EXPECT_EQ(stored[0].projectId, 2);
    EXPECT_EQ(controller->recoveryProblem(), QString());
    EXPECT_TRUE(run.sessionKeysOnDisk().isEmpty()) << "nothing set aside or left waiting";
    controller->onClose();
}

// Another program holds the database's write lock when Stop is pressed: tracking stops at once,
// the session waits in the preferences file, and it is stored once the lock goes, whether that
// comes within the save's wait for the lock or after it.
TEST(TrackingControllerOnRealStores, StopWhileAnotherProgramHoldsTheDatabaseStopsAtOnce) {
    RealStores run(10, 9, 1500);
    auto controller = run.start();
    ASSERT_TRUE(run.storedOn(10).empty()) << "the database is created before the other program opens it";
    SQLite::Database other(run.path.toStdString(), SQLite::OPEN_READWRITE);

    struct Case {
        const char* name;
        std::chrono::milliseconds heldFor;
        bool retried;
    };
    for (const Case& c : {Case{"the lock goes within the save's wait", 300ms, false},
                          Case{"the lock outlasts the save's wait", 2500ms, true}}) {
        SCOPED_TRACE(c.name);
        const std::size_t before = run.storedOn(10).size();
        await(controller->toggle());
        run.scheduler.advance(20s);
        other.exec("BEGIN IMMEDIATE");
        QElapsedTimer held;
        held.start();
        await(controller->stop());
        EXPECT_EQ(controller->status(), TrackingStatus::stopped) << "at once";
        EXPECT_LT(held.elapsed(), 300) << "the stop did not wait for the lock";
        EXPECT_EQ(controller->activeElapsed(), 0s);
        EXPECT_EQ(await(run.checkpoints.unsaved()).size(), 1u);
        EXPECT_FALSE(run.checkpoints.readNow());
        run.scheduler.advance(1s);
        EXPECT_TRUE(controller->stoppedWaiting());
        EXPECT_EQ(controller->todayTotal(), std::chrono::seconds(20 * (before + 1))) << "counted while it waits";

        waitUntil([&] { return held.elapsed() >= c.heldFor.count(); });
        other.exec("ROLLBACK");
        if (c.retried) {
            EXPECT_TRUE(waitUntil([&] { return run.scheduler.activeTimers() == 2; }))
                << "the failed save waits for a try";
            EXPECT_EQ(run.storedOn(10).size(), before);
            run.scheduler.advance(TrackingController::kStoreRetryPause);
        }
        EXPECT_TRUE(waitUntil([&] { return !controller->stoppedWaiting(); }));
        EXPECT_EQ(run.storedOn(10).size(), before + 1);
        EXPECT_TRUE(await(run.checkpoints.unsaved()).empty());
        EXPECT_TRUE(waitUntil([&] { return controller->todayActive() == std::chrono::seconds(20 * (before + 1)); }));
    }
    controller->onClose();
}

// The file stops reading as a database while the program runs (damaged, or something else
// written over it): the tracker names the file instead of showing a total of nothing, and the
// message goes once the file reads again.
TEST(TrackingControllerOnRealStores, ADatabaseThatNoLongerReadsIsNamedNotShownAsEmpty) {
    QTemporaryDir dir;
    PreferencesStore preferences(dir.filePath(QStringLiteral("preferences.ini")));
    SharedPrefsSettingsRepository settings(preferences);
    SharedPrefsSessionCheckpointStore checkpoints(preferences);
    testing::ManualClock clock(local(10, 9));
    testing::ManualScheduler scheduler(clock);
    const QString path = dir.filePath(QStringLiteral("zorbel.sqlite"));
    AppDatabase database(path);
    SessionRepositoryImpl sessions(std::make_unique<SessionLocalDataSource>(database), clock);
    testing::ScriptedIdleDetector idle;
    TrackingController controller(SaveWorkSession(sessions), GetTodayActiveDuration(sessions, clock), idle, settings,
                                  checkpoints, IsSessionStored(sessions), clock, scheduler);
    controller.onInit();
    await(controller.playTarget(1, std::nullopt));
    scheduler.advance(30s);
    await(controller.stop());
    // Stored, and today's total read back after it, before the file is changed under it.
    ASSERT_TRUE(waitUntil([&] { return await(checkpoints.unsaved()).empty(); }));
    ASSERT_EQ(await(sessions.sessionsBetween(local(10, 0), local(11, 0))).size(), 1u);
    testing::drainEvents();
    EXPECT_EQ(controller.todayActive(), 30s);
    EXPECT_EQ(controller.unreadableDatabase(), QString());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    const auto overwrite = [&](const QByteArray& bytes) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
    };
    overwrite(QByteArray(good.size(), '\x5a'));
    controller.reloadToday();
    EXPECT_TRUE(waitUntil([&] { return controller.unreadableDatabase() == path; }));

    overwrite(good);
    controller.reloadToday();
    EXPECT_TRUE(waitUntil([&] { return controller.unreadableDatabase().isEmpty(); }));
    EXPECT_EQ(controller.todayActive(), 30s);
}

// A restore staged while tracking: the old database takes no more writes, so a stop keeps the
// session in the preferences file; a restart (the controller and its database torn down as at
// quit, the staged file swapped in) stores it, and the session still running, into the restored
// database.
TEST(TrackingControllerOnRealStores, StopAfterARestoreIsStagedKeepsTheSessionForTheRestoredDatabase) {
    setenv("TZ", "Europe/Paris", 1);
    tzset();
    QTemporaryDir dir;
    const QString live = dir.filePath(QStringLiteral("zorbel.sqlite"));
    const QString backup = dir.filePath(QStringLiteral("backup.sqlite"));
    PreferencesStore preferences(dir.filePath(QStringLiteral("preferences.ini")));
    SharedPrefsSettingsRepository settings(preferences);
    SharedPrefsSessionCheckpointStore checkpoints(preferences);
    testing::ManualClock clock(local(10, 9));
    testing::ManualScheduler scheduler(clock);
    testing::ScriptedIdleDetector idle;
    {
        AppDatabase database(backup);
        SessionRepositoryImpl sessions(std::make_unique<SessionLocalDataSource>(database), clock);
        await(sessions.saveSession(
            WorkSession{std::nullopt, local(10, 7), local(10, 8), 1h, 0s, std::nullopt, std::nullopt}));
    }
    auto database = std::make_unique<AppDatabase>(live);
    auto sessions = std::make_unique<SessionRepositoryImpl>(std::make_unique<SessionLocalDataSource>(*database), clock);
    auto controller = std::make_unique<TrackingController>(SaveWorkSession(*sessions),
                                                           GetTodayActiveDuration(*sessions, clock), idle, settings,
                                                           checkpoints, IsSessionStored(*sessions), clock, scheduler);
    controller->onInit();
    testing::drainEvents();
    await(controller->playTarget(3, std::nullopt));
    scheduler.advance(30s);
    await(BackupService(*database).restoreFrom(backup));

    await(controller->stop());
    EXPECT_EQ(controller->status(), TrackingStatus::stopped);
    EXPECT_FALSE(controller->saveFailed());
    EXPECT_TRUE(waitUntil([&] { return controller->keptUntilRestart(); }));
    EXPECT_EQ(controller->todayActive(), 30s) << "today's total still counts it";
    const std::vector<SessionCheckpoint> kept = await(checkpoints.unsaved());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].startedAt, local(10, 9));
    EXPECT_EQ(kept[0].activeDuration, 30s);
    EXPECT_EQ(kept[0].projectId, 3);
    EXPECT_TRUE(await(sessions->sessionsBetween(local(10, 0), local(11, 0))).empty()) << "the old file is untouched";

    // Tracking goes on until the restart.
    await(controller->toggle());
    scheduler.advance(20s);
    controller.reset();
    sessions.reset();
    database.reset();
    applyStagedRestore(live);

    AppDatabase restored(live);
    SessionRepositoryImpl restoredSessions(std::make_unique<SessionLocalDataSource>(restored), clock);
    TrackingController next(SaveWorkSession(restoredSessions), GetTodayActiveDuration(restoredSessions, clock), idle,
                            settings, checkpoints, IsSessionStored(restoredSessions), clock, scheduler);
    next.onInit();
    ASSERT_TRUE(waitUntil([&] { return next.todayActive() == 1h + 50s; }));
    const std::vector<WorkSession> stored = await(restoredSessions.sessionsBetween(local(10, 0), local(11, 0)));
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].activeDuration, 1h);
    EXPECT_EQ(stored[1].startedAt, local(10, 9));
    EXPECT_EQ(stored[1].activeDuration, 30s);
    EXPECT_EQ(stored[2].startedAt, local(10, 9, 0, 30));
    EXPECT_EQ(stored[2].activeDuration, 20s);
    EXPECT_TRUE(await(checkpoints.unsaved()).empty());
    EXPECT_FALSE(checkpoints.readNow());
    next.onClose();
}

}  // namespace
}  // namespace zorbel
