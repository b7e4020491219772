/*
 * Sets up a project board controller over real SQLite repositories and a real tracking controller,
 * while settings, idle detection and checkpoints are test doubles. Time moves only when a test
 * moves it: the scheduler is built on the manual clock, and tick() advances it and then lets
 * queued events run. SetUp() starts both controllers and waits for the board's first todayChanged
 * signal, so a test body begins with a loaded board.
 */
#pragma once

#include <gtest/gtest.h>

#include "await.h"
#include "features/projects/application/project_board_controller.h"
#include "features/projects/data/project_local_data_source.h"
#include "features/projects/data/project_repository_impl.h"
#include "features/projects/data/task_local_data_source.h"
#include "features/projects/data/task_repository_impl.h"
#include "features/sessions/data/session_local_data_source.h"
#include "features/sessions/data/session_repository_impl.h"
#include "features/time_tracking/application/tracking_controller.h"
#include "manual_time.h"
#include "storage_test_support.h"
#include "tracking_fakes.h"

namespace zorbel::testing {

using namespace std::chrono_literals;

// Times are on a day of March 2026 in the local zone; local(14, 10) is 14 March at 10:00.
inline DateTime local(int day, int hour, int minute = 0, int second = 0) {
    return DateTime::fromLocal(LocalDate{2026, 3, day}, hour, minute, second);
}

// The board over real SQLite stores and the real tracking controller, in virtual time.
class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tracking.onInit();
        board.onInit();
        // A failed assertion here keeps the test body from running on a board that never loaded.
        ASSERT_TRUE(waitUntil([&] { return loaded; }));
    }
    void TearDown() override { tracking.onClose(); }

    // A missing name records a failure without stopping the test, which goes on with -1.
    std::int64_t idOf(const QString& name) {
        for (const Project& p : board.projects())
            if (p.name == name) return *p.id;
        ADD_FAILURE() << "no project " << name.toStdString();
        return -1;
    }
    Task taskNamed(std::int64_t projectId, const QString& name) {
        for (const Task& t : board.tasksOf(projectId))
            if (t.name == name) return t;
        ADD_FAILURE() << "no task " << name.toStdString();
        return {};
    }
    void save(DateTime start, Duration active, std::optional<std::int64_t> project, std::optional<std::int64_t> task,
              Duration idleTime = 0s) {
        // The end is derived: 60 s active and 30 s idle give an end 90 s after the start.
        await(sessions.saveSession(
            WorkSession{std::nullopt, start, start + active + idleTime, active, idleTime, project, task}));
    }
    // The range is fixed to 14 March, the day the clock starts on, and does not follow the clock.
    std::vector<WorkSession> storedToday() { return await(sessions.sessionsBetween(local(14, 0), local(15, 0))); }
    void tick(Duration d) {
        // Goes second by second so that events caused by one second are handled before the next; 3
        // s makes three steps.
        for (Duration done{0}; done < d; done += 1s) {
            scheduler.advance(1s);
            drainEvents();
        }
    }

    TempDatabaseDir dir;
    // Another connection's lock fails a statement after a fraction of a second, not ten.
    AppDatabase database{dir.path(), 300};
    ManualClock clock{local(14, 10)};
    ManualScheduler scheduler{clock};
    SessionRepositoryImpl sessions{std::make_unique<SessionLocalDataSource>(database), clock};
    ProjectRepositoryImpl projectStore{std::make_unique<ProjectLocalDataSource>(database), clock};
    TaskRepositoryImpl taskStore{std::make_unique<TaskLocalDataSource>(database), clock};
    FakeSettings settings;
    ScriptedIdleDetector idle;
    MemoryCheckpointStore checkpoints;
    TrackingController tracking{SaveWorkSession(sessions),
                                GetTodayActiveDuration(sessions, clock),
                                idle,
                                settings,
                                checkpoints,
                                IsSessionStored(sessions),
                                clock,
                                scheduler};
    ProjectBoardController board{projectStore, taskStore, sessions, tracking, clock, scheduler};
    // Must stay below board: the initializer connects to it once it is built and before SetUp()
    // starts it, so the first signal cannot be missed.
    bool loaded = [this] {
        QObject::connect(&board, &ProjectBoardController::todayChanged, [this] { loaded = true; });
        return false;
    }();
};

}  // namespace zorbel::testing
