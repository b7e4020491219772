/*
 * Drives saving, reading, correcting and totalling work sessions through the repository and the
 * use cases above it, against a real SQLite file in a temporary directory. Each repository call is
 * awaited before its result is checked. The fixture shares one database and one hand-set clock;
 * that clock supplies creation times and decides which day counts as today. Days run from one
 * local midnight to the next, so the expected numbers hold only in the Europe/Paris zone. Tests
 * with damaged tables must write the file before the first call that makes the database open it.
 */
#include <cstdlib>

#include <QDir>
#include <gtest/gtest.h>

#include "await.h"
#include "core/utils/duration_sum.h"
#include "features/projects/data/project_repository_impl.h"
#include "features/sessions/data/session_repository_impl.h"
#include "features/time_tracking/domain/get_today_active_duration.h"
#include "features/time_tracking/domain/save_work_session.h"
#include "manual_time.h"
#include "storage_test_support.h"

namespace zorbel {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using testing::await;

// Daylight-saving days in Europe/Paris: clocks go forward on 29 March 2026 (a 23-hour day) and
// back on 25 October 2026 (a 25-hour day).
constexpr LocalDate kSpringForward{2026, 3, 29};
constexpr LocalDate kFallBack{2026, 10, 25};
// No clock change falls on this day, so adding hours to a time on it gives the expected wall-clock
// time.
constexpr LocalDate kPlainDay{2026, 5, 12};

// GoogleTest builds a new fixture for each test, so every test starts with its own directory and
// no sessions from another one.
class SessionStoreTest : public ::testing::Test {
protected:
    // Local midnights and day lengths below are computed for this zone. An unset TZ gives a null
    // pointer, which ASSERT_STREQ reports as a mismatch, and a fatal failure here keeps the test
    // body from running.
    void SetUp() override { ASSERT_STREQ(std::getenv("TZ"), "Europe/Paris"); }

    // Stores a session without idle time, project or id, ending exactly its active time after the
    // start. Waiting for the save ensures that a following read sees the row.
    void save(DateTime start, milliseconds active) {
        WorkSession session;
        session.startedAt = start;
        session.endedAt = start + active;
        session.activeDuration = active;
        await(_save.call(session));
    }
    // Keeps the repository's order and any duplicates, so callers check sorting and repeated
    // starts along with membership.
    std::vector<std::int64_t> startsBetween(DateTime from, DateTime to) {
        std::vector<std::int64_t> starts;
        for (const WorkSession& s : await(_repository.sessionsBetween(from, to))) {
            starts.push_back(s.startedAt.millisSinceEpochFloor());
        }
        return starts;
    }
    // The argument only picks the day: any instant within it must give the same total.
    Duration dayTotal(DateTime anyTimeOfDay) { return await(_repository.activeDurationForDay(anyTimeOfDay)); }

    // The order of these members matters. Each one is built from those above it, and destruction
    // runs in reverse, so the database goes away before the directory that holds its file.
    testing::TempDatabaseDir _dir;
    AppDatabase _db{_dir.path()};
    testing::ManualClock _clock{DateTime::fromLocal(kPlainDay, 12)};
    SessionRepositoryImpl _repository{std::make_unique<SessionLocalDataSource>(_db), _clock};
    SaveWorkSession _save{_repository};
    GetTodayActiveDuration _today{_repository, _clock};
};

TEST_F(SessionStoreTest, EmptyTableAnswersNothingAndZero) {
    EXPECT_TRUE(await(_repository.sessionsBetween(DateTime::fromMillisSinceEpoch(0), DateTime::fromLocal({2100, 1, 1})))
                    .empty());
    EXPECT_EQ(dayTotal(_clock.now()), Duration::zero());
    // With no rows, the default DayActive has to come back: no active time and nothing counted as
    // unreadable.
    EXPECT_EQ(await(_today.call()), DayActive{});
}

// Each field takes a different rounding path. The start loses its 999 microseconds, the end floors
// from -1 microsecond to -1 millisecond, and the active time of 1'999 microseconds is cut to 1
// millisecond.
TEST_F(SessionStoreTest, SavedSessionReadsBackCutToMilliseconds) {
    WorkSession session;
    session.startedAt = DateTime::fromLocal(kPlainDay, 9, 0, 0, 999);
    session.endedAt = DateTime::fromMicrosSinceEpoch(-1);
    session.activeDuration = Duration(1'999);
    session.idleDuration = Duration(-1'999);
    session.projectId = 3;
    await(_save.call(session));

    // The span ends at the clock's noon, after the 09:00 start. The session's end lies before
    // 1970, yet the session is still found, because only the start is compared.
    const auto sessions = await(_repository.sessionsBetween(DateTime::fromLocal(kPlainDay), _clock.now()));
    // Fatal on purpose: front() on an empty result would be undefined behaviour.
    ASSERT_EQ(sessions.size(), 1u);
    const WorkSession& read = sessions.front();
    EXPECT_TRUE(read.id.has_value());
    EXPECT_EQ(read.startedAt, DateTime::fromLocal(kPlainDay, 9));
    EXPECT_EQ(read.endedAt, DateTime::fromMillisSinceEpoch(-1));
    EXPECT_EQ(read.activeDuration, milliseconds(1));
    // A negative duration reads as none.
    EXPECT_EQ(read.idleDuration, Duration::zero());
    EXPECT_EQ(read.projectId, 3);
    EXPECT_FALSE(read.taskId.has_value());

    // Read with plain SQL to see the stored column itself, which the save fills from the
    // repository's clock and not from the session.
    const auto createdAt = testing::rowsOf(_db, "SELECT created_at FROM work_sessions;").at(0).integer(u"created_at");
    EXPECT_EQ(createdAt, _clock.now().millisSinceEpochFloor());
}

// Rows another tool (or a damaged file) left: a table without the NOT NULL constraints of ours,
// so NULL and text can stand where numbers belong.
TEST_F(SessionStoreTest, DamagedRowsAreLeftOutAndCountedAndNoTotalGoesNegativeOrWraps) {
    // The rows of this day start one millisecond apart, from nine to nine + 4, which gives them
    // distinct starts and a fixed order.
    const std::int64_t nine = DateTime::fromLocal(kPlainDay, 9).millisSinceEpochFloor();
    const std::int64_t hour = 3'600'000;
    // Has to run before the first use of _db, which would otherwise set up its own tables. The
    // user_version of 3 marks the file as current, so these looser tables are taken as they are.
    testing::execDirect(
        _dir.path(),
        {QStringLiteral("CREATE TABLE work_sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, started_at INTEGER, "
                        "ended_at INTEGER, active_ms INTEGER, idle_ms INTEGER, project_id INTEGER, task_id INTEGER, "
                        "created_at INTEGER);"),
         QStringLiteral("CREATE TABLE projects (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, color TEXT, "
                        "archived INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL);"),
         QStringLiteral("CREATE TABLE tasks (id INTEGER PRIMARY KEY AUTOINCREMENT, project_id INTEGER NOT NULL, "
                        "name TEXT NOT NULL, archived INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL);"),
         QStringLiteral("PRAGMA user_version = 3;"),
         // The good hour, and beside it: a negative active time, one near 2^63, a NULL and a text.
         QStringLiteral("INSERT INTO work_sessions VALUES (1, %1, %2, %3, 0, NULL, NULL, %1);")
             .arg(nine)
             .arg(nine + hour)
             .arg(hour),
         QStringLiteral("INSERT INTO work_sessions VALUES (2, %1, %1, -500000, 0, NULL, NULL, %1);").arg(nine + 1),
         QStringLiteral("INSERT INTO work_sessions VALUES (3, %1, %1, 9223372036854775000, 0, NULL, NULL, %1);")
             .arg(nine + 2),
         QStringLiteral("INSERT INTO work_sessions VALUES (4, %1, %1, NULL, 0, NULL, NULL, %1);").arg(nine + 3),
         QStringLiteral("INSERT INTO work_sessions VALUES (5, %1, %1, 'abc', 0, NULL, NULL, %1);").arg(nine + 4),
         QStringLiteral("INSERT INTO work_sessions VALUES (6, %1, %1, 1000, 0, NULL, NULL, %1);")
             .arg(DateTime::fromLocal(kPlainDay.addDays(-1), 9).millisSinceEpochFloor())});

    // Row 1 gives the hour. Row 2, with its negative time, is readable but adds zero. Rows 3, 4
    // and 5 are the three left out: the huge value does not fit once turned into microseconds, and
    // NULL and text are no numbers.
    EXPECT_EQ(await(_today.call()), (DayActive{hours(1), 3}));
    EXPECT_EQ(dayTotal(_clock.now()), hours(1));
    const SessionsRead read = await(_repository.readSessionsBetween(DateTime::fromLocal(kPlainDay), _clock.now()));
    EXPECT_EQ(read.unreadable, 3);
    // Two sessions remain, the good hour and the negative one read as zero. The size check is
    // fatal because the next lines index into the list.
    ASSERT_EQ(read.sessions.size(), 2u);
    EXPECT_EQ(read.sessions[0].activeDuration, hours(1));
    EXPECT_EQ(read.sessions[1].activeDuration, Duration::zero());
    // The day before holds only its own good row.
    _clock.set(DateTime::fromLocal(kPlainDay.addDays(-1), 12));
    // The count of unreadable rows belongs to the day asked for: the damaged rows start a day
    // later, so it is 0 here.
    EXPECT_EQ(await(_today.call()), (DayActive{milliseconds(1000), 0}));
}

TEST(DurationSumTest, HeldAtTheLongestDurationInsteadOfWrapping) {
    // The plain sum would pass the maximum by 5, and signed overflow is undefined behaviour in
    // C++. The result stays at the maximum instead.
    EXPECT_EQ(addSaturating(Duration::max() - Duration(5), Duration(10)), Duration::max());
    EXPECT_EQ(addSaturating(Duration(5), Duration(10)), Duration(15));
}

// A session belongs to a span when its start is at or after the lower bound and before the upper
// one. The last check uses bounds of t plus 999 and t plus 1'500 microseconds, which floor to t
// and t + 1 ms, so only the session at t fits.
TEST_F(SessionStoreTest, SpansAreHalfOpenOnTheStartAlone) {
    const DateTime t = DateTime::fromLocal(kPlainDay, 10);
    const milliseconds ms(1);
    save(t, minutes(5));
    save(t - ms, hours(3));  // ends long after t: only its start counts
    save(t - ms, minutes(1));  // same start: both are returned
    save(t + ms, minutes(1));
    save(t - hours(1), minutes(1));

    const auto tMs = t.millisSinceEpochFloor();
    // Equal bounds hold nothing, even though a session starts exactly at t.
    EXPECT_TRUE(startsBetween(t, t).empty());
    // The session exactly on the lower bound is in and the one at t is out. The two that share a
    // start both appear, in ascending order with the rest.
    EXPECT_EQ(startsBetween(t - hours(1), t), (std::vector<std::int64_t>{tMs - 3'600'000, tMs - 1, tMs - 1}));
    EXPECT_EQ(startsBetween(t, t + ms + ms), (std::vector<std::int64_t>{tMs, tMs + 1}));
    // Sub-millisecond bounds are floored like stored instants.
    EXPECT_EQ(startsBetween(t + Duration(999), t + Duration(1'500)), (std::vector<std::int64_t>{tMs}));
}

// The length is the real time between the two local midnights, which is not 24 hours when the
// clocks change.
struct DayCase {
    const char* name;
    LocalDate day;
    hours expectedLength;
};
// GoogleTest finds this overload by argument type and prints the case's name in failure messages
// instead of its raw bytes.
void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }

class DayWindowTest : public SessionStoreTest, public ::testing::WithParamInterface<DayCase> {};

// The active times inside the day are different powers of ten, so the digits of a total show which
// sessions were counted: 1 + 10 + 100 + 1'000 gives 1'111.
TEST_P(DayWindowTest, DayRunsFromItsMidnightToTheNextOne) {
    const DayCase& c = GetParam();
    const DateTime midnight = DateTime::startOfLocalDay(c.day);
    const DateTime nextMidnight = DateTime::startOfLocalDay(c.day.addDays(1));
    // Confirms the zone rules first; with a wrong day length, the totals below would fail for a
    // misleading reason.
    ASSERT_EQ(nextMidnight - midnight, c.expectedLength);
    const milliseconds ms(1);

    save(midnight - ms, hours(2));  // previous day, although mostly inside this one
    save(midnight, milliseconds(1));  // first millisecond of the day
    save(midnight + hours(2), milliseconds(10));
    save(nextMidnight - minutes(30), milliseconds(100));  // 23:30, after 24 hours on a long day
    save(nextMidnight - ms, milliseconds(1'000));  // last millisecond of the day
    save(nextMidnight, milliseconds(10'000));  // next day
    save(midnight + hours(24), milliseconds(100'000));  // 00:00 or 01:00 next day on a short day,
                                                        // 23:00 on a long one

    const milliseconds at2300OnLongDay = c.expectedLength > hours(24) ? milliseconds(100'000) : milliseconds(0);
    // On the 25-hour day, the session 24 hours after midnight still belongs to it, which makes
    // 101'111 milliseconds. On the other days the total stays at 1'111.
    const Duration expected = milliseconds(1'111) + at2300OnLongDay;
    // The first instant, the last millisecond and a time in between must all resolve to the same
    // day. Twelve hours after midnight is 13:00 in spring and 11:00 in autumn on the days of the
    // change.
    EXPECT_EQ(dayTotal(midnight), expected);
    EXPECT_EQ(dayTotal(nextMidnight - ms), expected);
    EXPECT_EQ(dayTotal(midnight + hours(12)), expected);

    // The use case takes its day from the clock, so it has to agree with the totals asked for by
    // explicit time.
    _clock.set(midnight + hours(12));
    EXPECT_EQ(await(_today.call()).active, expected);
    // Exactly at midnight, today is already the new day, and none of the old day's sessions may
    // count.
    _clock.set(nextMidnight);
    // The next day holds the session at its midnight and, unless this day is 25 hours long, the
    // one 24 hours after this day's midnight.
    const Duration nextDay = c.expectedLength > hours(24) ? milliseconds(10'000) : milliseconds(110'000);
    EXPECT_EQ(await(_today.call()).active, nextDay);
}

// The generator turns each case's name into the test's suffix. GoogleTest requires these to be
// unique and made of plain name characters.
INSTANTIATE_TEST_SUITE_P(Days, DayWindowTest,
                         ::testing::Values(DayCase{"plain", kPlainDay, hours(24)},
                                           DayCase{"springForward", kSpringForward, hours(23)},
                                           DayCase{"fallBack", kFallBack, hours(25)}),
                         [](const ::testing::TestParamInfo<DayCase>& info) { return std::string(info.param.name); });

// Corrections after the fact: a stored session rewritten, removed and put back exactly, each
// announced so totals can follow.
TEST_F(SessionStoreTest, UpdateRemoveAndRestoreByIdAndAnnounceEachChange) {
    // Declared before the repository that receives its address, so it is destroyed after it. The
    // fixture's own repository has no events object, hence the second one here, on the same
    // database and clock.
    SessionStoreEvents events;
    SessionRepositoryImpl repository(std::make_unique<SessionLocalDataSource>(_db), _clock, &events);
    int announced = 0;
    QObject::connect(&events, &SessionStoreEvents::sessionsChanged, [&] { ++announced; });
    const DateTime start = DateTime::fromLocal(kPlainDay, 9);
    await(repository.saveSession(WorkSession{std::nullopt, start, start + hours(1), minutes(50), minutes(10), 3, 4}));
    await(repository.saveSession(WorkSession{std::nullopt, start + hours(2), start + hours(3), hours(1), {}, {}, {}}));
    EXPECT_EQ(announced, 2);
    // The 24 hours from 09:00 cover both sessions, and the order by start makes stored[0] the one
    // at 09:00 and stored[1] the one at 11:00.
    std::vector<WorkSession> stored = await(repository.sessionsBetween(start, start + hours(24)));
    ASSERT_EQ(stored.size(), 2u);

    // The copy keeps its id, which is how the update finds the row. Resetting the task from 4 to
    // nothing checks that an empty optional overwrites the old value instead of leaving it in
    // place.
    WorkSession corrected = stored[0];
    corrected.endedAt = start + minutes(40);
    corrected.activeDuration = minutes(40);
    corrected.idleDuration = {};
    corrected.projectId = 7;
    corrected.taskId = std::nullopt;
    await(repository.updateSession(corrected));
    await(repository.removeSession(*stored[1].id));
    // Two saves, one update and one removal.
    EXPECT_EQ(announced, 4);
    std::vector<WorkSession> after = await(repository.sessionsBetween(start, start + hours(24)));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].id, corrected.id);
    EXPECT_EQ(after[0].endedAt, corrected.endedAt);
    EXPECT_EQ(after[0].activeDuration, minutes(40));
    EXPECT_EQ(after[0].idleDuration, Duration::zero());
    EXPECT_EQ(after[0].projectId, 7);
    EXPECT_EQ(after[0].taskId, std::nullopt);
    // Asked through the fixture's repository, which shares the database: 40 corrected minutes
    // remain of the former 50 plus 60.
    EXPECT_EQ(dayTotal(start), minutes(40));

    // Takes the session as it was read before its removal, id included, so it returns as the same
    // record and not as a new one.
    await(repository.restoreSession(stored[1]));
    after = await(repository.sessionsBetween(start, start + hours(24)));
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].id, stored[1].id) << "put back under its own id";
    EXPECT_EQ(after[1].activeDuration, hours(1));

    // Gone meanwhile: the caller hears of it, and nothing is announced.
    EXPECT_THROW(await(repository.removeSession(12345)), std::runtime_error);
    // Everything but the id is valid, so the failure can only come from there being no such row.
    WorkSession missing = corrected;
    missing.id = 12345;
    EXPECT_THROW(await(repository.updateSession(missing)), std::runtime_error);
    // The restore was the fifth change; the two failed calls added nothing.
    EXPECT_EQ(announced, 5);
}

TEST_F(SessionStoreTest, FailuresReachTheCaller) {
    testing::TempDatabaseDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.path()));  // a directory where the file should be
    // Construction does not throw here: the failure to open appears when a call needs the
    // database.
    AppDatabase broken(dir.path());
    SessionRepositoryImpl repository(std::make_unique<SessionLocalDataSource>(broken), _clock);
    WorkSession session;
    // Saving, listing and totalling each have to report the open error, so a caller cannot mistake
    // an unusable file for an empty one.
    EXPECT_THROW(await(repository.saveSession(session)), DatabaseOpenError);
    EXPECT_THROW(await(repository.sessionsBetween(DateTime{}, _clock.now())), DatabaseOpenError);
    EXPECT_THROW(await(repository.activeDurationForDay(_clock.now())), DatabaseOpenError);
}

// Runs without the fixture: its instants are plain milliseconds since the epoch, so the time zone
// plays no part.
TEST(StoredNullTest, NullInARequiredColumnLeavesTheSessionOutAndFailsTheProjects) {
    testing::TempDatabaseDir dir;
    // A current-version file whose tables let NULLs in where the schema forbids them.
    testing::execDirect(
        dir.path(), {"CREATE TABLE work_sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, started_at INTEGER, "
                     "ended_at INTEGER, active_ms INTEGER, idle_ms INTEGER, project_id INTEGER, task_id INTEGER, "
                     "created_at INTEGER)",
                     "CREATE TABLE projects (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, color TEXT, "
                     "archived INTEGER, created_at INTEGER)",
                     "INSERT INTO work_sessions (started_at, active_ms, idle_ms, created_at) VALUES (1000, 5, 0, 1)",
                     "INSERT INTO work_sessions (started_at, active_ms, idle_ms, created_at) VALUES (2000, 7, 0, NULL)",
                     "INSERT INTO projects (name, archived, created_at) VALUES ('fine', 0, 1), (NULL, 0, 1)",
                     "PRAGMA user_version = 3"});
    AppDatabase db(dir.path());
    // The constructors need a clock, but the reads below use explicit bounds or none.
    testing::ManualClock clock(DateTime::fromMillisSinceEpoch(0));
    SessionRepositoryImpl sessions(std::make_unique<SessionLocalDataSource>(db), clock);
    ProjectRepositoryImpl projects(std::make_unique<ProjectLocalDataSource>(db), clock);

    // The session with the NULL is left out and counted; the other one still reads.
    const SessionsRead read = await(
        sessions.readSessionsBetween(DateTime::fromMillisSinceEpoch(0), DateTime::fromMillisSinceEpoch(3000)));
    // Both starts, 1000 and 2000, lie within the span. The second row is dropped for its NULL
    // created_at alone, although its start and active time are readable.
    EXPECT_EQ(read.sessions.size(), 1u);
    EXPECT_EQ(read.unreadable, 1);
    // Projects are stricter: one row with a NULL name fails the whole list, and the good row is
    // not returned either.
    EXPECT_THROW(await(projects.activeProjects()), std::runtime_error);
}

}  // namespace
}  // namespace zorbel
