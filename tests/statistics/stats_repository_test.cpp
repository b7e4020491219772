/*
 * Checks the figures computed from stored work sessions against a real calendar with daylight
 * saving. Sessions are saved into a temporary database file, read back by StatsRepositoryImpl
 * through a wrapper that counts the reads, and summed into the buckets of a day, week or month, or
 * into one entry per day. One large table of cases carries the calendar edge cases, and the tests
 * after it cover week ranges, the daily heatmap and a store that cannot open. Times are written as
 * local wall-clock times, so the tests hold only when the process runs in the Europe/Paris zone,
 * which the fixture checks first.
 */
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QDate>
#include <QDir>
#include <gtest/gtest.h>

#include "await.h"
#include "features/sessions/data/session_repository_impl.h"
#include "features/statistics/data/stats_repository_impl.h"
#include "features/statistics/domain/get_daily_activity.h"
#include "features/statistics/domain/get_period_stats.h"
#include "manual_time.h"
#include "storage_test_support.h"

namespace zorbel {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using testing::await;

// Europe/Paris: clocks go forward on 29 March 2026 (02:00 does not exist) and back on
// 25 October 2026 (02:00 to 03:00 happens twice).
constexpr LocalDate kSpringForward{2026, 3, 29};
constexpr LocalDate kFallBack{2026, 10, 25};
// 14 December 2026 is a Monday and the 20th the Sunday that ends the same week, so the two
// constants are the first and last day of one Monday-to-Sunday week, far from either clock change.
constexpr LocalDate kMonday{2026, 12, 14};
constexpr LocalDate kSunday{2026, 12, 20};

// Short form of a session for the test tables. It is an aggregate, so a row may leave out the last
// member and then stands for a session without a project.
struct Stored {
    DateTime start;
    Duration active;
    std::optional<std::int64_t> projectId = std::nullopt;
};

// Turns a local wall-clock time into an instant. It cannot tell the two runs of 02:30 on the
// fall-back day apart, so the tests give those as milliseconds since the epoch instead.
DateTime at(LocalDate date, int hour, int minute = 0) { return DateTime::fromLocal(date, hour, minute); }

// Counts listings, so a test sees how many queries one call costs.
class CountingSessions final : public SessionRepository {
public:
    // Keeps only a reference, so the wrapped repository must outlive this object.
    explicit CountingSessions(SessionRepository& inner) : _inner(inner) {}
    // The writing methods pass straight through and touch no counter, so a test may save either
    // way without disturbing the counts.
    QCoro::Task<void> saveSession(WorkSession s) override { return _inner.saveSession(std::move(s)); }
    QCoro::Task<void> updateSession(WorkSession s) override { return _inner.updateSession(std::move(s)); }
    QCoro::Task<void> removeSession(std::int64_t id) override { return _inner.removeSession(id); }
    QCoro::Task<void> restoreSession(WorkSession s) override { return _inner.restoreSession(std::move(s)); }
    QCoro::Task<std::vector<WorkSession>> sessionsBetween(DateTime from, DateTime to) override {
        // The method is a plain function that returns the inner task, not a coroutine, so the
        // counter moves at the call itself and not when the task is awaited.
        ++listings;
        return _inner.sessionsBetween(from, to);
    }
    QCoro::Task<SessionsRead> readSessionsBetween(DateTime from, DateTime to) override {
        ++listings;
        return _inner.readSessionsBetween(from, to);
    }
    QCoro::Task<void> visitSessionsBetween(DateTime from, DateTime to, SessionVisitor& visitor) override {
        // Visits are counted apart from listings, so a test can tell rows that are handed over one
        // at a time from rows that come back as a whole vector.
        ++visits;
        return _inner.visitSessionsBetween(from, to, visitor);
    }
    QCoro::Task<Duration> activeDurationForDay(DateTime day) override { return _inner.activeDurationForDay(day); }
    int listings = 0;
    int visits = 0;

private:
    SessionRepository& _inner;
};

class StatsRepositoryTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. Without it, another zone would show
    // up as many puzzling wrong hours instead of one clear message. An unset TZ gives a null
    // pointer, which ASSERT_STREQ reports as a mismatch.
    void SetUp() override { ASSERT_STREQ(std::getenv("TZ"), "Europe/Paris"); }

    // Saves through _sessions and not through _counting, and awaits each save before the next, so
    // the rows are all in the file when the method returns and both counters still stand at zero.
    void store(const std::vector<Stored>& sessions) {
        for (const Stored& s : sessions) {
            WorkSession session;
            session.startedAt = s.start;
            // The end is kept consistent with the two durations: a session from 09:00 with one
            // active hour and one idle minute ends at 10:01.
            session.endedAt = s.start + s.active + minutes(1);
            session.activeDuration = s.active;
            session.idleDuration = minutes(1);
            session.projectId = s.projectId;
            await(_sessions.saveSession(session));
        }
    }

    // The order of these members matters. Each one uses those above it, and destruction runs
    // backwards, so the database goes before the folder that holds its file.
    testing::TempDatabaseDir _dir;
    AppDatabase _db{_dir.path()};
    testing::ManualClock _clock{at(kMonday, 12)};
    SessionRepositoryImpl _sessions{std::make_unique<SessionLocalDataSource>(_db), _clock};
    CountingSessions _counting{_sessions};
    StatsRepositoryImpl _stats{_counting};
};

// One row of the table below: the stored sessions and the three arguments of the query come first,
// then what the answer must be. Rows are filled by position, so a new member in the middle shifts
// the meaning of every row.
struct PeriodCase {
    std::string name;
    std::vector<Stored> sessions;
    StatsPeriod period;
    DateTime anchor;
    std::optional<std::int64_t> projectId;
    DateTime start;
    // The midnight after the last day, so the end of one period equals the start of the next.
    DateTime end;
    std::size_t bucketCount;
    // Bucket index, from zero, to its active time. A bucket that is not listed here must be
    // exactly zero, so each case checks all its buckets.
    std::map<int, Duration> nonZeroBuckets;
    Duration total;
    int count;
    // Index of the bucket with the most active time, or empty when no bucket has any.
    std::optional<int> busiest;
};

// Rows another tool left beside a good session: the figures keep it, leave the others out and
// say how many, under every filter, and neither the total nor the heatmap wraps.
TEST_F(StatsRepositoryTest, RowsThatCannotBeReadAreLeftOutOfTheFiguresAndCounted) {
    store({{at(kMonday, 9), hours(1), 2}});
    const std::int64_t ten = at(kMonday, 10).millisSinceEpochFloor();
    // The first value lies 807 below the largest 64-bit integer, so adding the good session's
    // 3,600,000 ms to it would overflow. The second is text in an integer column, and the third is
    // negative.
    for (const char* active : {"9223372036854775000", "'abc'", "-500000"}) {
        // Written with raw SQL, going round the repository's own save. The value is pasted into
        // the statement and not bound, so that 'abc' arrives as an SQL text literal, which the
        // column's integer affinity cannot convert.
        await(_db.execute(
            QStringLiteral("INSERT INTO work_sessions (started_at, active_ms, idle_ms, project_id, created_at) "
                           "VALUES (?, %1, 0, 2, 0);")
                .arg(QLatin1String(active)),
            {SqlValue{ten}}));
    }
    // The same rows are asked for without a filter and then for project 7, which no row bears.
    for (const std::optional<std::int64_t> project : {std::optional<std::int64_t>(), std::optional<std::int64_t>(7)}) {
        const PeriodStats stats = await(_stats.statsFor(StatsPeriod::week, at(kMonday, 12), project));
        // The count is the same under both filters although the inserted rows carry project 2, so
        // it must not be taken after filtering by project.
        EXPECT_EQ(stats.unreadable, 2);
        EXPECT_EQ(stats.totalActive, project ? Duration::zero() : Duration(hours(1)));
    }
    // The range is exactly one local day, from midnight to midnight, so a single entry comes back
    // and its hour is the good session's alone.
    const auto days = await(_stats.dailyActivity(at(kMonday, 0), at(kMonday.addDays(1), 0), std::nullopt));
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].active, hours(1));
}

// Runs every case through the use case, the repository and a real database file. A session belongs
// wholly to the bucket in which it starts, so 40 minutes from 23:50 all land in hour 23 and none
// on the next day.
TEST_F(StatsRepositoryTest, PeriodFiguresFollowTheCalendarAndTheStartOfEachSession) {
    const DateTime fallBackFirstRun = DateTime::fromMillisSinceEpoch(1792888200000);  // 02:30 CEST
    const DateTime fallBackSecondRun = DateTime::fromMillisSinceEpoch(1792891800000);  // 02:30 CET
    // These checks guard the two constants: both must read as hour 2 on the local clock and lie
    // one hour apart, or the repeated-hour case below would prove nothing.
    ASSERT_EQ(fallBackFirstRun.localHour(), 2);
    ASSERT_EQ(fallBackSecondRun.localHour(), 2);
    ASSERT_EQ(fallBackSecondRun - fallBackFirstRun, hours(1));

    // Day buckets stand for the hours of the clock and not for elapsed hours, so there are always
    // 24. The spring-forward day lasts 23 hours: 01:30 goes to bucket 1, 03:10 to bucket 3, and
    // bucket 2 stays empty. The fall-back day lasts 25 hours, and its two sessions at 02:30 add up
    // in bucket 2 as 10 + 15 = 25 minutes. In the tie case bucket 15 reaches 10 + 20 = 30 minutes,
    // the same as bucket 9, and 9 wins.
    const std::vector<PeriodCase> cases = {
        {"a 23:50 session counts whole in the 23 h bucket",
         {{at(kMonday, 23, 50), minutes(40)}},
         StatsPeriod::day,
         at(kMonday, 8),
         {},
         at(kMonday, 0),
         at(kMonday.addDays(1), 0),
         24,
         {{23, minutes(40)}},
         minutes(40),
         1,
         23},
        {"and adds nothing to the next day",
         {{at(kMonday, 23, 50), minutes(40)}},
         StatsPeriod::day,
         at(kMonday.addDays(1), 0),
         {},
         at(kMonday.addDays(1), 0),
         at(kMonday.addDays(2), 0),
         24,
         {},
         {},
         0,
         {}},
        {"a Sunday 23:30 session belongs to the week that ends that Sunday",
         {{at(kSunday, 23, 30), hours(2)}},
         StatsPeriod::week,
         at(kSunday, 12),
         {},
         at(kMonday, 0),
         at(kMonday.addDays(7), 0),
         7,
         {{6, hours(2)}},
         hours(2),
         1,
         6},
        {"and the following week does not see it",
         {{at(kSunday, 23, 30), hours(2)}},
         StatsPeriod::week,
         at(kMonday.addDays(7), 9),
         {},
         at(kMonday.addDays(7), 0),
         at(kMonday.addDays(14), 0),
         7,
         {},
         {},
         0,
         {}},
        {"a leap February has 29 buckets",
         {{at({2028, 2, 29}, 10), minutes(5)}},
         StatsPeriod::month,
         at({2028, 2, 10}, 10),
         {},
         at({2028, 2, 1}, 0),
         at({2028, 3, 1}, 0),
         29,
         {{28, minutes(5)}},
         minutes(5),
         1,
         28},
        {"a 30-day month has 30",
         {},
         StatsPeriod::month,
         at({2026, 4, 30}, 23),
         {},
         at({2026, 4, 1}, 0),
         at({2026, 5, 1}, 0),
         30,
         {},
         {},
         0,
         {}},
        {"a 31-day month with the spring change has 31",
         {{at({2026, 3, 31}, 23, 59), minutes(1)}},
         StatsPeriod::month,
         at({2026, 3, 1}, 0),
         {},
         at({2026, 3, 1}, 0),
         at({2026, 4, 1}, 0),
         31,
         {{30, minutes(1)}},
         minutes(1),
         1,
         30},
        {"the spring-forward day has 24 buckets and the skipped hour stays empty",
         {{at(kSpringForward, 1, 30), minutes(20)}, {at(kSpringForward, 3, 10), minutes(30)}},
         StatsPeriod::day,
         at(kSpringForward, 12),
         {},
         at(kSpringForward, 0),
         at(kSpringForward, 0) + hours(23),
         24,
         {{1, minutes(20)}, {3, minutes(30)}},
         minutes(50),
         2,
         3},
        {"both runs through the repeated hour land in its bucket",
         {{fallBackFirstRun, minutes(10)}, {fallBackSecondRun, minutes(15)}},
         StatsPeriod::day,
         at(kFallBack, 18),
         {},
         at(kFallBack, 0),
         at(kFallBack, 0) + hours(25),
         24,
         {{2, minutes(25)}},
         minutes(25),
         2,
         2},
        {"sessions without active time count but make no busiest",
         {{at(kMonday, 9), {}}, {at(kMonday, 10), {}}},
         StatsPeriod::day,
         at(kMonday, 9),
         {},
         at(kMonday, 0),
         at(kMonday.addDays(1), 0),
         24,
         {},
         {},
         2,
         {}},
        {"a tie goes to the earlier bucket",
         {{at(kMonday, 9), minutes(30)}, {at(kMonday, 15), minutes(10)}, {at(kMonday, 15, 30), minutes(20)}},
         StatsPeriod::day,
         at(kMonday, 9),
         {},
         at(kMonday, 0),
         at(kMonday.addDays(1), 0),
         24,
         {{9, minutes(30)}, {15, minutes(30)}},
         hours(1),
         3,
         9},
        {"a project filter keeps that project's sessions only",
         {{at(kMonday, 9), minutes(10), 1}, {at(kMonday, 10), minutes(20), 2}, {at(kMonday, 11), minutes(40)}},
         StatsPeriod::day,
         at(kMonday, 9),
         2,
         at(kMonday, 0),
         at(kMonday.addDays(1), 0),
         24,
         {{10, minutes(20)}},
         minutes(20),
         1,
         10},
        {"without a filter sessions without a project count too",
         {{at(kMonday, 9), minutes(10), 1}, {at(kMonday, 11), minutes(40)}},
         StatsPeriod::day,
         at(kMonday, 9),
         {},
         at(kMonday, 0),
         at(kMonday.addDays(1), 0),
         24,
         {{9, minutes(10)}, {11, minutes(40)}},
         minutes(50),
         2,
         11},
        {"a filter that no session bears gives every bucket at zero",
         {{at(kMonday, 9), minutes(10), 1}},
         StatsPeriod::week,
         at(kMonday, 9),
         999,
         at(kMonday, 0),
         at(kMonday.addDays(7), 0),
         7,
         {},
         {},
         0,
         {}},
        {"a month before 1970",
         {{at({1965, 7, 4}, 14), hours(1)}},
         StatsPeriod::month,
         at({1965, 7, 20}, 0),
         {},
         at({1965, 7, 1}, 0),
         at({1965, 8, 1}, 0),
         31,
         {{3, hours(1)}},
         hours(1),
         1,
         3},
        {"a week far in the future",
         {{at({2200, 1, 1}, 8), hours(3)}},
         StatsPeriod::week,
         at({2200, 1, 1}, 0),
         {},
         at({2199, 12, 30}, 0),
         at({2200, 1, 6}, 0),
         7,
         {{2, hours(3)}},
         hours(3),
         1,
         2},
    };

    for (const PeriodCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case on a fresh file, so cases cannot see each other's sessions.
        testing::TempDatabaseDir dir;
        AppDatabase db(dir.path());
        SessionRepositoryImpl sessions(std::make_unique<SessionLocalDataSource>(db), _clock);
        CountingSessions counting(sessions);
        StatsRepositoryImpl repository(counting);
        // Only the start, the active time and the project are set, since these are what the
        // figures are expected to follow. The saves go below the counter, so it still reads zero
        // when the query starts.
        for (const Stored& s : c.sessions) {
            WorkSession session;
            session.startedAt = s.start;
            session.activeDuration = s.active;
            session.projectId = s.projectId;
            await(sessions.saveSession(session));
        }

        GetPeriodStats useCase(repository);
        const PeriodStats stats = await(useCase.call(c.period, c.anchor, c.projectId));
        // One query for the whole period, not one for each bucket, which would cost 24 for a day
        // and 31 for a long month.
        EXPECT_EQ(counting.listings, 1);
        EXPECT_EQ(stats.period, c.period);
        EXPECT_EQ(stats.start.toIsoString(), c.start.toIsoString());
        EXPECT_EQ(stats.end.toIsoString(), c.end.toIsoString());
        // Fatal, because the loop and the busiest check below index into the buckets by expected
        // position.
        ASSERT_EQ(stats.buckets.size(), c.bucketCount);
        const std::vector<DateTime> starts = StatsRepositoryImpl::_bucketStarts(c.period, c.anchor);
        for (std::size_t i = 0; i < stats.buckets.size(); ++i) {
            EXPECT_EQ(stats.buckets[i].start, starts[i]) << i;
            // Equal starts are allowed: on the spring-forward day 02:00 does not exist, so two
            // neighbouring buckets may begin at the same instant.
            if (i > 0) EXPECT_GE(stats.buckets[i].start, stats.buckets[i - 1].start) << i;
            const auto expected = c.nonZeroBuckets.find(static_cast<int>(i));
            EXPECT_EQ(stats.buckets[i].active, expected == c.nonZeroBuckets.end() ? Duration::zero() : expected->second)
                << "bucket " << i;
        }
        EXPECT_EQ(stats.buckets.front().start, stats.start);
        EXPECT_EQ(stats.totalActive, c.total);
        EXPECT_EQ(stats.sessionCount, c.count);
        // Empty needs both no time and no sessions. Two sessions without active time give a total
        // of zero and a count of 2, and must not pass for an empty period.
        EXPECT_EQ(stats.isEmpty(), c.total == Duration::zero() && c.count == 0);
        // Fatal, because the next line dereferences the value. The busiest bucket is returned as a
        // bucket and not as an index, so it is compared whole, start and time together.
        ASSERT_EQ(stats.busiest.has_value(), c.busiest.has_value());
        if (c.busiest) EXPECT_EQ(*stats.busiest, stats.buckets[static_cast<std::size_t>(*c.busiest)]);
    }
}

TEST_F(StatsRepositoryTest, WeekOfASundayAnchorRunsFromTheMondaySixDaysEarlier) {
    // Sunday at 23:59 is the last minute of the week, where a week that began on Sunday or a
    // rounded date would give the wrong Monday.
    const auto [start, end] = StatsRepositoryImpl::_range(StatsPeriod::week, at(kSunday, 23, 59));
    EXPECT_EQ(start, at(kMonday, 0));
    EXPECT_EQ(end, at(kSunday.addDays(1), 0));
    // The spring-forward week is an hour short, and still seven buckets at local midnights.
    const auto starts = StatsRepositoryImpl::_bucketStarts(StatsPeriod::week, at(kSpringForward, 12));
    // Fatal, since front() and back() below need a filled vector. The week runs from Monday 23
    // March to Sunday 29 March and lasts 7 × 24 − 1 = 167 hours.
    ASSERT_EQ(starts.size(), 7u);
    EXPECT_EQ(starts.front(), at({2026, 3, 23}, 0));
    EXPECT_EQ(starts.back(), at(kSpringForward, 0));
}

TEST_F(StatsRepositoryTest, DailyActivityHasOneEntryPerCalendarDayAcrossDaylightSaving) {
    const LocalDate firstDate{2026, 1, 20};
    // Although the range starts at 15:00, the first day counts whole: the five minutes stored at
    // 00:00 of that day are expected in its entry.
    const DateTime from = at(firstDate, 15);  // any time of the first day
    // 371 days after 20 January 2026 is 26 January 2027, so the last entry is 25 January 2027 and
    // both clock changes of 2026 fall inside the range.
    const DateTime to = at(firstDate.addDays(371), 0);
    store({
        {at(firstDate, 0), minutes(5)},
        {at(kSpringForward, 23, 50), minutes(40)},  // counts on its start day only
        {at(kSpringForward.addDays(1), 0, 30), minutes(7)},
        {DateTime::fromMillisSinceEpoch(1792891800000), minutes(15), 4},  // 02:30 CET on the fall-back day
        {at(kFallBack, 23, 0), minutes(1), 5},
        {at(firstDate.addDays(370), 23, 59), hours(1)},
        {at(firstDate.addDays(371), 0), hours(9)},  // outside: `to` is exclusive
        {at(firstDate.addDays(-1), 23, 59), hours(9)},
    });

    GetDailyActivity useCase(_stats);
    const std::vector<DayActivity> days = await(useCase.call(from, to, std::nullopt));
    // Either way of reading is accepted here, as long as the whole range costs a single read. The
    // check stands before the filtered call, which adds another.
    EXPECT_EQ(_counting.listings + _counting.visits, 1);
    ASSERT_EQ(days.size(), 371u);
    std::map<std::string, Duration> nonZero;
    for (std::size_t i = 0; i < days.size(); ++i) {
        // Each entry is dated at the local midnight of its day. Stepping by a fixed 24 hours would
        // drift by an hour after 29 March and fail here.
        EXPECT_EQ(days[i].date, DateTime::startOfLocalDay(firstDate.addDays(static_cast<int>(i)))) << i;
        if (days[i].active != Duration::zero())
            nonZero[days[i].date.localDate().toIsoString().toStdString()] = days[i].active;
    }
    // On 25 October the 15 minutes at 02:30 and the one minute at 23:00 make 16. The 40 minutes
    // begun at 23:50 on 29 March stay on that day, so 30 March has only its own 7.
    const std::map<std::string, Duration> expected = {
        {"2026-01-20", minutes(5)},  {"2026-03-29", minutes(40)}, {"2026-03-30", minutes(7)},
        {"2026-10-25", minutes(16)}, {"2027-01-25", hours(1)},
    };
    EXPECT_EQ(nonZero, expected);

    // Filtered: only project 4's session, and still every day present.
    const std::vector<DayActivity> filtered = await(useCase.call(from, to, 4));
    ASSERT_EQ(filtered.size(), 371u);
    Duration sum{0};
    for (const DayActivity& d : filtered) sum += d.active;
    EXPECT_EQ(sum, minutes(15));
    // The position is the distance in days from the first entry: 25 October is day 298 of 2026 and
    // 20 January is day 20, so the entry is number 278.
    EXPECT_EQ(
        filtered[static_cast<std::size_t>(QDate(2026, 10, 25).toJulianDay() - QDate(2026, 1, 20).toJulianDay())].active,
        minutes(15));
}

TEST_F(StatsRepositoryTest, DailyActivityLeavesOutTheUnfinishedLastDay) {
    store({{at(kMonday, 9), minutes(10)},
           {at(kMonday.addDays(2), 9), minutes(20)},
           {at(kMonday.addDays(2), 11), hours(1)}});
    // Up to 10:00 on the third day: two whole days; the third day's 09:00 session has no entry.
    const auto days = await(_stats.dailyActivity(at(kMonday, 0), at(kMonday.addDays(2), 10), std::nullopt));
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].active, minutes(10));
    // A whole day without sessions still has its entry, at zero. Only the unfinished third day has
    // none.
    EXPECT_EQ(days[1].active, Duration::zero());
    // A range whose end lies before its start gives an empty list and no error.
    EXPECT_TRUE(await(_stats.dailyActivity(at(kMonday, 5), at(kMonday, 3), std::nullopt)).empty());
    // The heatmap's year is summed as its rows are read, where they are read: never held whole
    // as sessions (at ten years of heavy use, a hundred thousand of them on the UI thread).
    EXPECT_EQ(_counting.listings, 0);
    // Two calls of dailyActivity were made above, and together they cost two visits.
    EXPECT_EQ(_counting.visits, 2);
}

TEST_F(StatsRepositoryTest, AFailingStoreFailsTheResult) {
    // A directory where the file should be: the database cannot open.
    testing::TempDatabaseDir dir;
    // Opening is put off until the first statement, so the objects below are built without trouble
    // and the error appears only when a figure is asked for.
    QDir().mkpath(dir.path());
    AppDatabase broken(dir.path());
    SessionRepositoryImpl sessions(std::make_unique<SessionLocalDataSource>(broken), _clock);
    StatsRepositoryImpl repository(sessions);
    // The error must come out of the awaited task. Figures of zero would be shown to the user as
    // an empty history.
    EXPECT_THROW(await(repository.statsFor(StatsPeriod::day, _clock.now())), DatabaseOpenError);
    EXPECT_THROW(await(repository.dailyActivity(_clock.now(), _clock.now() + hours(48), std::nullopt)),
                 DatabaseOpenError);
}

}  // namespace
}  // namespace zorbel
