/*
 * Drives a TrackingController through hours of virtual time and checks which sessions it stores,
 * what it shows and what it leaves on disk. A test sets the clock and the fakes first, then calls
 * build(), which starts a controller on them, and then alternates between moving time, sending
 * power events and making requests. run() and runQuickly() fire the timers, while clock.advance(),
 * clock.set() and clock.suspend() move clocks without running the event loop. The fakes and the
 * settings file outlive each controller, so resetting it and calling build() again acts as a quit
 * and a restart. Latches on saves and idle queries hold an answer back to create overlaps, and
 * failSaves turns a store into one that refuses.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include <QSettings>
#include <QTemporaryDir>

#include "await.h"
#include "core/l10n/app_localizations.h"
#include "core/platform/preferences_store.h"
#include "features/goals/presentation/goal_notifier.h"
#include "features/time_tracking/application/tracking_controller.h"
#include "features/time_tracking/data/session_checkpoint_store.h"
#include "manual_time.h"
#include "tracking_fakes.h"

namespace zorbel {
namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::drainEvents;

// Reads the fields as local time, so the result depends on the process time zone. Call it from
// test bodies, after SetUpTestSuite() has set Paris; a value computed during static initialisation
// would use the machine's own zone.
DateTime local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return DateTime::fromLocal(LocalDate{year, month, day}, hour, minute, second);
}

// Member order matters here. The controller and the notifier are declared after the clock, the
// scheduler, the stores and the fakes they refer to, and members are destroyed in reverse order,
// so both are gone before anything they use.
class TrackingControllerTest : public ::testing::Test {
protected:
    // Comes first because the preferences path is built from it, and because the directory is
    // deleted by the last destructor to run, after the stores that write into it. Each test gets
    // its own directory, so no keys leak from one test to the next.
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath(QStringLiteral("preferences.ini"))};
    SharedPrefsSessionCheckpointStore checkpoints{preferences};
    // The repository stays when a controller is reset, just as a database stays when a program
    // quits. Tests read its vector directly, and tests that loop over cases clear it so that
    // indexes and counts start over.
    testing::MemorySessionRepository sessions;
    testing::ScriptedIdleDetector idle;
    testing::FakeSettings settings;
    testing::RecordingNotification notifications;
    // Given as an epoch instant, it does not depend on the time zone being set when the fixture is
    // constructed.
    testing::ManualClock clock{DateTime::fromMillisSinceEpoch(1'773'129'600'000)};  // 2026-03-10 09:00 in Paris
    // Shares the fixture's clock: advancing the scheduler moves the clock as well as firing the
    // timers that fall due on the way.
    testing::ManualScheduler scheduler{clock};
    // Used in place of the settings-backed store where a test has to make checkpoint writes fail
    // or count them, and for very long runs.
    testing::MemoryCheckpointStore memoryCheckpoints;
    // What the controller is built with; a test may swap it before build().
    SessionCheckpointStore* checkpointStore = &checkpoints;
    // Tests reset this by hand to play a quit. What the destructor does is part of the tested
    // behaviour, since an open session is checkpointed there.
    std::unique_ptr<TrackingController> controller;
    std::unique_ptr<GoalNotifier> goalNotifier;
    std::vector<TrackingStatus> statuses;

    // Local days, midnights and daylight-saving nights are Paris ones.
    static void SetUpTestSuite() {
        // The last argument replaces a TZ that is already set, and tzset() makes the C library
        // take up the new value. This runs once, before the first test of the suite.
        setenv("TZ", "Europe/Paris", 1);
        tzset();
    }

    // A fatal failure in SetUp() keeps the test body from running, so no test goes on with a
    // settings path in a directory that does not exist.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Starts a controller on whatever the fakes and the settings file hold at this moment, so the
    // clock, stored sessions, leftover keys and failure flags have to be in place first. When it
    // returns, the recovery and today's total have had their turn on the event loop, unless a
    // closed latch holds them.
    void build() {
        // If a controller still exists, the new one is constructed first and the old one destroyed
        // by the assignment. Tests that need the quit to come before the restart call
        // controller.reset() themselves.
        controller = std::make_unique<TrackingController>(
            SaveWorkSession(sessions), GetTodayActiveDuration(sessions, clock), idle, settings, *checkpointStore,
            IsSessionStored(sessions), clock, scheduler);
        // Connected before onInit(), so a status change during start-up would be recorded as well.
        QObject::connect(controller.get(), &TrackingController::statusChanged,
                         [this](TrackingStatus s) { statuses.push_back(s); });
        controller->onInit();
        drainEvents();
    }

    // The goal notice worded and shown as the home screen has it, in English.
    void wordGoalNotices() {
        // Takes the goal notice of the current controller, so it has to come after build(), and
        // again after every further build() whose notices a test wants to see.
        goalNotifier = std::make_unique<GoalNotifier>(controller->goalNotice(), notifications);
        goalNotifier->setLocalizations(lookupAppLocalizations(QStringLiteral("en")));
    }

    // Virtual seconds, one tick at a time, with the event loop drained after each.
    void run(int seconds) {
        // Draining after each second lets a tick's idle query, save and checkpoint finish before
        // the next tick fires. With a latch closed they stay pending instead, and the ticks pile
        // up as they would behind a slow answer.
        for (int i = 0; i < seconds; ++i) {
            scheduler.advance(1s);
            drainEvents();
        }
    }

    // Long stretches in one go: with immediate fakes every tick completes inside its timer.
    void runQuickly(int seconds) {
        // The event loop is drained once at the end, not between ticks. Use run() where work
        // queued by one tick has to be done before the next one.
        scheduler.advance(std::chrono::seconds(seconds));
        drainEvents();
    }

    // The user's last input; the scripted idle query answers the time since then.
    void lastInputAt(DateTime t) {
        // The lambda reads the clock at each query, so the answer grows as time passes: with t at
        // start + 600 s, a query at start + 900 s answers 300. Before t it answers a negative
        // number, which stands for a user who is still active.
        idle.idle = [this, t] { return std::chrono::duration<double>(clock.now() - t).count(); };
    }

    // Besides the midnight timer and the wake listener, which follow the calendar all the time.
    int tickTimers() const { return scheduler.activeTimers() - 1; }
    int powerListeners() const { return idle.stream.listenerCount() - 1; }

    // The filter keeps keys that contain the text anywhere. The slash belongs to it, as waiting
    // sessions are entries of a settings group, one key for each session.
    QStringList unsavedKeysOnDisk() const {
        QSettings file(preferences.filePath(), QSettings::IniFormat);
        return file.allKeys().filter(QStringLiteral("session_unsaved/"));
    }

    QStringList setAsideKeysOnDisk() const {
        QSettings file(preferences.filePath(), QSettings::IniFormat);
        return file.allKeys().filter(QStringLiteral("session_set_aside/"));
    }

    // Checkpoint keys share a prefix, not a group, so there is no slash here. There is a single
    // set of them, which the next session's checkpoint overwrites.
    QStringList checkpointKeysOnDisk() const {
        QSettings file(preferences.filePath(), QSettings::IniFormat);
        return file.allKeys().filter(QStringLiteral("session_ckpt_"));
    }
};

// The 300 ms are shorter than the one-second tick, so they can't come from counting ticks: the
// stop has to measure up to its own instant. The same holds for the end time, which must be the
// start plus 300 ms.
TEST_F(TrackingControllerTest, StartAndStopWithinOneSecondSavesTheFewMilliseconds) {
    build();
    const DateTime start = clock.now();
    await(controller->playTarget(1, std::nullopt));
    EXPECT_EQ(controller->status(), TrackingStatus::running);
    clock.advance(300ms);
    await(controller->stop());

    // The size checks are ASSERTs wherever an element is read next: with an EXPECT the test would
    // go on and index past the end of the vector.
    ASSERT_EQ(sessions.sessions.size(), 1u);
    const WorkSession& s = sessions.sessions[0];
    EXPECT_EQ(s.startedAt, start);
    EXPECT_EQ(s.endedAt, start + 300ms);
    EXPECT_EQ(s.activeDuration, 300ms);
    EXPECT_EQ(s.idleDuration, 0ms);
    EXPECT_EQ(s.projectId, 1);
    EXPECT_EQ(s.taskId, std::nullopt);
    EXPECT_EQ(controller->status(), TrackingStatus::stopped);
    EXPECT_EQ(controller->todayActive(), 300ms);
    EXPECT_EQ(controller->currentProjectId(), 1) << "the target is kept after a stop";
    EXPECT_TRUE(checkpointKeysOnDisk().isEmpty());
    EXPECT_EQ(tickTimers(), 0);
    EXPECT_EQ(powerListeners(), 0);

    // Same instant: a session is saved even with nothing in it.
    await(controller->toggle());
    await(controller->toggle());
    ASSERT_EQ(sessions.sessions.size(), 2u);
    EXPECT_EQ(sessions.sessions[1].activeDuration, 0ms);
    EXPECT_EQ(sessions.sessions[1].projectId, 1) << "toggle restarts the last played target";
}

// No target has been played in this run, so toggle has nothing to restart and the session is
// stored with neither project nor task.
TEST_F(TrackingControllerTest, ToggleRightAfterStartTracksWithoutTarget) {
    build();
    await(controller->toggle());
    run(3);
    await(controller->toggle());
    ASSERT_EQ(sessions.sessions.size(), 1u);
    EXPECT_EQ(sessions.sessions[0].projectId, std::nullopt);
    EXPECT_EQ(sessions.sessions[0].taskId, std::nullopt);
    EXPECT_EQ(sessions.sessions[0].activeDuration, 3s);
}

// The pause comes when the time since the last input reaches the threshold, 300 s here. The
// seconds up to then were counted as active while they passed, so the controller has to take them
// back out of active and put them into idle.
TEST_F(TrackingControllerTest, WalkingAwayPausesAndMovesTheThresholdToIdle) {
    build();
    const DateTime start = clock.now();
    lastInputAt(start + 600s);  // works ten minutes, then leaves
    await(controller->playTarget(1, 2));
    // At 899 s the last input is 299 s old, one short of the threshold, and all 899 s still show
    // as active. The next tick finds 300 s, so 300 of the 900 s move and 600 s stay active.
    run(899);
    EXPECT_EQ(controller->status(), TrackingStatus::running);
    EXPECT_EQ(controller->activeElapsed(), 899s);
    run(1);
    EXPECT_EQ(controller->status(), TrackingStatus::paused);
    EXPECT_EQ(controller->activeElapsed(), 600s);
    EXPECT_EQ(controller->idleElapsed(), 300s);
    run(899);
    EXPECT_EQ(controller->status(), TrackingStatus::paused);
    lastInputAt(clock.now());  // back, 20 minutes after the last input
    // This tick finds the last input one second ago and resumes. The second it covers still goes
    // to idle, because the session was paused during it: 300 + 899 + 1 = 1200 s.
    run(1);
    EXPECT_EQ(controller->status(), TrackingStatus::running);
    EXPECT_EQ(controller->activeElapsed(), 600s);
    EXPECT_EQ(controller->idleElapsed(), 1200s);
    // Ticks that leave the status as it was must not emit, so 1800 ticks give three entries.
    EXPECT_EQ(statuses, (std::vector{TrackingStatus::running, TrackingStatus::paused, TrackingStatus::running}));
    EXPECT_EQ(controller->todayTotal(), 600s);

    await(controller->stop());
    ASSERT_EQ(sessions.sessions.size(), 1u);
    EXPECT_EQ(sessions.sessions[0].activeDuration, 600s);
    EXPECT_EQ(sessions.sessions[0].idleDuration, 1200s);
}

// A lock pauses without waiting for a tick or for the threshold. Since the idle query reports no
// stretch without input before the lock, the 60 s worked stay active and only time after the event
// counts as idle.
TEST_F(TrackingControllerTest, LockRightAfterWorkPausesAtOnceWithoutMovingTime) {
    build();
    await(controller->toggle());
    run(60);
    Q_EMIT idle.stream.powerEvent(PowerEvent::screenLocked);
    EXPECT_EQ(controller->status(), TrackingStatus::paused) << "the lock takes effect at its instant";
    run(1);
    EXPECT_EQ(controller->activeElapsed(), 60s);
    EXPECT_EQ(controller->idleElapsed(), 1s);
    run(10);
    EXPECT_EQ(controller->idleElapsed(), 11s);
    Q_EMIT idle.stream.powerEvent(PowerEvent::screenUnlocked);
    EXPECT_EQ(controller->status(), TrackingStatus::running);
    run(1);
    EXPECT_EQ(controller->idleElapsed(), 11s);
    EXPECT_EQ(controller->activeElapsed(), 61s);
}

// The screen saver blanks (and locks) after the desktop's own idle delay, here just before the
// idle threshold: the minutes without input before it are time away all the same.
TEST_F(TrackingControllerTest, LockBeforeTheThresholdStillCountsTheTimeWithoutInputAsIdle) {
    // The last input is at the start and the lock comes at 299 s, one second before the threshold
    // would have paused. The 299 s shown as active up to then must move to idle too: 299 + 601 =
    // 900 s idle and nothing active. Counting from the lock alone would store 299 s of work that
    // did not happen.
    build();
    lastInputAt(clock.now());
    await(controller->toggle());
    run(299);
    Q_EMIT idle.stream.powerEvent(PowerEvent::screenLocked);
    run(601);
    await(controller->stop());
    ASSERT_EQ(sessions.sessions.size(), 1u);
    EXPECT_EQ(sessions.sessions[0].activeDuration, 0s);
    EXPECT_EQ(sessions.sessions[0].idleDuration, 900s);
}

// Sleep and lock are two separate reasons to be paused, and each ends only with its own event.
// Tracking resumes when neither holds: 10 s active, 5 s idle at the lock screen, 2 s active after
// the unlock, then 3 s idle asleep, which gives 12 s active and 8 s idle.
TEST_F(TrackingControllerTest, WakingDoesNotUnlockAndUnlockingDoesNotWake) {
    build();
    await(controller->toggle());
    run(10);
    // The lock is reported twice here and the unlock twice below. Repeats must not add time or
    // leave the session paused afterwards.
    for (PowerEvent e :
         {PowerEvent::willSleep, PowerEvent::screenLocked, PowerEvent::screenLocked, PowerEvent::didWake})
        Q_EMIT idle.stream.powerEvent(e);
    run(5);
    EXPECT_EQ(controller->status(), TrackingStatus::paused) << "still at the lock screen after waking";
    EXPECT_EQ(controller->idleElapsed(), 5s);
    Q_EMIT idle.stream.powerEvent(PowerEvent::screenUnlocked);
    Q_EMIT idle.stream.powerEvent(PowerEvent::screenUnlocked);  // two sources report the same unlock
    run(2);
    EXPECT_EQ(controller->status(), TrackingStatus::running);
    EXPECT_EQ(controller->activeElapsed(), 12s);

    Q_EMIT idle.stream.powerEvent(PowerEvent::willSleep);
    Q_EMIT idle.stream.powerEvent(PowerEvent::screenUnlocked);  // a stray unlock does not wake
    run(3);
    EXPECT_EQ(controller->status(), TrackingStatus::paused);
    EXPECT_EQ(controller->idleElapsed(), 8s);
}

// The machine suspends a tenth of a second after the notice, before any tick can run; the wall
// clock jumps over the sleep while the timers stand still.
TEST_F(TrackingControllerTest, SleepRightAfterTheNoticeCountsAsIdle) {
    // No tick runs between the notice and the wake, so the sleep has to be read from the clocks
    // when the events arrive. Active time is 10 s, the 0.1 s up to the notice and the 1 s after
    // the wake, 11.1 s in all; the 30 s between the two events are idle.
    build();
    await(controller->toggle());
    run(10);
    clock.advance(100ms);
    Q_EMIT idle.stream.powerEvent(PowerEvent::willSleep);
    clock.suspend(30s);
    Q_EMIT idle.stream.powerEvent(PowerEvent::didWake);
    run(1);
    await(controller->stop());
    ASSERT_EQ(sessions.sessions.size(), 1u);
    EXPECT_EQ(sessions.sessions[0].idleDuration, 30s);
    EXPECT_EQ(sessions.sessions[0].activeDuration, 11100ms);
}

// Here the timers go on firing although sleep was announced. Those ticks add to idle and do not
// end the pause: 1 + 3600 = 3601 s idle, and active goes from 30 to 31 s with the first tick after
// the wake.
TEST_F(TrackingControllerTest, AnHourOfSleepCountsAsIdleAndTheSessionStaysOpen) {
    build();
    await(controller->toggle());
    run(30);
    Q_EMIT idle.stream.powerEvent(PowerEvent::willSleep);
    run(1);
    EXPECT_EQ(controller->status(), TrackingStatus::paused);
    run(3600);
    Q_EMIT idle.stream.powerEvent(PowerEvent::didWake);
    run(1);
    EXPECT_EQ(controller->status(), TrackingStatus::running);
    EXPECT_EQ(controller->activeElapsed(), 31s);
    EXPECT_EQ(controller->idleElapsed(), 3601s);
    EXPECT_EQ(tickTimers(), 1);
}

// The session's power listener comes with the start and goes with the stop, apart from the
// permanent one that powerListeners() subtracts. The second half stops the session while the
// screen is locked, so no unlock is heard; a lock state kept from it would leave the next session
// paused for good.
TEST_F(TrackingControllerTest, PowerEventsAreOnlyHeardWhileASessionIsOpen) {
    build();
    EXPECT_EQ(powerListeners(), 0);
    Q_EMIT idle.stream.powerEvent(PowerEvent::screenLocked);  // before any session: lost
    await(controller->toggle());
    EXPECT_EQ(powerListeners(), 1);
    run(1);
    EXPECT_EQ(controller->status(), TrackingStatus::running);
    Q_EMIT idle.stream.powerEvent(PowerEvent::screenLocked);
    await(controller->toggle());
    EXPECT_EQ(powerListeners(), 0);
    await(controller->toggle());  // a new session starts unsuspended
    run(1);
    EXPECT_EQ(controller->status(), TrackingStatus::running);
}

TEST_F(TrackingControllerTest, MidnightSplitsTheSession) {
    // An hour already stored for the same local day, so that today's total has something to lose
    // at midnight.
    sessions.sessions.push_back(WorkSession{1, local(2026, 3, 10, 9), local(2026, 3, 10, 10), 1h, 0s, 3, 4});
    // The clock is set before build(), so the controller takes its current day and today's total
    // from this date.
    clock.set(local(2026, 3, 10, 23, 59, 50));
    build();
    EXPECT_EQ(controller->todayActive(), 1h);
    await(controller->playTarget(3, 4));
    // Ten seconds fall before midnight and five after. The old segment must end exactly at
    // midnight with 10 s, and the new one carries on with the same target and shows 5 s.
    run(15);

    ASSERT_EQ(sessions.sessions.size(), 2u);
    const WorkSession& old = sessions.sessions[1];
    EXPECT_EQ(old.startedAt, local(2026, 3, 10, 23, 59, 50));
    EXPECT_EQ(old.endedAt, local(2026, 3, 11));
    EXPECT_EQ(old.activeDuration, 10s);
    EXPECT_EQ(old.projectId, 3);
    EXPECT_EQ(old.taskId, 4);
    EXPECT_EQ(controller->activeElapsed(), 5s);
    EXPECT_EQ(controller->todayActive(), 0s) << "the old segment belongs to the day before";
    EXPECT_EQ(controller->status(), TrackingStatus::running);

    // The split writes a checkpoint for the new segment at once. It still shows midnight and zero
    // time because the next regular one is due ten seconds into the segment and only five have
    // passed.
    const auto checkpoint = checkpoints.readNow();
    ASSERT_TRUE(checkpoint);
    EXPECT_EQ(checkpoint->startedAt, local(2026, 3, 11));
    EXPECT_EQ(checkpoint->updatedAt, local(2026, 3, 11));
    EXPECT_EQ(checkpoint->activeDuration, 0s);
}

// The pause starts at 23:55 and moves 300 s, and the next 300 s are idle as well, so the segment
// stored at midnight has 600 s idle and none active.
TEST_F(TrackingControllerTest, IdleAcrossMidnightStaysPausedInTheNewSegment) {
    clock.set(local(2026, 3, 10, 23, 50));
    build();
    lastInputAt(clock.now());
    await(controller->toggle());
    run(600);  // idle from 23:55 on
    EXPECT_EQ(controller->status(), TrackingStatus::paused);
    ASSERT_EQ(sessions.sessions.size(), 1u);
    EXPECT_EQ(sessions.sessions[0].activeDuration, 0s);
    EXPECT_EQ(sessions.sessions[0].idleDuration, 600s);
    // The query now answers 601 s without input, but the new segment is one second old. Only what
    // the segment itself has counted may move to idle, or its active time would go below zero.
    run(1);
    EXPECT_EQ(controller->status(), TrackingStatus::paused);
    EXPECT_EQ(controller->activeElapsed(), 0s) << "at most one tick moved back to idle";
    EXPECT_EQ(controller->idleElapsed(), 1s);
}

// Days of 23 and 25 hours: the split comes at the next local midnight, not 24 hours later.
TEST_F(TrackingControllerTest, DaylightSavingDaysSplitAtLocalMidnight) {
    // The length is the real time between the two local midnights, which is what the durations
    // must add up to.
    struct Day {
        LocalDate date;
        Duration length;
    };
    // These runs last up to 25 virtual hours with a checkpoint every ten seconds, so the
    // checkpoints are kept in memory instead of the settings file.
    checkpointStore = &memoryCheckpoints;
    // Paris moves its clocks forward on the first of these dates and back on the second.
    for (const Day& day : {Day{{2026, 3, 29}, 23h}, Day{{2026, 10, 25}, 25h}}) {
        SCOPED_TRACE(day.date.toIsoString().toStdString());
        sessions.sessions.clear();
        clock.set(DateTime::startOfLocalDay(day.date) + 10s);
        build();
        await(controller->toggle());
        // Tracking starts 10 s after midnight, so the length minus 10 s reaches the next midnight
        // and 5 s more go into the new segment. For the 23-hour day that is 82800 - 10 + 5 = 82795
        // s. A split placed 24 hours after midnight would come an hour late on this day and an
        // hour early on the other.
        runQuickly(static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(day.length).count()) - 10 + 5);
        ASSERT_EQ(sessions.sessions.size(), 1u);
        EXPECT_EQ(sessions.sessions[0].endedAt, DateTime::startOfLocalDay(day.date.addDays(1)));
        EXPECT_EQ(sessions.sessions[0].activeDuration, day.length - 10s);
        EXPECT_EQ(controller->activeElapsed(), 5s);
        await(controller->stop());
        controller.reset();
    }
}

// playTarget() works like a button on each target: on the one being tracked it stops, on another
// it stores the open session and starts the new one. Project and task both belong to the target,
// so project 1 without a task and project 1 with task 2 are different ones.
TEST_F(TrackingControllerTest, PlayingTheTrackedTargetStopsItAndAnotherSwitches) {
    build();
    await(controller->playTarget(1, std::nullopt));
    run(5);
    EXPECT_TRUE(controller->isTrackingTarget(1, std::nullopt));
    EXPECT_FALSE(controller->isTrackingTarget(1, 2));
    await(controller->playTarget(1, std::nullopt));
    EXPECT_EQ(controller->status(), TrackingStatus::stopped);
    EXPECT_FALSE(controller->isTrackingTarget(1, std::nullopt));
    EXPECT_EQ(sessions.sessions.size(), 1u);
    EXPECT_EQ(tickTimers(), 0);

    await(controller->playTarget(1, 2));
    run(3);
    await(controller->playTarget(2, std::nullopt));
    ASSERT_EQ(sessions.sessions.size(), 2u);
    EXPECT_EQ(sessions.sessions[1].projectId, 1);
    EXPECT_EQ(sessions.sessions[1].taskId, 2);
    EXPECT_EQ(sessions.sessions[1].activeDuration, 3s);
    EXPECT_EQ(controller->status(), TrackingStatus::running);
    EXPECT_TRUE(controller->isTrackingTarget(2, std::nullopt));
    EXPECT_EQ(tickTimers(), 1);
    EXPECT_EQ(powerListeners(), 1);
    // The stored sessions of 5 s and 3 s. todayActive() leaves out the open session, which
    // todayTotal() adds.
    EXPECT_EQ(controller->todayActive(), 8s);
}

// The notice is tied to the date: it comes when today's total reaches the goal, and neither more
// time nor a stop and a start on the same day repeats it.
TEST_F(TrackingControllerTest, GoalIsNotifiedOncePerDay) {
    settings.goal = 30s;
    clock.set(local(2026, 3, 10, 23, 58));
    build();
    const QString title = QStringLiteral("Daily goal reached 🎉");
    const QString body = QStringLiteral("You've hit your work-time goal for today.");
    wordGoalNotices();
    await(controller->toggle());
    run(15);
    EXPECT_DOUBLE_EQ(controller->goalProgress(), 0.5);
    // Together with the 15 s before, this is 29 of 30 s, so nothing may be shown yet; the next
    // second reaches the goal.
    run(14);
    EXPECT_TRUE(notifications.shown.empty());
    run(1);
    ASSERT_EQ(notifications.shown.size(), 1u);
    EXPECT_EQ(notifications.shown[0].title, title);
    EXPECT_EQ(notifications.shown[0].text, body);
    EXPECT_DOUBLE_EQ(controller->goalProgress(), 1.0);
    run(10);
    await(controller->toggle());
    await(controller->toggle());
    run(5);
    EXPECT_EQ(notifications.shown.size(), 1u) << "stop and start on the same day";

    run(60);  // past midnight: the new day starts from zero
    EXPECT_EQ(notifications.shown.size(), 1u);
    // These sixty seconds run from 23:59:45 to 00:00:45. The total starts again at midnight, so
    // the goal of 30 s is reached a second time at 00:00:30.
    run(60);
    EXPECT_EQ(notifications.shown.size(), 2u);
}

// With no goal set, progress stays at 0.0 however long the session runs, and there is nothing to
// reach.
TEST_F(TrackingControllerTest, NoGoalNoNotification) {
    build();
    wordGoalNotices();
    await(controller->toggle());
    run(600);
    EXPECT_EQ(controller->goalProgress(), 0.0);
    EXPECT_TRUE(notifications.shown.empty());
}

// A query can fail by throwing at the call or later through its result, and both have to be
// handled. No answer means no evidence of absence, so 400 s pass without a pause although the
// threshold is 300 s. Lock events do not depend on the query and still pause the session.
TEST_F(TrackingControllerTest, FailingIdleQueryCountsAsPresent) {
    for (const bool synchronously : {true, false}) {
        SCOPED_TRACE(synchronously ? "synchronous failure" : "asynchronous failure");
        idle.failSynchronously = synchronously;
        idle.failAsynchronously = !synchronously;
        build();
        await(controller->toggle());
        run(400);
        EXPECT_EQ(controller->status(), TrackingStatus::running);
        EXPECT_EQ(controller->activeElapsed(), 400s);
        Q_EMIT idle.stream.powerEvent(PowerEvent::screenLocked);
        run(20);
        EXPECT_EQ(controller->status(), TrackingStatus::paused);
        EXPECT_EQ(controller->idleElapsed(), 20s);
        await(controller->stop());
    }
}

// Requests made before earlier ones have finished must act in order and share one tick timer and
// one power listener. If a start did not replace what the previous one had set up, each second
// would be counted twice.
TEST_F(TrackingControllerTest, FastRepeatedRequestsNeverLeaveTwoTimers) {
    build();
    sessions.saveLatch.closed = true;  // the switches' saves wait on the database
    auto first = controller->playTarget(1, std::nullopt);
    auto second = controller->playTarget(2, std::nullopt);  // saves target 1, held
    auto third = controller->playTarget(3, std::nullopt);
    EXPECT_TRUE(controller->isTrackingTarget(3, std::nullopt)) << "a switch does not wait for the database";
    EXPECT_EQ(powerListeners(), 1);
    sessions.saveLatch.open();
    // Only the last request is awaited. The earlier ones were made before it, and draining the
    // event loop afterwards lets the held saves finish, so both replaced sessions are stored, in
    // the order they were played.
    await(std::move(third));
    drainEvents();
    EXPECT_EQ(tickTimers(), 1);
    EXPECT_EQ(powerListeners(), 1);
    EXPECT_TRUE(controller->isTrackingTarget(3, std::nullopt));
    ASSERT_EQ(sessions.sessions.size(), 2u);
    EXPECT_EQ(sessions.sessions[0].projectId, 1);
    EXPECT_EQ(sessions.sessions[1].projectId, 2);

    // A double click on the main button: start, then stop, never two sessions at once.
    await(controller->stop());
    sessions.saveLatch.closed = true;
    auto a = controller->toggle();
    auto b = controller->toggle();
    auto c = controller->toggle();
    EXPECT_EQ(powerListeners(), 1);
    sessions.saveLatch.open();
    await(std::move(c));
    drainEvents();
    EXPECT_EQ(tickTimers(), 1);
    EXPECT_EQ(controller->status(), TrackingStatus::running);
    EXPECT_EQ(tickTimers(), 1);
    EXPECT_EQ(powerListeners(), 1);
    // Two from the switches, one from stopping target 3 and one from the second of the three
    // toggles. The third toggle's session is still open.
    EXPECT_EQ(sessions.sessions.size(), 4u);
}

// The tick at 6 s is still waiting for its idle answer when the stop comes, so the stop counts
// that second itself and stores 6 s. The late answer must then be dropped: acting on it would show
// time for a closed session or write a checkpoint that the next start would recover as another
// session.
TEST_F(TrackingControllerTest, TickAnsweredAfterStopChangesNothing) {
    build();
    await(controller->toggle());
    run(5);
    idle.queryLatch.closed = true;
    scheduler.advance(1s);  // the tick waits for its idle query
    await(controller->stop());
    ASSERT_EQ(sessions.sessions.size(), 1u);
    EXPECT_EQ(sessions.sessions[0].activeDuration, 6s);
    idle.queryLatch.open();
    drainEvents();
    EXPECT_EQ(controller->status(), TrackingStatus::stopped);
    EXPECT_EQ(controller->activeElapsed(), 0s);
    EXPECT_TRUE(checkpointKeysOnDisk().isEmpty());
}

// Two ticks wait for their answers across midnight. Answers arrive after the clock has moved on,
// so it is the first one handled, from the tick of 23:59:59, that finds the new day and splits.
// The second was asked for by a segment that is now closed and must not add to the new one.
TEST_F(TrackingControllerTest, TickAnsweredAfterARolloverChangesNothing) {
    clock.set(local(2026, 3, 10, 23, 59, 50));
    build();
    await(controller->toggle());
    run(8);
    idle.queryLatch.closed = true;
    scheduler.advance(2s);  // ticks of 23:59:59 and 00:00:00 both wait
    idle.queryLatch.open();  // the first one sees the new day and rolls over
    drainEvents();
    ASSERT_EQ(sessions.sessions.size(), 1u);
    EXPECT_EQ(sessions.sessions[0].endedAt, local(2026, 3, 11));
    EXPECT_EQ(controller->activeElapsed(), 0s) << "the second tick belonged to the old segment";
    run(2);
    EXPECT_EQ(controller->activeElapsed(), 2s);
}

// While the rollover waits for its save, further ticks find the same old segment past midnight.
// They must not start a second save, and the time they cover must not be lost: once stored, the
// old segment keeps its 10 s and the new one begins with the 4 s since midnight, so three more
// seconds make 7.
TEST_F(TrackingControllerTest, TicksDuringARolloverSaveDoNotSaveTwice) {
    checkpointStore = &memoryCheckpoints;
    clock.set(local(2026, 3, 10, 23, 59, 50));
    build();
    await(controller->toggle());
    sessions.saveLatch.closed = true;
    run(14);  // rollover at 00:00:00, then four ticks while its save waits
    EXPECT_TRUE(sessions.sessions.empty());
    EXPECT_EQ(controller->activeElapsed(), 14s) << "the old segment is still shown while it is being saved";
    sessions.saveLatch.open();
    drainEvents();
    ASSERT_EQ(sessions.sessions.size(), 1u);
    run(3);
    EXPECT_EQ(sessions.sessions.size(), 1u);
    EXPECT_EQ(controller->activeElapsed(), 7s);

    // A stop asked for during a rollover waits for it and stops the new segment.
    runQuickly(3600 * 24 - 7 - 1);
    sessions.saveLatch.closed = true;
    run(1);  // next midnight: rollover waits on its save
    auto stopping = controller->stop();
    sessions.saveLatch.open();
    await(std::move(stopping));
    // The first midnight's segment, the full day of 11 March, and the segment opened at the second
    // midnight, which the waiting stop closes and stores.
    ASSERT_EQ(sessions.sessions.size(), 3u);
    EXPECT_EQ(sessions.sessions[1].endedAt, local(2026, 3, 12));
    EXPECT_EQ(sessions.sessions[2].startedAt, local(2026, 3, 12));
    EXPECT_EQ(controller->status(), TrackingStatus::stopped);
}

// The database answers late (another program holds its lock): the stop takes effect at once,
// the session waits on disk and counts today, a start does not wait, and the answer stores it
// once.
TEST_F(TrackingControllerTest, StopWhileTheDatabaseIsBusyStopsAtOnceAndStoresTheSessionWhenItAnswers) {
    build();
    const DateTime start = clock.now();
    await(controller->toggle());
    run(15);
    sessions.saveLatch.closed = true;
    // Returns although the save is held: once the session is kept on disk, the stop no longer
    // depends on the database.
    await(controller->stop());
    EXPECT_EQ(controller->status(), TrackingStatus::stopped);
    EXPECT_EQ(controller->activeElapsed(), 0s);
    EXPECT_EQ(tickTimers(), 1) << "no tick, only the wait before the screen says so";
    EXPECT_EQ(controller->todayActive(), 15s) << "counted while it waits";
    EXPECT_TRUE(checkpointKeysOnDisk().isEmpty());
    // The key is made from the start instant, so each waiting session has its own entry and a
    // later one does not overwrite it.
    EXPECT_EQ(unsavedKeysOnDisk(),
              QStringList{QStringLiteral("session_unsaved/%1").arg(start.millisSinceEpochFloor())});
    EXPECT_FALSE(controller->stoppedWaiting()) << "a moment's wait says nothing";
    runQuickly(1);
    EXPECT_TRUE(controller->stoppedWaiting());

    await(controller->toggle());
    EXPECT_EQ(controller->status(), TrackingStatus::running) << "a start does not wait for the database";
    run(5);
    // The answer arrives while another session is open. It must remove the waiting copy without
    // touching the open session: today's stored time stays 15 s, now counted from the database and
    // no longer from the waiting copy, and the total is 15 + 5 = 20 s.
    sessions.saveLatch.open();
    drainEvents();
    ASSERT_EQ(sessions.sessions.size(), 1u) << "stored once";
    EXPECT_EQ(sessions.sessions[0].startedAt, start);
    EXPECT_EQ(sessions.sessions[0].activeDuration, 15s);
    EXPECT_TRUE(unsavedKeysOnDisk().isEmpty());
    EXPECT_FALSE(controller->stoppedWaiting());
    EXPECT_EQ(controller->todayActive(), 15s);
    EXPECT_EQ(controller->todayTotal(), 20s);
    await(controller->stop());
    EXPECT_EQ(sessions.sessions.size(), 2u);
    EXPECT_EQ(controller->todayActive(), 20s);
}

// The database refuses the save (its lock outlasted the wait): the session stays stopped and
// waiting on disk, and is stored by a later try without anyone pressing anything.
TEST_F(TrackingControllerTest, StopWhoseSaveFailsKeepsTheSessionAndStoresItWhenTheDatabaseAnswersAgain) {
    // saveFailed() speaks of a session that is still open, stoppedWaiting() of one that is closed
    // and not yet stored. Here the session is kept on disk, so only the second applies.
    build();
    const DateTime start = clock.now();
    await(controller->toggle());
    run(15);
    sessions.failSaves = true;
    await(controller->stop());
    EXPECT_EQ(controller->status(), TrackingStatus::stopped);
    EXPECT_FALSE(controller->saveFailed()) << "nothing is left open";
    EXPECT_EQ(controller->todayActive(), 15s);
    EXPECT_EQ(unsavedKeysOnDisk().size(), 1);
    runQuickly(1);
    EXPECT_TRUE(controller->stoppedWaiting());
    // Dividing one duration by another gives a plain number, the pause in seconds. Using the
    // controller's own constant keeps the test right if the pause changes. The retry in this
    // stretch fails, and that must lead to another retry.
    runQuickly(static_cast<int>(TrackingController::kStoreRetryPause / 1s));
    EXPECT_TRUE(sessions.sessions.empty());
    EXPECT_TRUE(controller->stoppedWaiting()) << "still failing: still waiting";

    sessions.failSaves = false;
    runQuickly(static_cast<int>(TrackingController::kStoreRetryPause / 1s));
    ASSERT_EQ(sessions.sessions.size(), 1u);
    EXPECT_EQ(sessions.sessions[0].startedAt, start);
    EXPECT_EQ(sessions.sessions[0].activeDuration, 15s);
    EXPECT_TRUE(unsavedKeysOnDisk().isEmpty());
    EXPECT_FALSE(controller->stoppedWaiting());
    EXPECT_EQ(controller->todayActive(), 15s);
    EXPECT_EQ(tickTimers(), 0) << "no retry left";
}

// A quit while the stopped session's save is under way: whether the save landed or not, the
// next start has the session stored exactly once.
TEST_F(TrackingControllerTest, AQuitWhileAStoppedSessionIsSavedNeitherLosesNorDoublesIt) {
    // In the first pass the session is in the database while its waiting copy is still on disk, so
    // the next start must recognise it as stored. In the second the disk copy is the only one and
    // has to be stored from there. Both must end with one session and no waiting key.
    for (const bool landed : {true, false}) {
        SCOPED_TRACE(landed ? "the save landed as the program ended" : "the save never landed");
        sessions.sessions.clear();
        build();
        await(controller->toggle());
        run(15);
        sessions.saveLatch.closed = true;
        sessions.failSaves = !landed;
        await(controller->stop());
        // The controller goes while its save is held. Opening the latch afterwards lets the save
        // end, well or badly, with no controller left to clear the waiting copy.
        controller.reset();
        sessions.saveLatch.open();
        drainEvents();
        sessions.failSaves = false;
        EXPECT_EQ(sessions.sessions.size(), landed ? 1u : 0u);

        build();
        ASSERT_EQ(sessions.sessions.size(), 1u);
        EXPECT_EQ(sessions.sessions[0].activeDuration, 15s);
        EXPECT_TRUE(unsavedKeysOnDisk().isEmpty());
        EXPECT_EQ(controller->todayActive(), 15s);
        controller.reset();
    }
}

// With nowhere on disk to keep it, the stopped session is only safe while it is open: the stop
// waits for the database, and a failed save leaves it open for the next stop.
TEST_F(TrackingControllerTest, AStopWithNowhereToKeepTheSessionLeavesItOpenUntilItIsStored) {
    // The memory store can be told to refuse writes, which takes away the place where a stopped
    // session would otherwise wait.
    checkpointStore = &memoryCheckpoints;
    build();
    const DateTime start = clock.now();
    await(controller->toggle());
    run(15);
    memoryCheckpoints.failSaves = true;
    sessions.failSaves = true;
    // Both stores refuse, so the stop gives up and the session goes on as if it had not been asked
    // for. The seconds after it count as well, which is why the second stop stores 15 + 10 = 25 s
    // under the original start.
    await(controller->stop());
    EXPECT_TRUE(controller->saveFailed());
    EXPECT_EQ(controller->status(), TrackingStatus::running);
    EXPECT_EQ(tickTimers(), 1) << "still ticking";
    run(10);
    EXPECT_EQ(controller->activeElapsed(), 25s);
    // The two were written at the start and at the tenth second, before failSaves was set. Since
    // then none could be.
    EXPECT_EQ(memoryCheckpoints.saves, 2) << "still checkpointing when it can";

    sessions.failSaves = false;
    memoryCheckpoints.failSaves = false;
    await(controller->stop());
    EXPECT_FALSE(controller->saveFailed());
    EXPECT_EQ(controller->status(), TrackingStatus::stopped);
    ASSERT_EQ(sessions.sessions.size(), 1u);
    EXPECT_EQ(sessions.sessions[0].startedAt, start);
    EXPECT_EQ(sessions.sessions[0].activeDuration, 25s);
    EXPECT_FALSE(memoryCheckpoints.stored);
    EXPECT_EQ(tickTimers(), 0);
}

// The problem shows from the first checkpoint, written at the start, and stays through the failing
// one at ten seconds. The one at twenty seconds succeeds and clears it, without a restart or any
// action by the user.
TEST_F(TrackingControllerTest, ACheckpointThatCannotBeWrittenIsReportedUntilOneIsWritten) {
    checkpointStore = &memoryCheckpoints;
    build();
    memoryCheckpoints.failSaves = true;
    await(controller->toggle());
    EXPECT_EQ(controller->checkpointProblem(), QStringLiteral("memory"));
    run(10);
    EXPECT_EQ(controller->checkpointProblem(), QStringLiteral("memory"));
    memoryCheckpoints.failSaves = false;
    run(10);
    EXPECT_TRUE(controller->checkpointProblem().isEmpty());
    await(controller->stop());
}

// The warning is about the open session: once it is stored there is nothing a crash could lose,
// but a stop whose save failed leaves it open and still at risk.
TEST_F(TrackingControllerTest, TheCrashWarningGoesOnceTheSessionIsStored) {
    checkpointStore = &memoryCheckpoints;
    build();
    memoryCheckpoints.failSaves = true;
    await(controller->toggle());
    run(3);
    sessions.failSaves = true;
    // The memory store refuses too, so this stop has nowhere to keep the session, and the warning
    // must outlast it. The second stop reaches the database and clears the warning although
    // checkpoints still can't be written.
    await(controller->stop());
    EXPECT_EQ(controller->checkpointProblem(), QStringLiteral("memory")) << "the save failed: still at risk";
    sessions.failSaves = false;
    await(controller->stop());
    EXPECT_EQ(controller->status(), TrackingStatus::stopped);
    EXPECT_TRUE(controller->checkpointProblem().isEmpty());
}

// A play waits its turn behind a switch whose save is slow (with nowhere on disk to keep the
// session first, the stop waits for the database); meanwhile the board deletes the project or
// task it was for.
TEST_F(TrackingControllerTest, APlayWhoseTargetIsDeletedWhileItWaitsStartsNothing) {
    struct Case {
        const char* name;
        std::optional<qint64> task;
        std::optional<qint64> deletedProject;
        std::optional<qint64> deletedTask;
    };
    for (const Case& c :
         {Case{"project deleted", std::nullopt, 3, std::nullopt}, Case{"task deleted", 7, std::nullopt, 7}}) {
        SCOPED_TRACE(c.name);
        sessions.sessions.clear();
        checkpointStore = &memoryCheckpoints;
        // The previous pass left this set. The first play has to find a working checkpoint store,
        // as in normal use.
        memoryCheckpoints.failSaves = false;
        build();
        await(controller->playTarget(1, std::nullopt));
        run(2);
        memoryCheckpoints.failSaves = true;
        sessions.saveLatch.closed = true;
        // The switch has to store the session of target 1 and is held at the latch. The play of
        // target 3 queues behind it, and the deletion arrives before either is done. The switch to
        // target 2 must still go through and only the queued play be dropped, so two sessions are
        // stored, for projects 1 and 2.
        auto switching = controller->playTarget(2, std::nullopt);
        auto waiting = controller->playTarget(3, c.task);
        controller->forgetDeleted(c.deletedProject, c.deletedTask);
        sessions.saveLatch.open();
        await(std::move(switching));
        await(std::move(waiting));
        EXPECT_TRUE(controller->isTrackingTarget(2, std::nullopt));
        run(2);
        await(controller->stop());
        ASSERT_EQ(sessions.sessions.size(), 2u);
        EXPECT_EQ(sessions.sessions[1].projectId, 2);
        controller.reset();
    }
}

// The last regular checkpoint was at 10 s. The controller's destructor writes another at the exit
// instant, so the 5.4 s since then are kept: 15 s of ticks and 400 ms make 15400 ms, and the next
// start can recover all of it.
TEST_F(TrackingControllerTest, AnOrderlyEndCheckpointsTheExitInstant) {
    build();
    const DateTime start = clock.now();
    await(controller->playTarget(4, 8));
    run(15);
    clock.advance(400ms);
    controller.reset();  // the window and everything under it go away at quit
    const auto checkpoint = checkpoints.readNow();
    ASSERT_TRUE(checkpoint);
    EXPECT_EQ(*checkpoint, (SessionCheckpoint{start, start + 15400ms, 15400ms, 0s, 4, 8}));
}

TEST_F(TrackingControllerTest, CheckpointsAtStartEveryTenSecondsAndAfterTheObservation) {
    build();
    const DateTime start = clock.now();
    lastInputAt(start);
    settings.threshold = 12s;
    await(controller->playTarget(7, std::nullopt));
    // Written at the start with zero time, so a crash in the first ten seconds still leaves a
    // record. The missing task has no key at all, instead of a key with an empty value.
    auto checkpoint = checkpoints.readNow();
    ASSERT_TRUE(checkpoint);
    EXPECT_EQ(*checkpoint, (SessionCheckpoint{start, start, 0s, 0s, 7, std::nullopt}));
    EXPECT_FALSE(checkpointKeysOnDisk().contains(QStringLiteral("session_ckpt_task_id")));
    run(9);
    EXPECT_EQ(checkpoints.readNow()->updatedAt, start);
    run(1);
    EXPECT_EQ(*checkpoints.readNow(), (SessionCheckpoint{start, start + 10s, 10s, 0s, 7, std::nullopt}));
    run(10);  // idle detected at 12 s: 12 s moved
    // The 12 s moved when the threshold was reached and the 8 s paused since then make 20 s idle.
    // The checkpoint is written after the tick has dealt with its idle answer, so it holds the
    // corrected split and not the one before it.
    EXPECT_EQ(*checkpoints.readNow(), (SessionCheckpoint{start, start + 20s, 0s, 20s, 7, std::nullopt}));
}

// Twelve seconds of tracking during which, three seconds in, the clocks do something else than
// run together. Durations follow the clocks that never jump; the wall clock only says where on
// the calendar the session lies.
TEST_F(TrackingControllerTest, TimeIsCountedOnClocksThatDoNotJump) {
    // One expected session. The instants are offsets from the start of tracking on the wall clock,
    // so a case can state a jump directly: with the clock set an hour forward at three seconds,
    // the session ends at 1 h + 12 s but holds 12 s of work.
    struct Stored {
        Duration active;
        Duration idle;
        Duration startsAfter;  // from the start of tracking, on the wall clock
        Duration endsAfter;
    };
    // The action runs between the third and the fourth tick. A case that leads to a split lists
    // two sessions, in the order they are stored.
    struct Case {
        const char* name;
        DateTime start;
        std::function<void()> atThreeSeconds;
        std::vector<Stored> stored;
    };
    const DateTime morning = local(2026, 3, 10, 9);
    const DateTime beforeMidnight = local(2026, 3, 10, 23, 59);
    // A jump of the wall clock alone adds no time, while a suspend adds its length as idle,
    // announced or not. In the last case the clock reads 00:59:03 after the jump, and the tick one
    // second later splits there: 4 s before, 8 s after, with the second session starting where the
    // first ends. With the clock set back, the end would fall before the start, so it is raised to
    // the start plus the 12 s counted.
    const std::vector<Case> cases{
        {"normal ticks", morning, [] {}, {{12s, 0s, 0s, 12s}}},
        {"wall clock set an hour forward", morning, [this] { clock.set(clock.now() + 1h); }, {{12s, 0s, 0s, 1h + 12s}}},
        // The end is no earlier than the counted time allows.
        {"wall clock set an hour back", morning, [this] { clock.set(clock.now() - 1h); }, {{12s, 0s, 0s, 12s}}},
        {"unannounced suspend of two hours", morning, [this] { clock.suspend(2h); }, {{12s, 2h, 0s, 2h + 12s}}},
        {"announced sleep of two hours",
         morning,
         [this] {
             Q_EMIT idle.stream.powerEvent(PowerEvent::willSleep);
             clock.suspend(2h);
             Q_EMIT idle.stream.powerEvent(PowerEvent::didWake);
         },
         {{12s, 2h, 0s, 2h + 12s}}},
        // The next tick finds itself on the next day and splits there.
        {"wall clock set forward across midnight",
         beforeMidnight,
         [this] { clock.set(clock.now() + 1h); },
         {{4s, 0s, 0s, 1h + 4s}, {8s, 0s, 1h + 4s, 1h + 12s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sessions.sessions.clear();
        clock.set(c.start);
        build();
        await(controller->toggle());
        run(3);
        c.atThreeSeconds();
        run(9);
        const auto checkpoint = checkpoints.readNow();
        ASSERT_TRUE(checkpoint);
        // This holds with the clock set back too, where the plain wall time would lie before the
        // start. Recovery judges a checkpoint by the same comparison, so one that broke the rule
        // by too much would be set aside after a crash.
        EXPECT_LE(checkpoint->activeDuration + checkpoint->idleDuration, checkpoint->updatedAt - checkpoint->startedAt)
            << "the checkpoint's counted time fits between its start and its update";
        await(controller->stop());
        ASSERT_EQ(sessions.sessions.size(), c.stored.size());
        for (size_t i = 0; i < c.stored.size(); ++i) {
            SCOPED_TRACE(i);
            const WorkSession& s = sessions.sessions[i];
            EXPECT_EQ(s.activeDuration, c.stored[i].active);
            EXPECT_EQ(s.idleDuration, c.stored[i].idle);
            EXPECT_EQ(s.startedAt, c.start + c.stored[i].startsAfter);
            EXPECT_EQ(s.endedAt, c.start + c.stored[i].endsAfter);
        }
        controller.reset();
    }
}

// Recovery of a checkpoint left by an earlier run, before today's total is first loaded.
TEST_F(TrackingControllerTest, RecoveryAtStartUp) {
    // One hour before the fixture's clock, on the same local day, so a recovered session counts
    // into today's total.
    const qint64 startMs = local(2026, 3, 10, 8).millisSinceEpochFloor();
    // One row gives the keys found at start-up and the four places the session can end up: stored,
    // left under its checkpoint keys, waiting as unsaved, or set aside. A checkpoint with no time
    // in it ends in none of them: it is simply cleared.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, QVariant>> keys;
        bool failSave;
        int savedSessions;
        bool keysRemain;
        Duration todayActive;
        // Not trusted: moved to the set-aside keys, said on the screen, never stored.
        bool setAside = false;
    };
    const qint64 inAnHourMs = clock.now().millisSinceEpochFloor() + 3'600'000;
    // The counted time is checked against the span from start to update plus one checkpoint
    // interval of 10 s. With a span of 20 s the limit is 30 s: 25 + 5 s is stored, and one
    // millisecond more is set aside. A start in the future is accepted, since the span is still
    // sound. A checkpoint without its update key counts as no checkpoint and stays where it is,
    // while a value that is present but impossible is set aside.
    const std::vector<Case> cases{
        {"active time, no task",
         {{"session_ckpt_started_at_ms", startMs},
          {"session_ckpt_updated_at_ms", startMs + 20'000},
          {"session_ckpt_active_ms", 20'000},
          {"session_ckpt_idle_ms", 0},
          {"session_ckpt_project_id", 3}},
         false,
         1,
         false,
         20s},
        {"idle when the program died",
         {{"session_ckpt_started_at_ms", startMs},
          {"session_ckpt_updated_at_ms", startMs + 400'000},
          {"session_ckpt_active_ms", 0},
          {"session_ckpt_idle_ms", 400'000}},
         false,
         1,
         false,
         0s},
        {"died within ten seconds",
         {{"session_ckpt_started_at_ms", startMs},
          {"session_ckpt_updated_at_ms", startMs},
          {"session_ckpt_active_ms", 0},
          {"session_ckpt_idle_ms", 0}},
         false,
         0,
         false,
         0s},
        {"no updated_at",
         {{"session_ckpt_started_at_ms", startMs}, {"session_ckpt_active_ms", 5000}},
         false,
         0,
         true,
         0s},
        {"not an integer",
         {{"session_ckpt_started_at_ms", startMs},
          {"session_ckpt_updated_at_ms", startMs + 20'000},
          {"session_ckpt_active_ms", QStringLiteral("lots")}},
         false,
         0,
         false,
         0s,
         true},
        {"instant out of range",
         {{"session_ckpt_started_at_ms", QVariant::fromValue<qint64>(9'000'000'000'000'000'000LL)},
          {"session_ckpt_updated_at_ms", startMs},
          {"session_ckpt_active_ms", 5000}},
         false,
         0,
         false,
         0s,
         true},
        {"years of work in twenty seconds",
         {{"session_ckpt_started_at_ms", startMs},
          {"session_ckpt_updated_at_ms", startMs + 20'000},
          {"session_ckpt_active_ms", QVariant::fromValue<qint64>(100'000'000'000'000LL)}},
         false,
         0,
         false,
         0s,
         true},
        {"counted time up to one checkpoint interval beyond the span",
         {{"session_ckpt_started_at_ms", startMs},
          {"session_ckpt_updated_at_ms", startMs + 20'000},
          {"session_ckpt_active_ms", 25'000},
          {"session_ckpt_idle_ms", 5'000}},
         false,
         1,
         false,
         25s},
        {"a millisecond more",
         {{"session_ckpt_started_at_ms", startMs},
          {"session_ckpt_updated_at_ms", startMs + 20'000},
          {"session_ckpt_active_ms", 25'001},
          {"session_ckpt_idle_ms", 5'000}},
         false,
         0,
         false,
         0s,
         true},
        {"started an hour after now: the clock was set back since",
         {{"session_ckpt_started_at_ms", inAnHourMs},
          {"session_ckpt_updated_at_ms", inAnHourMs + 20'000},
          {"session_ckpt_active_ms", 20'000}},
         false,
         1,
         false,
         20s},
        {"negative idle time",
         {{"session_ckpt_started_at_ms", startMs},
          {"session_ckpt_updated_at_ms", startMs + 20'000},
          {"session_ckpt_active_ms", 20'000},
          {"session_ckpt_idle_ms", -5}},
         false,
         0,
         false,
         0s,
         true},
        {"save fails: moved aside to wait for the next try",
         {{"session_ckpt_started_at_ms", startMs},
          {"session_ckpt_updated_at_ms", startMs + 20'000},
          {"session_ckpt_active_ms", 20'000}},
         true,
         0,
         false,
         0s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One stored session with no active time, so today's total shows the recovered time alone.
        // It takes index 0 and puts a recovered session at index 1.
        sessions.sessions = {WorkSession{1, local(2026, 3, 10, 7), local(2026, 3, 10, 7, 30), 0s, 0s, {}, {}}};
        sessions.failSaves = c.failSave;
        std::vector<std::pair<QString, QVariant>> values;
        for (const auto& [key, value] : c.keys) values.emplace_back(QString::fromLatin1(key), value);
        ASSERT_TRUE(preferences.write(values));
        build();
        EXPECT_EQ(static_cast<int>(sessions.sessions.size()) - 1, c.savedSessions);
        EXPECT_EQ(checkpointKeysOnDisk().size(), c.keysRemain ? static_cast<int>(c.keys.size()) : 0);
        EXPECT_EQ(preferences.keysInGroup(QStringLiteral("session_unsaved")).size(), c.failSave ? 1 : 0);
        EXPECT_EQ(controller->todayActive(), c.todayActive);
        EXPECT_EQ(controller->status(), TrackingStatus::stopped);
        if (c.savedSessions == 1) {
            const WorkSession& s = sessions.sessions[1];
            // Each row must list the start key first, because this line and the set-aside check
            // below read it as keys[0].
            EXPECT_EQ(s.startedAt, DateTime::fromMillisSinceEpoch(c.keys[0].second.toLongLong()));
            // In the row with 25 + 5 s counted over a span of 20 s, the end has to be moved to at
            // least 30 s after the start. Stored with the update instant as its end, the session
            // would hold more time than it lasts.
            EXPECT_GE(*s.endedAt - s.startedAt, s.activeDuration + s.idleDuration);
            EXPECT_EQ(s.taskId, std::nullopt);
        }
        const QStringList setAside = setAsideKeysOnDisk();
        EXPECT_EQ(setAside.size(), c.setAside ? 1 : 0);
        EXPECT_EQ(controller->recoveryProblem(), c.setAside ? preferences.filePath() : QString());
        if (c.setAside && !setAside.isEmpty()) {
            // Kept as it was found, to be looked at.
            const QString kept = QSettings(preferences.filePath(), QSettings::IniFormat).value(setAside[0]).toString();
            EXPECT_TRUE(kept.contains(QStringLiteral("session_ckpt_started_at_ms=") + c.keys[0].second.toString()))
                << kept.toStdString();
        }
        controller.reset();
        // All rows share one settings file. Removing each kind of key here keeps one row's
        // leftovers from being recovered in the next.
        preferences.write({}, checkpointKeysOnDisk() + unsavedKeysOnDisk() + setAside);
    }
}

TEST_F(TrackingControllerTest, RecoveredSessionThatCannotBeStoredWaitsOnDiskUntilItIs) {
    const qint64 startMs = local(2026, 3, 10, 8).millisSinceEpochFloor();
    sessions.sessions = {WorkSession{1, local(2026, 3, 10, 7), local(2026, 3, 10, 7, 30), 30min, 0s, {}, {}}};
    ASSERT_TRUE(preferences.write({{QStringLiteral("session_ckpt_started_at_ms"), startMs},
                                   {QStringLiteral("session_ckpt_updated_at_ms"), startMs + 20'000},
                                   {QStringLiteral("session_ckpt_active_ms"), 20'000}}));
    // The recovered 20 s are moved from the checkpoint keys to a waiting entry before anything
    // else. Left where they were, they would be overwritten by the first checkpoint of the next
    // session.
    sessions.failSaves = true;
    build();
    // The total is the stored 30 minutes alone; the recovered 20 s are not in it while they wait.
    EXPECT_EQ(controller->todayActive(), 30min) << "today's total is loaded even though recovery failed";
    EXPECT_EQ(sessions.sessions.size(), 1u);

    // A new session checkpoints over the old checkpoint keys, and this run ends without storing
    // anything (the database is still failing): the recovered session is not only in memory.
    await(controller->toggle());
    run(12);
    // The destructor writes the open session of 12 s to the checkpoint keys, so two sessions are
    // now on disk in two different places.
    controller.reset();
    EXPECT_EQ(unsavedKeysOnDisk().size(), 1);

    // The next run stores both: the one that waited and the one its exit checkpointed.
    sessions.failSaves = false;
    build();
    ASSERT_EQ(sessions.sessions.size(), 3u);
    int recovered = 0;
    for (const WorkSession& s : sessions.sessions)
        if (s.startedAt == DateTime::fromMillisSinceEpoch(startMs) && s.activeDuration == 20s) ++recovered;
    EXPECT_EQ(recovered, 1);
    // The exit checkpoint is stored after the session that was already waiting, so it comes last.
    EXPECT_EQ(sessions.sessions.back().activeDuration, 12s);
    EXPECT_TRUE(checkpointKeysOnDisk().isEmpty());
    EXPECT_TRUE(unsavedKeysOnDisk().isEmpty());
}

// Sessions waiting on disk are held to the same rules as a checkpoint: the ones that cannot be
// trusted or read are moved aside once, not stored and not tried again at every stop.
TEST_F(TrackingControllerTest, WaitingSessionsThatCannotBeTrustedAreSetAsideOnce) {
    const qint64 startMs = local(2026, 3, 10, 8).millisSinceEpochFloor();
    const auto unsavedKey = [](qint64 start) { return QStringLiteral("session_unsaved/%1").arg(start); };
    // The key carries the start, and the value begins with the update instant and the active
    // milliseconds. The first entry has 20 s of work in a span of 20 s and is sound. The second
    // claims far more time than its span, the third has negative time, and the fourth has no start
    // instant in its key.
    ASSERT_TRUE(preferences.write({
        {unsavedKey(startMs), QStringLiteral("%1;20000;0;;").arg(startMs + 20'000)},
        {unsavedKey(startMs + 60'000), QStringLiteral("%1;100000000000000;0;3;").arg(startMs + 80'000)},
        {unsavedKey(startMs + 120'000), QStringLiteral("%1;-20000;0;;").arg(startMs + 140'000)},
        {QStringLiteral("session_unsaved/yesterday"), QStringLiteral("1;2;3;;")},
    }));
    build();
    ASSERT_EQ(sessions.sessions.size(), 1u);
    EXPECT_EQ(sessions.sessions[0].activeDuration, 20s);
    EXPECT_TRUE(unsavedKeysOnDisk().isEmpty());
    EXPECT_EQ(setAsideKeysOnDisk().size(), 3);
    EXPECT_EQ(controller->recoveryProblem(), preferences.filePath());

    await(controller->toggle());
    run(2);
    await(controller->toggle());  // a stop tries the waiting sessions again: none is left
    EXPECT_EQ(sessions.sessions.size(), 2u);
    EXPECT_EQ(setAsideKeysOnDisk().size(), 3);
}

// A stop also tries the sessions that already wait on disk, so the recovered one is stored along
// with the new session of 3 s and no restart is needed.
TEST_F(TrackingControllerTest, RecoveredSessionWaitingOnDiskIsStoredAtTheNextStop) {
    const qint64 startMs = local(2026, 3, 10, 8).millisSinceEpochFloor();
    ASSERT_TRUE(preferences.write({{QStringLiteral("session_ckpt_started_at_ms"), startMs},
                                   {QStringLiteral("session_ckpt_updated_at_ms"), startMs + 20'000},
                                   {QStringLiteral("session_ckpt_active_ms"), 20'000}}));
    sessions.failSaves = true;
    build();
    await(controller->toggle());
    run(3);
    sessions.failSaves = false;
    await(controller->toggle());
    EXPECT_EQ(sessions.sessions.size(), 2u);
    EXPECT_TRUE(unsavedKeysOnDisk().isEmpty());
}

// A crash between storing a session and clearing its checkpoint: the next start finds the
// checkpoint of a session that is already stored.
TEST_F(TrackingControllerTest, RecoverySkipsASessionThatIsAlreadyStored) {
    const DateTime start = local(2026, 3, 10, 8);
    // Stored with 12.6 s, while the checkpoint below holds the 10 s of its last regular write. The
    // two differ in duration and end, so the match can't require these to be equal, and the
    // stored, fuller version must be the one that stays.
    sessions.sessions = {WorkSession{1, start, start + 12600ms, 12600ms, 0s, 3, 5}};
    ASSERT_TRUE(preferences.write(
        {{QStringLiteral("session_ckpt_started_at_ms"), QVariant::fromValue<qint64>(start.millisSinceEpochFloor())},
         {QStringLiteral("session_ckpt_updated_at_ms"),
          QVariant::fromValue<qint64>(start.millisSinceEpochFloor() + 10000)},
         {QStringLiteral("session_ckpt_active_ms"), 10'000},
         {QStringLiteral("session_ckpt_project_id"), 3},
         {QStringLiteral("session_ckpt_task_id"), 5}}));
    build();
    EXPECT_EQ(sessions.sessions.size(), 1u);
    EXPECT_TRUE(checkpointKeysOnDisk().isEmpty());
    EXPECT_TRUE(unsavedKeysOnDisk().isEmpty());
    EXPECT_EQ(controller->todayActive(), 12600ms);
}

// A new session's checkpoint is written over the same keys the recovery read. When the recovery's
// save ends, clearing those keys without looking would delete the open session's checkpoint and
// leave it unprotected until the next one.
TEST_F(TrackingControllerTest, RecoveryDoesNotClearTheCheckpointOfASessionStartedMeanwhile) {
    const qint64 startMs = local(2026, 3, 10, 8).millisSinceEpochFloor();
    ASSERT_TRUE(preferences.write({{QStringLiteral("session_ckpt_started_at_ms"), startMs},
                                   {QStringLiteral("session_ckpt_updated_at_ms"), startMs + 30'000},
                                   {QStringLiteral("session_ckpt_active_ms"), 30'000}}));
    // Holds the recovery's save, so build() returns with the recovery still under way.
    sessions.saveLatch.closed = true;
    build();
    // Started by the user while the recovered session is still being saved.
    auto start = controller->playTarget(9, std::nullopt);
    await(std::move(start));
    sessions.saveLatch.open();
    drainEvents();
    ASSERT_EQ(sessions.sessions.size(), 1u);
    const auto checkpoint = checkpoints.readNow();
    ASSERT_TRUE(checkpoint);
    EXPECT_EQ(checkpoint->projectId, 9);
    // No virtual time has passed since the start, so the session's start still equals the present
    // instant.
    EXPECT_EQ(checkpoint->startedAt, clock.now());
}

}  // namespace
}  // namespace zorbel

namespace zorbel {
namespace {

TEST_F(TrackingControllerTest, GoalIsNotifiedAgainAfterARestart) {
    // Two hours against a goal of one: the goal is already met when tracking starts, so each run
    // announces it without any further work.
    sessions.sessions.push_back(WorkSession{1, local(2026, 3, 10, 7), local(2026, 3, 10, 9), 2h, 0s, {}, {}});
    settings.goal = 1h;
    for (int run = 1; run <= 2; ++run) {
        build();
        wordGoalNotices();
        await(controller->toggle());
        // The loop variable hides the fixture's run(), so the call has to go through this.
        this->run(3);
        EXPECT_EQ(notifications.shown.size(), static_cast<size_t>(run)) << "the notified day lives in memory only";
        controller.reset();
    }
}

TEST_F(TrackingControllerTest, StopWithoutASessionStillClearsAndRefreshes) {
    // A start key alone is not a complete checkpoint, so start-up leaves it in place. The stop
    // then has something to clear although no session is open.
    ASSERT_TRUE(preferences.write({{QStringLiteral("session_ckpt_started_at_ms"), QStringLiteral("garbage")}}));
    build();
    // Added behind the controller's back after today's total was loaded. The total stays at zero
    // until something reloads it, which shows that a stop without a session does.
    sessions.sessions.push_back(WorkSession{1, local(2026, 3, 10, 7), local(2026, 3, 10, 8), 1h, 0s, {}, {}});
    EXPECT_EQ(controller->todayActive(), 0s);
    await(controller->stop());
    EXPECT_TRUE(checkpointKeysOnDisk().isEmpty());
    EXPECT_EQ(controller->todayActive(), 1h);
    EXPECT_EQ(controller->status(), TrackingStatus::stopped);
    EXPECT_TRUE(sessions.sessions.size() == 1u) << "nothing saved";
}

// The database refuses every insert across midnight (disk full, read-only, a restore staged):
// the rollover is tried at every tick, and meanwhile the time goes on being shown and checkpointed.
TEST_F(TrackingControllerTest, ARolloverThatCannotSaveKeepsShowingAndCheckpointing) {
    const DateTime start = local(2026, 3, 10, 23, 59, 50);
    clock.set(start);
    build();
    await(controller->toggle());
    sessions.failSaves = true;
    // Ten seconds to midnight and half an hour beyond it, with a failed rollover at each tick. The
    // segment must stay whole and go on growing, 30 min 10 s by now, and its checkpoint must stay
    // at most ten seconds old.
    run(10 + 30 * 60);
    EXPECT_TRUE(sessions.sessions.empty());
    EXPECT_EQ(controller->activeElapsed(), 30min + 10s);
    EXPECT_TRUE(controller->saveFailed()) << "the user is told";
    const auto checkpoint = checkpoints.readNow();
    ASSERT_TRUE(checkpoint);
    EXPECT_EQ(checkpoint->startedAt, start);
    EXPECT_GE(checkpoint->updatedAt, local(2026, 3, 11, 0, 30) - 10s) << "a crash now loses seconds, not half an hour";
    EXPECT_EQ(checkpoint->activeDuration, checkpoint->updatedAt - start);

    sessions.failSaves = false;
    run(1);
    // The split falls at the tick whose save succeeds, 00:30:01, and not back at midnight. The old
    // segment keeps all 30 min 11 s, and the new one starts at that instant, so no second is lost
    // or counted twice.
    ASSERT_EQ(sessions.sessions.size(), 1u);
    EXPECT_EQ(sessions.sessions[0].startedAt, start);
    EXPECT_EQ(sessions.sessions[0].activeDuration, 30min + 11s);
    EXPECT_FALSE(controller->saveFailed());
    run(3);
    EXPECT_EQ(controller->activeElapsed(), 3s);
    EXPECT_EQ(checkpoints.readNow()->startedAt, local(2026, 3, 11, 0, 30, 1));
}

TEST_F(TrackingControllerTest, FailedRolloverIsTriedAgainAtTheNextTick) {
    clock.set(local(2026, 3, 10, 23, 59, 58));
    build();
    await(controller->toggle());
    run(1);
    sessions.failSaves = true;
    run(1);  // 00:00:00: the save of the old segment fails
    EXPECT_TRUE(sessions.sessions.empty());
    EXPECT_EQ(controller->status(), TrackingStatus::running);
    sessions.failSaves = false;
    run(1);
    ASSERT_EQ(sessions.sessions.size(), 1u);
    // The first successful tick is one second past midnight, so the segment ends there with 3 s:
    // one before the failed save, one up to it and one after.
    EXPECT_EQ(sessions.sessions[0].endedAt, local(2026, 3, 11, 0, 0, 1));
    EXPECT_EQ(sessions.sessions[0].activeDuration, 3s);
    run(2);
    EXPECT_EQ(controller->activeElapsed(), 2s);
    EXPECT_EQ(sessions.sessions.size(), 1u);
}

}  // namespace
}  // namespace zorbel

namespace zorbel {
namespace {

// The program stays open overnight, stopped: the next morning's start must not count
// yesterday's stored hours as today's.
TEST_F(TrackingControllerTest, TodayFollowsTheCalendarWhileStopped) {
    sessions.sessions.push_back(WorkSession{1, local(2026, 3, 10, 9), local(2026, 3, 10, 17), 8h, 0s, {}, {}});
    settings.goal = 8h;
    clock.set(local(2026, 3, 10, 20));
    build();
    wordGoalNotices();
    EXPECT_EQ(controller->todayActive(), 8h);
    int dayChanges = 0;
    QObject::connect(controller.get(), &TrackingController::dayChanged, [&] { ++dayChanges; });

    // From 20:00 to 00:00:01 with no session open, so no tick runs. The midnight timer alone has
    // to notice the new day, reload the total and emit dayChanged once.
    runQuickly(4 * 3600 + 1);  // past midnight, stopped
    EXPECT_EQ(dayChanges, 1);
    EXPECT_EQ(controller->todayActive(), 0s) << "reloaded at midnight";

    clock.set(local(2026, 3, 11, 9));
    await(controller->toggle());
    // If yesterday's 8 h were still in the total, these seconds would exceed the goal of 8 h and
    // announce it.
    run(3);
    EXPECT_TRUE(notifications.shown.empty()) << "yesterday's hours do not reach today's goal";
    await(controller->stop());
}

// The midnight timer does not run while the machine sleeps: the wall clock is already on the
// next day when it wakes, or when the user starts tracking.
TEST_F(TrackingControllerTest, ADayMissedBySleepIsNoticedAtWakeAndAtStart) {
    sessions.sessions.push_back(WorkSession{1, local(2026, 3, 10, 9), local(2026, 3, 10, 17), 8h, 0s, {}, {}});
    settings.goal = 8h;
    for (const bool wake : {true, false}) {
        SCOPED_TRACE(wake ? "wake" : "start");
        clock.set(local(2026, 3, 10, 20));
        notifications.shown.clear();
        build();
        wordGoalNotices();
        EXPECT_EQ(controller->todayActive(), 8h);
        // Takes the wall clock from 20:00 to 09:00 the next day without firing the midnight timer.
        // The first pass then sends a wake event, and in the second the start itself is the first
        // chance to notice the date.
        clock.suspend(13h);
        if (wake) {
            Q_EMIT idle.stream.powerEvent(PowerEvent::didWake);
            drainEvents();
            EXPECT_EQ(controller->todayActive(), 0s);
        }
        await(controller->toggle());
        run(3);
        EXPECT_TRUE(notifications.shown.empty());
        EXPECT_EQ(controller->todayTotal(), 3s);
        await(controller->stop());
        controller.reset();
        // Drops the session this pass stored and keeps the 8 h one, which the next pass expects to
        // be the whole of today's total.
        sessions.sessions.resize(1);
    }
}

TEST_F(TrackingControllerTest, ClockSetBackAcrossMidnightNeverStoresASessionEndingBeforeItStarts) {
    clock.set(local(2026, 3, 11, 0, 0, 30));
    build();
    await(controller->toggle());
    run(1);
    clock.set(clock.now() - 10min);  // now 23:50:31 the day before
    // The wall clock ends at 23:52:31, before the session's start at 00:00:30. The earlier date
    // must not count as a new day, and the stored end must be raised to at least the start plus
    // the 121 s counted.
    run(120);
    await(controller->stop());
    ASSERT_EQ(sessions.sessions.size(), 1u) << "no split at the step back";
    const WorkSession& s = sessions.sessions[0];
    EXPECT_EQ(s.startedAt, local(2026, 3, 11, 0, 0, 30));
    EXPECT_EQ(s.activeDuration, 121s) << "every second that ran, however the wall clock moved";
    EXPECT_GE(*s.endedAt - s.startedAt, s.activeDuration + s.idleDuration);
}

// The goal is reached after the clock was set back across midnight: the announcement lies on
// the day the clock shows, before the segment's, and must still count as today's.
TEST_F(TrackingControllerTest, GoalReachedAfterTheClockWasSetBackAcrossMidnightIsAnnouncedOncePerDate) {
    settings.goal = 30s;
    clock.set(local(2026, 3, 11, 0, 0, 10));
    build();
    wordGoalNotices();
    await(controller->toggle());
    run(5);
    clock.set(clock.now() - 10min);  // 23:50:15 the day before
    // The 15 s still missing are reached at 23:50:30, so the first announcement falls on 10 March
    // although the segment started on the 11th. At midnight the date changes and the goal is still
    // met, which brings the second. Comparing against the segment's day instead of the clock's
    // would repeat the notice at each tick or lose one.
    run(60);
    EXPECT_EQ(notifications.shown.size(), 1u);
    run(10 * 60);  // the clock reaches the segment's day again
    EXPECT_EQ(notifications.shown.size(), 2u) << "once on each date the clock showed";
    EXPECT_EQ(sessions.sessions.size(), 0u) << "no split at the step back";
}

// Time away decided on return: the stretch's idle time moves to active at once, the checkpoint
// written with the choice carries the new split, and undo moves it back.
TEST_F(TrackingControllerTest, TimeAwayAfterTheThresholdCanBeCountedAsWorkAndUndone) {
    build();
    const DateTime start = clock.now();
    lastInputAt(start + 600s);  // works ten minutes, then in a meeting for twenty
    int changes = 0;
    QObject::connect(controller.get(), &TrackingController::timeAwayChanged, [&changes] { ++changes; });
    await(controller->playTarget(1, 2));
    run(1799);
    EXPECT_FALSE(controller->timeAway()) << "nothing is offered while still away";
    lastInputAt(clock.now());
    // The first tick after the new input ends the stretch and makes the offer: the 300 s moved at
    // the threshold and 900 s paused up to this tick, 1200 s in all.
    run(1);
    ASSERT_TRUE(controller->timeAway());
    const TimeAway stretch = *controller->timeAway();
    EXPECT_EQ(stretch.idle, 1200s) << "the threshold's worth moved back plus the paused time";
    EXPECT_FALSE(stretch.counted);
    run(5);  // the checkpoint of the tenth second has been written since
    ASSERT_EQ(checkpoints.readNow()->idleDuration, 1200s);

    // Moves the whole stretch: 605 s active and 1200 s idle become 1805 and 0. The sum stays the
    // same, so the session's start and end are not affected.
    ASSERT_TRUE(controller->countAwayAsActive(stretch));
    EXPECT_EQ(controller->activeElapsed(), 1805s);
    EXPECT_EQ(controller->idleElapsed(), 0s);
    EXPECT_EQ(controller->todayTotal(), 1805s);
    EXPECT_TRUE(controller->timeAway()->counted);
    // The checkpoint is written right after the choice, not at the next ten-second mark, but it
    // goes through the event loop.
    drainEvents();
    EXPECT_EQ(*checkpoints.readNow(), (SessionCheckpoint{start, start + 1805s, 1805s, 0s, 1, 2}))
        << "a crash right after the choice keeps it";
    // This copy still says the time is not counted, so it no longer matches the current offer. A
    // second press on an outdated screen must not add the 1200 s again.
    EXPECT_FALSE(controller->countAwayAsActive(stretch)) << "counted once only";

    ASSERT_TRUE(controller->undoCountAway(*controller->timeAway()));
    EXPECT_EQ(controller->activeElapsed(), 605s);
    EXPECT_EQ(controller->idleElapsed(), 1200s);
    drainEvents();
    EXPECT_EQ(checkpoints.readNow()->idleDuration, 1200s);
    ASSERT_TRUE(controller->countAwayAsActive(*controller->timeAway()));
    run(2);
    EXPECT_EQ(controller->activeElapsed(), 1807s);
    EXPECT_EQ(controller->idleElapsed(), 0s);

    await(controller->stop());
    EXPECT_FALSE(controller->timeAway()) << "the session ended";
    // At least one signal for each of the offer, the count, the undo, the second count and the
    // stop.
    EXPECT_GE(changes, 5);
    ASSERT_EQ(sessions.sessions.size(), 1u);
    EXPECT_EQ(sessions.sessions[0].activeDuration, 1807s);
    EXPECT_EQ(sessions.sessions[0].idleDuration, 0s);
    EXPECT_EQ(*sessions.sessions[0].endedAt - sessions.sessions[0].startedAt, 1807s);
}

// The limit for offering a stretch is 60 s inclusive and holds for locks and sleeps alike. The
// lock passes with ticks running and the sleep as a jump of the clocks, so both ways of measuring
// the idle time are covered.
TEST_F(TrackingControllerTest, ALockOrSleepOfAMinuteOrMoreIsOffered) {
    struct Case {
        const char* name;
        PowerEvent away;
        PowerEvent back;
        Duration length;
        bool offered;
    };
    checkpointStore = &memoryCheckpoints;
    for (const Case& c : {Case{"lock of a minute", PowerEvent::screenLocked, PowerEvent::screenUnlocked, 60s, true},
                          Case{"lock of 59 s", PowerEvent::screenLocked, PowerEvent::screenUnlocked, 59s, false},
                          Case{"sleep of an hour", PowerEvent::willSleep, PowerEvent::didWake, 1h, true},
                          Case{"sleep of 30 s", PowerEvent::willSleep, PowerEvent::didWake, 30s, false}}) {
        SCOPED_TRACE(c.name);
        sessions.sessions.clear();
        build();
        await(controller->toggle());
        run(30);
        Q_EMIT idle.stream.powerEvent(c.away);
        if (c.away == PowerEvent::willSleep)
            clock.suspend(c.length);
        else
            run(static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(c.length).count()));
        Q_EMIT idle.stream.powerEvent(c.back);
        // No tick has run since the event, so the offer has to be made while the event is handled.
        ASSERT_EQ(controller->timeAway().has_value(), c.offered);
        if (c.offered) {
            EXPECT_EQ(controller->timeAway()->idle, c.length);
            ASSERT_TRUE(controller->countAwayAsActive(*controller->timeAway()));
            EXPECT_EQ(controller->activeElapsed(), 30s + c.length);
            EXPECT_EQ(controller->idleElapsed(), 0s);
        }
        await(controller->stop());
        controller.reset();
    }
}

// Each offer stands for one stretch, and the copy kept from the first must be refused both during
// the second and after it. The numbers: 10 + 10 s active and 120 + 90 s idle; counting the last
// stretch moves 90 s and leaves 110 s active and 120 s idle.
TEST_F(TrackingControllerTest, OnlyTheLastStretchAwayIsOffered) {
    build();
    await(controller->toggle());
    run(10);
    Q_EMIT idle.stream.powerEvent(PowerEvent::screenLocked);
    run(120);
    Q_EMIT idle.stream.powerEvent(PowerEvent::screenUnlocked);
    ASSERT_TRUE(controller->timeAway());
    const TimeAway first = *controller->timeAway();
    run(10);
    Q_EMIT idle.stream.powerEvent(PowerEvent::screenLocked);
    EXPECT_FALSE(controller->timeAway()) << "the next time away takes the offer back";
    EXPECT_FALSE(controller->countAwayAsActive(first));
    run(90);
    Q_EMIT idle.stream.powerEvent(PowerEvent::screenUnlocked);
    ASSERT_TRUE(controller->timeAway());
    EXPECT_EQ(controller->timeAway()->idle, 90s);
    EXPECT_FALSE(controller->countAwayAsActive(first)) << "an old offer moves nothing";
    EXPECT_EQ(controller->idleElapsed(), 210s);
    ASSERT_TRUE(controller->countAwayAsActive(*controller->timeAway()));
    EXPECT_EQ(controller->activeElapsed(), 110s);
    EXPECT_EQ(controller->idleElapsed(), 120s) << "only the last stretch's idle time moved";

    // Dismissing works on an offer that has been counted too and only takes it off the screen.
    controller->dismissTimeAway(*controller->timeAway());
    EXPECT_FALSE(controller->timeAway());
}

TEST_F(TrackingControllerTest, TimeAwayAcrossMidnightOrTurnedOffIsNotOffered) {
    clock.set(local(2026, 3, 10, 23, 58));
    build();
    await(controller->toggle());
    run(30);
    Q_EMIT idle.stream.powerEvent(PowerEvent::screenLocked);
    // The lock starts at 23:58:30 and the unlock comes at 00:03:30. Midnight has already stored
    // the first 90 s of it as idle in a closed session, so the controller can no longer move the
    // whole stretch and makes no offer.
    run(300);  // past midnight
    ASSERT_EQ(sessions.sessions.size(), 1u);
    Q_EMIT idle.stream.powerEvent(PowerEvent::screenUnlocked);
    EXPECT_FALSE(controller->timeAway()) << "the stored part is corrected in the history";

    run(10);  // the next stretch, all after midnight, is offered again
    Q_EMIT idle.stream.powerEvent(PowerEvent::screenLocked);
    run(60);
    Q_EMIT idle.stream.powerEvent(PowerEvent::screenUnlocked);
    EXPECT_TRUE(controller->timeAway());

    // Changed while the controller is running and a session is open, so the setting has to be read
    // when the stretch ends and not once at start-up. The lock also takes back the offer made just
    // before, which is why nothing is left to show.
    settings.askAway = false;
    Q_EMIT idle.stream.powerEvent(PowerEvent::screenLocked);
    run(60);
    Q_EMIT idle.stream.powerEvent(PowerEvent::screenUnlocked);
    EXPECT_FALSE(controller->timeAway());
}

}  // namespace
}  // namespace zorbel
