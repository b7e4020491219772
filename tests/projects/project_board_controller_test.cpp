/*
 * Drives the project board controller through a fixture that supplies the board, the tracking it
 * controls, a database and a clock and scheduler moved by hand. Board calls are asynchronous, so a
 * test awaits them before it reads the cached projects, tasks and totals. Sessions reach the
 * database either through save, followed by refreshToday, or by playing a target, ticking the
 * clock and stopping. What the board caches is then compared with what storedToday reads back,
 * which shows whether deletions, quick presses, refused writes and a locked database leave the two
 * in agreement.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <SQLiteCpp/Database.h>

#include "board_fixture.h"
#include "core/l10n/app_localizations.h"
#include "core/utils/async.h"
#include "core/utils/retry_once.h"
#include "core/widgets/load_error_view.h"
#include "features/projects/presentation/project_board_list.h"

namespace zorbel {
namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::local;
using testing::waitUntil;
using ProjectBoardTest = testing::BoardFixture;

TEST_F(ProjectBoardTest, NamesAreStoredTrimmedAndBlankNamesCreateNothing) {
    QSignalSpy reloads(&board, &ProjectBoardController::projectsChanged);
    // No project exists yet, so id 1 in the task call points at nothing. Both calls must still
    // finish quietly, because await passes on an exception and a throw here would fail the test.
    for (const char* blank : {"", "   ", "\t \n"}) {
        await(board.createProject(QString::fromUtf8(blank)));
        await(board.createTask(1, QString::fromUtf8(blank)));
    }
    EXPECT_TRUE(board.projects().empty());
    EXPECT_EQ(reloads.count(), 0) << "a blank name does not reload";

    const QString longName(500, u'x');
    const QStringList typed = {QStringLiteral("  Alpha, \"quoted\"  "), QStringLiteral("Émile 🚀"),
                               QStringLiteral("\u05e9\u05dc\u05d5\u05dd"), longName,
                               QStringLiteral("Alpha, \"quoted\"")};
    // The first and last entries become the same text once trimmed, so five creations must give
    // five projects, two of them with equal names.
    for (const QString& name : typed) await(board.createProject(name));
    QStringList names;
    for (const Project& p : board.projects()) names << p.name;
    // Duplicates are accepted; names in the order of the language (an accented letter beside its
    // plain one), not of their bytes; a long name is kept to its first 200 characters.
    const QString capped = longName.left(200);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Alpha, \"quoted\""), QStringLiteral("Alpha, \"quoted\""),
                                  QStringLiteral("Émile 🚀"), capped, QStringLiteral("\u05e9\u05dc\u05d5\u05dd")}));

    // The lookup uses the 200-character form, since that is the name the board holds; the 500
    // characters typed are stored nowhere.
    const std::int64_t project = idOf(capped);
    await(board.createTask(project, QStringLiteral("  write tests \t")));
    await(board.createTask(project, QStringLiteral("Review")));
    ASSERT_EQ(board.tasksOf(project).size(), 2u);
    // Review was created second yet comes first, so tasks too are ordered by name and not by
    // creation.
    EXPECT_EQ(board.tasksOf(project)[0].name, QStringLiteral("Review"));
    EXPECT_EQ(board.tasksOf(project)[1].name, QStringLiteral("write tests"));
    EXPECT_EQ(board.tasksByProject().size(), 1u) << "a project without tasks has no key";
}

TEST_F(ProjectBoardTest, TodaysTotalsCountOnlyActiveTimeOfSessionsStartedToday) {
    await(board.createProject(QStringLiteral("P")));
    const std::int64_t p = idOf(QStringLiteral("P"));
    await(board.createTask(p, QStringLiteral("T")));
    const std::int64_t t = *taskNamed(p, QStringLiteral("T")).id;
    // The arguments are start, active time, project, task and, last, idle time. A session belongs
    // to the day it started on, so none of these two hours count for the 14th, although nearly all
    // of them fall on it.
    save(local(13, 23, 59, 59), 2h, p, t);  // began yesterday, ran past midnight
    save(local(14, 0), 1h, std::nullopt, std::nullopt);  // neither project nor task
    save(local(14, 8), 10min, p, std::nullopt, 5min);  // the project alone; idle not counted
    save(local(14, 9), 1500us, p, t);  // both, truncated to whole ms
    save(local(14, 9, 30), 20min, p, t);
    await(board.refreshToday());

    // For the project: 10 min is 600,000 ms, 1500 us gives 1 ms and 20 min is 1,200,000 ms,
    // together 1,800,001. The task lacks the 10 minutes saved on the project alone, which leaves
    // 1,200,001. The hour without a project adds no key to either map.
    EXPECT_EQ(board.todayMsByProject(), (std::map<std::int64_t, std::int64_t>{{p, 1'800'001}}));
    EXPECT_EQ(board.todayMsByTask(), (std::map<std::int64_t, std::int64_t>{{t, 1'200'001}}));
    EXPECT_EQ(board.projectToday(p), 1'800'001ms);
    EXPECT_EQ(board.taskToday(t), 1'200'001ms);
    // An id the board does not know reads as no tasks and zero time, so callers need no check
    // before asking.
    EXPECT_TRUE(board.tasksOf(999).empty());
    EXPECT_EQ(board.projectToday(999), 0s);
    EXPECT_EQ(board.taskToday(999), 0s);
}

TEST_F(ProjectBoardTest, DeletingTheTrackedProjectSavesTheSessionThenDetachesIt) {
    await(board.createProject(QStringLiteral("P")));
    const std::int64_t p = idOf(QStringLiteral("P"));
    await(board.createTask(p, QStringLiteral("T")));
    const Task t = taskNamed(p, QStringLiteral("T"));
    await(board.playTask(p, *t.id));
    tick(30s);

    // The session is still open here. Deletion has to stop and store it first, otherwise the 30
    // seconds would be lost or would be saved later under an id that is gone.
    await(board.deleteProject(board.projects().front()));
    EXPECT_EQ(tracking.status(), TrackingStatus::stopped);
    const auto stored = storedToday();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].activeDuration, 30s);
    // The session row outlives its project: the time stays on record and both references become
    // null. With no project left to count for, it also drops out of the two totals below.
    EXPECT_EQ(stored[0].projectId, std::nullopt);
    EXPECT_EQ(stored[0].taskId, std::nullopt);
    EXPECT_TRUE(board.projects().empty());
    EXPECT_TRUE(board.todayMsByProject().empty());
    EXPECT_TRUE(board.todayMsByTask().empty());

    // The main button afterwards starts on no project, not on the deleted one.
    EXPECT_EQ(tracking.currentProjectId(), std::nullopt);
    // The first toggle starts and the second stops, giving a second stored session of 2 seconds.
    // It comes after the detached one in the list, hence index 1.
    await(tracking.toggle());
    tick(2s);
    await(tracking.toggle());
    const auto after = storedToday();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].projectId, std::nullopt);
    EXPECT_EQ(after[1].taskId, std::nullopt);
}

TEST_F(ProjectBoardTest, DeletingAnotherTaskOfTheTrackedProjectKeepsTracking) {
    await(board.createProject(QStringLiteral("P")));
    const std::int64_t p = idOf(QStringLiteral("P"));
    await(board.createTask(p, QStringLiteral("Tracked")));
    await(board.createTask(p, QStringLiteral("Other")));
    await(board.playTask(p, *taskNamed(p, QStringLiteral("Tracked")).id));
    tick(5s);

    await(board.deleteTask(taskNamed(p, QStringLiteral("Other"))));
    EXPECT_TRUE(tracking.isTrackingTarget(p, *taskNamed(p, QStringLiteral("Tracked")).id));
    EXPECT_EQ(board.tasksOf(p).size(), 1u);
    // Nothing is stored yet, which shows that the open session went on running and was not saved
    // and restarted around the deletion.
    EXPECT_TRUE(storedToday().empty());

    // The tracked task itself: saved first, then kept on its project without a task.
    const Task tracked = taskNamed(p, QStringLiteral("Tracked"));
    await(board.deleteTask(tracked));
    EXPECT_EQ(tracking.status(), TrackingStatus::stopped);
    const auto stored = storedToday();
    ASSERT_EQ(stored.size(), 1u);
    // Deleting a task clears the task reference alone. The project reference stays, so the 5
    // seconds still count for the project's total.
    EXPECT_EQ(stored[0].projectId, p);
    EXPECT_EQ(stored[0].taskId, std::nullopt);
    EXPECT_EQ(board.projectToday(p), 5s);
    EXPECT_EQ(tracking.currentProjectId(), p) << "the next start stays on the project, without the task";
    EXPECT_EQ(tracking.currentTaskId(), std::nullopt);
    // Ids the board never had change nothing.
    await(board.deleteTask(Task{std::nullopt, p, QStringLiteral("unsaved"), false}));
    await(board.deleteProject(Project{std::nullopt, QStringLiteral("unsaved"), std::nullopt, false}));
    EXPECT_EQ(board.projects().size(), 1u);
}

TEST_F(ProjectBoardTest, PlayingTheTrackedTargetStopsAndTheTotalsIncludeTheSavedSession) {
    await(board.createProject(QStringLiteral("P")));
    const std::int64_t p = idOf(QStringLiteral("P"));
    await(board.createTask(p, QStringLiteral("T")));
    const std::int64_t t = *taskNamed(p, QStringLiteral("T")).id;

    await(board.playProject(p));
    tick(20s);
    // Another target: the project's session is saved and the task starts.
    await(board.playTask(p, t));
    EXPECT_TRUE(tracking.isTrackingTarget(p, t));
    EXPECT_EQ(board.projectToday(p), 20s);
    EXPECT_EQ(board.taskToday(t), 0s);
    tick(7s);
    // Playing what is already tracked acts as stop. The project total is 20 s on its own plus 7 s
    // through the task, 27 s, while the task gets just its 7 s.
    await(board.playTask(p, t));
    EXPECT_EQ(tracking.status(), TrackingStatus::stopped);
    EXPECT_EQ(board.projectToday(p), 27s);
    EXPECT_EQ(board.taskToday(t), 7s);
}

TEST_F(ProjectBoardTest, FastRepeatedPressesNeverLeaveTwoSessionsOpenNorLoseOne) {
    await(board.createProject(QStringLiteral("A")));
    await(board.createProject(QStringLiteral("B")));
    const std::int64_t a = idOf(QStringLiteral("A"));
    const std::int64_t b = idOf(QStringLiteral("B"));
    await(board.playProject(a));
    tick(3s);
    // Three presses before any of them finishes: stop A, start B, stop B.
    auto first = board.playProject(a);
    auto second = board.playProject(b);
    auto third = board.playProject(b);
    await(std::move(first));
    await(std::move(second));
    await(std::move(third));
    EXPECT_EQ(tracking.status(), TrackingStatus::stopped);
    const auto stored = storedToday();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].projectId, a);
    EXPECT_EQ(stored[0].activeDuration, 3s);
    EXPECT_EQ(stored[1].projectId, b);
    EXPECT_EQ(board.projectToday(a), 3s);
}

TEST_F(ProjectBoardTest, AFailedStoreCallLeavesTheBoardAsItWas) {
    await(board.createProject(QStringLiteral("P")));
    const std::int64_t p = idOf(QStringLiteral("P"));
    await(board.createTask(p, QStringLiteral("T")));
    // The triggers make SQLite abort inserts and deletes on projects, a failure that comes from
    // the database itself. They go in after P exists, because the insert trigger would refuse P as
    // well.
    await(database.execute(QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON projects "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END;")));
    await(database.execute(QStringLiteral("CREATE TRIGGER refuse_delete BEFORE DELETE ON projects "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END;")));
    // Created after the setup, so it counts just the signals sent from here on; a refused change
    // must send none.
    QSignalSpy changes(&board, &ProjectBoardController::projectsChanged);

    EXPECT_ANY_THROW(await(board.createProject(QStringLiteral("Q"))));
    // The tracked project: the session is saved before the delete fails, and tracking stays
    // stopped; the project, its task and the next start's target are kept.
    await(board.playTask(p, *taskNamed(p, QStringLiteral("T")).id));
    tick(4s);
    EXPECT_ANY_THROW(await(board.deleteProject(board.projects().front())));
    EXPECT_EQ(changes.count(), 0);
    ASSERT_EQ(board.projects().size(), 1u);
    EXPECT_EQ(board.tasksOf(p).size(), 1u);
    EXPECT_EQ(tracking.status(), TrackingStatus::stopped);
    EXPECT_EQ(tracking.currentProjectId(), p);
    const auto stored = storedToday();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].projectId, p);
    EXPECT_EQ(stored[0].activeDuration, 4s);
}

TEST_F(ProjectBoardTest, ALockOutlastingTheRetryShowsTheErrorUntilALaterLoadReadsTheBoard) {
    await(board.createProject(QStringLiteral("P")));
    ProjectBoardList list(false, lookupAppLocalizations(QStringLiteral("en")), board, tracking);
    // A second connection to the same database takes the exclusive lock, so the board's own reads
    // fail until the COMMIT below.
    SQLite::Database other(dir.path().toStdString(), SQLite::OPEN_READWRITE);
    other.exec("BEGIN EXCLUSIVE;");
    // Other timers may already be running, so the retry is recognised as one more than this count.
    const int timers = scheduler.activeTimers();
    // Awaiting here would hang: the load cannot finish until the scheduler is advanced, which
    // happens further down in this same function.
    startDetached(board.load(), "loading the board under a lock");
    ASSERT_TRUE(waitUntil([&] { return scheduler.activeTimers() == timers + 1; })) << "the first read waits to retry";
    // The first failure stays hidden while a retry is pending, so a short lock does not flash an
    // error.
    EXPECT_TRUE(board.loadError().isEmpty());
    scheduler.advance(kLoadRetryDelay);
    ASSERT_TRUE(waitUntil([&] { return !board.loadError().isEmpty(); }));
    EXPECT_EQ(scheduler.activeTimers(), timers) << "retried once, not again";
    auto* failed = list.findChild<LoadErrorView*>(QStringLiteral("loadError"));
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->reason(), board.loadError());
    // A failed read must not look like an empty board, so the notice for having no projects has to
    // be absent.
    EXPECT_EQ(list.findChild<QWidget*>(QStringLiteral("noProjects")), nullptr);

    other.exec("COMMIT;");
    await(board.load());
    EXPECT_TRUE(board.loadError().isEmpty());
    ASSERT_EQ(board.projects().size(), 1u);
    // Polled and not checked at once, which gives the list time to take the error view away.
    EXPECT_TRUE(waitUntil([&] { return !list.findChild<LoadErrorView*>(QStringLiteral("loadError")); }));
}

TEST_F(ProjectBoardTest, AtMidnightTheTotalsFollowTheNewDay) {
    await(board.createProject(QStringLiteral("P")));
    const std::int64_t p = idOf(QStringLiteral("P"));
    save(local(14, 9), 10min, p, std::nullopt);
    await(board.refreshToday());
    ASSERT_EQ(board.projectToday(p), 10min);

    // Moves time to one second past midnight, counted from the current clock. The test does not
    // call refreshToday again, so the drop from 10 minutes to zero has to come from the board
    // itself.
    scheduler.advance(local(15, 0, 0, 1) - clock.now());
    ASSERT_TRUE(testing::waitUntil([&] { return board.projectToday(p) == 0s; })) << "yesterday's time is not today's";
}

}  // namespace
}  // namespace zorbel
