#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "await.h"
#include "features/sessions/data/session_repository_impl.h"
#include "features/statistics/data/breakdown_repository_impl.h"
#include "features/statistics/data/stats_repository_impl.h"
#include "manual_time.h"
#include "storage_test_support.h"

namespace zorbel {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using testing::await;

// Europe/Paris: clocks go back on 25 October 2026, so that day has 25 hours.
constexpr LocalDate kFallBack{2026, 10, 25};
constexpr LocalDate kMonday{2026, 12, 14};

DateTime at(LocalDate date, int hour, int minute = 0) { return DateTime::fromLocal(date, hour, minute); }

// Project 1 "Website" with tasks 10 "Landing page" and 11 "Blog"; project 2 "Old client",
// archived, with task 20 "Audit". Project 9 and task 99 do not exist.
class BreakdownRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_STREQ(std::getenv("TZ"), "Europe/Paris");
        await(_db.execute(QStringLiteral("INSERT INTO projects (id, name, archived, created_at) VALUES "
                                         "(1, 'Website', 0, 0), (2, 'Old client', 1, 0);")));
        await(_db.execute(QStringLiteral("INSERT INTO tasks (id, project_id, name, archived, created_at) VALUES "
                                         "(10, 1, 'Landing page', 0, 0), (11, 1, 'Blog', 0, 0), "
                                         "(20, 2, 'Audit', 0, 0);")));
    }

    void store(DateTime start, Duration active, std::optional<std::int64_t> project = std::nullopt,
               std::optional<std::int64_t> task = std::nullopt) {
        WorkSession session;
        session.startedAt = start;
        session.endedAt = start + active;
        session.activeDuration = active;
        session.projectId = project;
        session.taskId = task;
        await(_sessions.saveSession(session));
    }

    PeriodBreakdown breakdownOf(StatsPeriod period, DateTime anchor, std::optional<std::int64_t> project) {
        const PeriodStats stats = await(_stats.statsFor(period, anchor, project));
        return await(_breakdown.breakdown(stats.start, stats.end, stats.activeByTarget));
    }

    testing::TempDatabaseDir _dir;
    AppDatabase _db{_dir.path()};
    testing::ManualClock _clock{at(kMonday, 12)};
    SessionRepositoryImpl _sessions{std::make_unique<SessionLocalDataSource>(_db), _clock};
    StatsRepositoryImpl _stats{_sessions};
    BreakdownRepositoryImpl _breakdown{_db};
};

// The day a new user tracks: largest first, deleted projects and tasks of another project folded
// into "no project" and "no task", archived projects by name, and the day's edges respected.
TEST_F(BreakdownRepositoryTest, SplitsTheDayByProjectAndTaskLargestFirst) {
    store(at(kMonday, 9), minutes(90), 1, 10);
    store(at(kMonday, 11), minutes(20), 1);
    store(at(kMonday, 12), minutes(10), 1, 20);  // a task of project 2: not project 1's
    store(at(kMonday, 13), hours(1), 2, 20);
    store(at(kMonday, 0), minutes(15));  // the day's first instant
    store(at(kMonday, 15), minutes(7), 9, 99);  // a project deleted since
    store(at(kMonday.addDays(-1), 23, 59), hours(3), 1, 11);  // the evening before
    store(at(kMonday.addDays(1), 0), hours(3), 1, 11);  // the next day's first instant

    const PeriodBreakdown day = breakdownOf(StatsPeriod::day, at(kMonday, 8), std::nullopt);
    EXPECT_EQ(day.start, at(kMonday, 0));
    EXPECT_EQ(day.end, at(kMonday.addDays(1), 0));
    const std::vector<ProjectShare> expected = {
        {1,
         QStringLiteral("Website"),
         false,
         hours(2),
         {{10, QStringLiteral("Landing page"), minutes(90)}, {std::nullopt, {}, minutes(30)}}},
        {2, QStringLiteral("Old client"), true, hours(1), {{20, QStringLiteral("Audit"), hours(1)}}},
        {std::nullopt, {}, false, minutes(22), {}},
    };
    EXPECT_EQ(day.projects, expected);
    EXPECT_EQ(day.total, minutes(202));

    const PeriodBreakdown filtered = breakdownOf(StatsPeriod::day, at(kMonday, 8), 1);
    ASSERT_EQ(filtered.projects.size(), 1u);
    EXPECT_EQ(filtered.projects[0], expected[0]);
    EXPECT_EQ(filtered.total, hours(2));
}

// Whatever the period, the filter, daylight-saving days or unreadable rows, the shares add up
// to the Total card and each project's tasks to the project.
TEST_F(BreakdownRepositoryTest, SharesAlwaysAddUpToThePeriodTotal) {
    const DateTime fallBackSecondRun = DateTime::fromMillisSinceEpoch(1792891800000);  // 02:30 CET
    ASSERT_EQ(fallBackSecondRun.localDate(), kFallBack);
    store(fallBackSecondRun, minutes(45), 1, 10);
    store(at(kFallBack, 23, 30), hours(2), 2);
    store(at(kFallBack.addDays(1), 0), minutes(5), 1, 11);
    store(at(kFallBack, 0), minutes(50));
    store(at(kFallBack.addDays(-3), 10), minutes(33), 9);
    const std::int64_t noon = at(kFallBack, 12).millisSinceEpochFloor();
    for (const char* row :
         {"9223372036854775000, 0, 1", "'abc', 0, 1", "-500000, 0, 1", "60000, 'x', 1", "60000, 0, 'one'"}) {
        await(_db.execute(QStringLiteral("INSERT INTO work_sessions (started_at, active_ms, idle_ms, project_id, "
                                         "created_at) VALUES (?, %1, 0);")
                              .arg(QLatin1String(row)),
                          {SqlValue{noon}}));
    }

    struct Case {
        const char* name;
        StatsPeriod period;
        DateTime anchor;
    };
    for (const Case& c : std::vector<Case>{{"the 25-hour day", StatsPeriod::day, at(kFallBack, 20)},
                                           {"its week", StatsPeriod::week, at(kFallBack, 20)},
                                           {"its month", StatsPeriod::month, at(kFallBack, 20)},
                                           {"the next day", StatsPeriod::day, at(kFallBack.addDays(1), 1)}}) {
        for (const std::optional<std::int64_t> project :
             {std::optional<std::int64_t>(), std::optional<std::int64_t>(1), std::optional<std::int64_t>(2)}) {
            SCOPED_TRACE(std::string(c.name) + (project ? " filtered on " + std::to_string(*project) : ""));
            const PeriodStats stats = await(_stats.statsFor(c.period, c.anchor, project));
            const PeriodBreakdown breakdown = breakdownOf(c.period, c.anchor, project);
            EXPECT_EQ(breakdown.total, stats.totalActive);
            Duration projects{0};
            for (const ProjectShare& share : breakdown.projects) {
                projects += share.active;
                Duration tasks{0};
                for (const TaskShare& task : share.tasks) tasks += task.active;
                if (share.projectId) EXPECT_EQ(tasks, share.active) << share.name.toStdString();
            }
            EXPECT_EQ(projects, stats.totalActive);
        }
    }
    // The negative row counts as none, so the day holds exactly what was stored in it.
    EXPECT_EQ(breakdownOf(StatsPeriod::day, at(kFallBack, 20), std::nullopt).total, minutes(45 + 120 + 50));
}

}  // namespace
}  // namespace zorbel
