/*
 * Drives the statistics controller through its loads with a clock and a scheduler moved by hand,
 * and a repository that answers when told to. A load asks for the figures, has them split by
 * project, then asks for the heatmap, so a held-back run queues a figures gate first and a heatmap
 * gate later. The tests open those gates in chosen orders, or let the queries through at once and
 * wait for loading to end. Retries and lock checks run on the scheduler's timers, so a test has to
 * advance it before they happen.
 */
#include <cstdlib>
#include <deque>
#include <memory>
#include <stdexcept>

#include <QCoro/QCoroSignal>
#include <gtest/gtest.h>

#include "await.h"
#include "core/utils/database_busy_error.h"
#include "core/utils/retry_once.h"
#include "features/statistics/data/stats_repository_impl.h"
#include "features/statistics/presentation/stats_controller.h"
#include "manual_time.h"

namespace zorbel {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using testing::drainEvents;
using testing::waitUntil;

// One held-back query: its coroutine waits for `released`, which a test has emitted. Being a
// Q_OBJECT class declared in a source file, it needs the .moc include at the end; without that the
// signal has no definition.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void released();
};

// Answers the controller's queries in whatever order the test chooses. The figures say which
// query they answer: the period and range come from the real range rules, the total carries
// the project filter (in minutes) and the heatmap's single entry the filter too. The next
// `failingStats` figure queries and `failingDaily` heatmap queries fail as a locked database does.
// The split by project answers at once with the total of what the figures handed it.
class GatedStats final : public StatsRepository, public BreakdownRepository {
public:
    // While true, queries are answered without a gate and `pending` does not grow. It is read as a
    // query starts, so switching it on does not free a query already waiting at its gate.
    bool autoRelease = true;
    // Counts down as queries are issued, not as they are answered: with 2 here, the next two
    // figure queries fail and the third succeeds, in whatever order their gates are opened.
    int failingStats = 0;
    int failingDaily = 0;
    // Failures are another program's lock that outlasted the wait, as the database reports it.
    bool failAsBusy = false;
    // Counted as a query starts, before any wait, so held-back and failing queries are included.
    int statsCalls = 0;
    int dailyCalls = 0;
    // Gates in order of issue, figures and heatmap queries mixed. Opened gates stay in the queue,
    // so an index keeps its meaning for the whole test and the size tells how many queries have
    // been held back so far.
    std::deque<std::unique_ptr<Gate>> pending;
    // The span of the latest heatmap query, stored before its wait, so it can be read while the
    // query is still held back.
    DateTime lastFrom;
    DateTime lastTo;

    // Opens one gate, then drains the event loop so that the load can move on before the caller
    // checks anything. An index not yet issued throws from `at`.
    void releaseAt(std::size_t index) {
        Q_EMIT pending.at(index)->released();
        drainEvents();
    }

    QCoro::Task<PeriodStats> statsFor(StatsPeriod period, DateTime anchor, std::optional<std::int64_t> projectId,
                                      ComputerFilter) override {
        ++statsCalls;
        // Decided before the wait, so a failure belongs to the query as issued, not to whichever
        // is released first. The first comparison keeps the counter from going below zero.
        const bool fail = failingStats > 0 && failingStats-- > 0;
        co_await waitForRelease();
        // Both errors carry the same text, so only the type tells a lock from another failure.
        if (fail && failAsBusy) throw DatabaseBusyError("database is locked");
        if (fail) throw std::runtime_error("database is locked");
        PeriodStats stats;
        stats.period = period;
        std::tie(stats.start, stats.end) = StatsRepositoryImpl::_range(period, anchor);
        stats.totalActive = std::chrono::minutes(projectId.value_or(0));
        // The same total is stored under the filter's project, so a split can be matched with the
        // figures it was made from: filter 10 gives 10 minutes here and in `breakdown`.
        stats.activeByTarget[{projectId, std::nullopt}] = stats.totalActive;
        stats.sessionCount = 1;
        co_return stats;
    }
    QCoro::Task<std::vector<DayActivity>> dailyActivity(DateTime from, DateTime to,
                                                        std::optional<std::int64_t> projectId,
                                                        ComputerFilter) override {
        ++dailyCalls;
        lastFrom = from;
        lastTo = to;
        const bool fail = failingDaily > 0 && failingDaily-- > 0;
        co_await waitForRelease();
        if (fail) throw std::runtime_error("database is locked");
        co_return std::vector<DayActivity>{DayActivity{from, std::chrono::minutes(projectId.value_or(0))}};
    }

    // Takes no gate, so no index falls between a load's figures and its heatmap.
    QCoro::Task<PeriodBreakdown> breakdown(DateTime from, DateTime to, ActiveByTarget active) override {
        Duration total{0};
        for (const auto& [target, time] : active) total += time;
        co_return PeriodBreakdown{from, to, {}, total};
    }

private:
    QCoro::Task<void> waitForRelease() {
        if (autoRelease) co_return;
        pending.push_back(std::make_unique<Gate>());
        // The pointer stays good while more queries are queued: the deque owns the gate through a
        // unique_ptr, and nothing removes it while the repository lives.
        Gate* gate = pending.back().get();
        co_await qCoro(gate, &Gate::released);
    }
};

class StatsControllerTest : public ::testing::Test {
protected:
    // The expected dates and the 23-hour day are those of this zone. An unset TZ gives a null
    // pointer, which ASSERT_STREQ counts as a mismatch, and a fatal failure here keeps the test
    // body from running.
    void SetUp() override { ASSERT_STREQ(std::getenv("TZ"), "Europe/Paris"); }

    // Sets the clock first, since the fresh controller's anchor is the present, then builds the
    // controller and starts its first load through `onInit`. A second call destroys the previous
    // controller, so a reference from an earlier call must not be used after it. Leaving out
    // `waitingForLock` gives a controller without a lock probe.
    StatsController& make(DateTime now, std::function<bool()> waitingForLock = {}) {
        _clock.set(now);
        _controller = std::make_unique<StatsController>(GetPeriodStats(_repository), GetPeriodBreakdown(_repository),
                                                        GetDailyActivity(_repository), _clock, _scheduler,
                                                        std::move(waitingForLock));
        _controller->onInit();
        return *_controller;
    }
    // The date of the period shown by the last completed load.
    QString shownStart() const { return _controller->stats()->start.localDate().toIsoString(); }
    // For loads that can end by themselves: with a closed gate, or a retry waiting on the manual
    // scheduler, loading stays true until the wait gives up. A failed ASSERT leaves this helper
    // only; the calling test goes on.
    void settle() {
        ASSERT_TRUE(waitUntil([&] { return !_controller->loading(); }));
    }

    // The order matters: the scheduler is built on the clock, and the controller, declared last,
    // is destroyed before the clock, scheduler and repository handed to it.
    testing::ManualClock _clock{DateTime::fromLocal({2026, 12, 14}, 10)};
    testing::ManualScheduler _scheduler{_clock};
    GatedStats _repository;
    std::unique_ptr<StatsController> _controller;
};

TEST_F(StatsControllerTest, FreshControllerShowsTodayForAllProjectsOnceLoaded) {
    _repository.autoRelease = false;
    auto& c = make(DateTime::fromLocal({2026, 12, 14}, 10, 30));
    EXPECT_EQ(c.period(), StatsPeriod::day);
    EXPECT_EQ(c.anchor(), _clock.now());
    EXPECT_FALSE(c.stats().has_value());
    EXPECT_FALSE(c.canGoNext());
    EXPECT_TRUE(c.loading());
    EXPECT_FALSE(c.projectFilter().has_value());

    _repository.releaseAt(0);
    ASSERT_TRUE(c.stats().has_value());
    EXPECT_EQ(shownStart(), QStringLiteral("2026-12-14"));
    EXPECT_TRUE(c.loading()) << "loading lasts until the heatmap is in too";
    _repository.releaseAt(1);
    EXPECT_FALSE(c.loading());
    // 371 days ending today, whatever the period.
    EXPECT_EQ(_repository.lastFrom, DateTime::fromLocal({2025, 12, 9}));
    EXPECT_EQ(_repository.lastTo, DateTime::fromLocal({2026, 12, 15}));
    EXPECT_FALSE(c.canGoNext());
}

TEST_F(StatsControllerTest, NavigationStopsAtThePeriodContainingThePresent) {
    auto& c = make(DateTime::fromLocal({2026, 12, 16}, 10));  // a Wednesday
    settle();
    EXPECT_FALSE(c.canGoNext());
    // The 15th ended before the present, so next opens up; it closes again once the period shown
    // holds the present.
    c.previous();
    settle();
    EXPECT_EQ(shownStart(), QStringLiteral("2026-12-15"));
    EXPECT_TRUE(c.canGoNext());
    c.next();
    settle();
    EXPECT_EQ(shownStart(), QStringLiteral("2026-12-16"));
    EXPECT_FALSE(c.canGoNext());

    // A week back from any day of a week is the whole previous Monday-to-Sunday week.
    c.setPeriod(StatsPeriod::week);
    settle();
    EXPECT_EQ(shownStart(), QStringLiteral("2026-12-14"));
    c.previous();
    settle();
    EXPECT_EQ(shownStart(), QStringLiteral("2026-12-07"));
    // `end` is exclusive: midnight on the 14th closes the week of 7 to 13 December.
    EXPECT_EQ(c.stats()->end, DateTime::fromLocal({2026, 12, 14}));
    EXPECT_TRUE(c.canGoNext());

    // Choosing the kind already chosen keeps the anchor and loads nothing.
    const int calls = _repository.statsCalls;
    const DateTime anchor = c.anchor();
    c.setPeriod(StatsPeriod::week);
    drainEvents();
    EXPECT_EQ(_repository.statsCalls, calls);
    EXPECT_EQ(c.anchor(), anchor);
    // Another kind returns to the present, even after browsing back.
    c.previous();
    c.previous();
    settle();
    c.setPeriod(StatsPeriod::month);
    settle();
    EXPECT_EQ(c.anchor(), _clock.now());
    EXPECT_EQ(shownStart(), QStringLiteral("2026-12-01"));
    EXPECT_FALSE(c.canGoNext());

    // When time passes the end of the period shown, next becomes possible without a reload.
    _clock.set(DateTime::fromLocal({2027, 1, 1}));
    // December's exclusive end is this very instant, so reaching it is enough; the clock need not
    // go past it.
    EXPECT_TRUE(c.canGoNext());
}

// Going back a month while keeping the day number would turn 31 March into 31 February, which
// carried forward is a day in March again. The start shown has to be 1 February.
TEST_F(StatsControllerTest, MonthShiftsNeverLeaveTheTargetMonth) {
    struct Case {
        const char* name;
        LocalDate from;
        int steps;
        QString expected;
    };
    const Case cases[] = {
        {"31 March back to February", {2026, 3, 31}, -1, QStringLiteral("2026-02-01")},
        {"then January", {2026, 3, 31}, -2, QStringLiteral("2026-01-01")},
        {"31 January on to February", {2026, 1, 31}, 1, QStringLiteral("2026-02-01")},
        {"31 December on to January", {2026, 12, 31}, 1, QStringLiteral("2027-01-01")},
        {"31 January back to December", {2026, 1, 31}, -1, QStringLiteral("2025-12-01")},
        {"29 February on to March", {2028, 2, 29}, 1, QStringLiteral("2028-03-01")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto& c = make(DateTime::fromLocal(k.from, 23, 30));
        c.setPeriod(StatsPeriod::month);
        settle();
        for (int i = 0; i < std::abs(k.steps); ++i) {
            k.steps > 0 ? c.next() : c.previous();
            settle();
        }
        EXPECT_EQ(shownStart(), k.expected);
    }
}

TEST_F(StatsControllerTest, DayShiftKeepsTheTimeOfDayAcrossDaylightSaving) {
    // A flat 24 hours would pass the first step, as both evenings are on summer time. From the
    // 29th at 23:30:15 it would land on the 28th at 22:30:15, so the second step is the one that
    // tells calendar days from hours.
    auto& c = make(DateTime::fromLocal({2026, 3, 30}, 23, 30, 15));
    settle();
    c.previous();  // onto the 23-hour day
    settle();
    EXPECT_EQ(c.anchor(), DateTime::fromLocal({2026, 3, 29}, 23, 30, 15));
    c.previous();
    settle();
    EXPECT_EQ(c.anchor(), DateTime::fromLocal({2026, 3, 28}, 23, 30, 15));
}

TEST_F(StatsControllerTest, SameProjectAgainStillReloadsAndTheHeatmapFollowsTheFilter) {
    auto& c = make(DateTime::fromLocal({2026, 12, 14}, 10));
    settle();
    c.setProjectFilter(7);
    settle();
    const int calls = _repository.statsCalls;
    // Unlike choosing the same kind of period again, choosing the same project asks again, with
    // exactly one more figures query.
    c.setProjectFilter(7);
    settle();
    EXPECT_EQ(_repository.statsCalls, calls + 1);
    EXPECT_EQ(c.stats()->totalActive, std::chrono::minutes(7));
    ASSERT_EQ(c.heatmap().size(), 1u);
    EXPECT_EQ(c.heatmap().front().active, std::chrono::minutes(7));
    c.setProjectFilter(std::nullopt);
    settle();
    EXPECT_EQ(c.stats()->totalActive, Duration::zero());
    EXPECT_EQ(c.heatmap().front().active, Duration::zero());
}

TEST_F(StatsControllerTest, ASupersededLoadNeverOverwritesNewerFigures) {
    _repository.autoRelease = false;
    auto& c = make(DateTime::fromLocal({2026, 12, 14}, 10));
    // Ten quick choices; their queries come back newest first, then the oldest last of all.
    for (int project = 1; project <= 10; ++project) c.setProjectFilter(project);
    // Gate 0 belongs to the load started by `onInit`, gates 1 to 10 to the filters of the same
    // number.
    ASSERT_EQ(_repository.pending.size(), 11u);
    _repository.releaseAt(10);  // the last choice's figures
    ASSERT_TRUE(c.stats().has_value());
    EXPECT_EQ(c.stats()->totalActive, std::chrono::minutes(10));
    ASSERT_EQ(_repository.pending.size(), 12u);  // its heatmap query
    // These figures arrive after those of filter 10 and must be dropped. None of their loads may
    // go on to its heatmap, or the queue would grow beyond 12.
    for (int i = 9; i >= 0; --i) _repository.releaseAt(static_cast<std::size_t>(i));
    EXPECT_EQ(c.stats()->totalActive, std::chrono::minutes(10));
    // The split by project is always the one of the figures shown.
    ASSERT_TRUE(c.breakdown().has_value());
    EXPECT_EQ(c.breakdown()->total, std::chrono::minutes(10));
    EXPECT_EQ(c.breakdown()->start, c.stats()->start);
    EXPECT_EQ(c.breakdown()->end, c.stats()->end);
    EXPECT_TRUE(c.loading()) << "an outdated load must not end the loading of the latest";
    EXPECT_EQ(_repository.pending.size(), 12u) << "outdated loads go no further than their figures";
    _repository.releaseAt(11);
    EXPECT_FALSE(c.loading());
    EXPECT_EQ(c.projectFilter(), 10);
    ASSERT_EQ(c.heatmap().size(), 1u);
    EXPECT_EQ(c.heatmap().front().active, std::chrono::minutes(10));
}

TEST_F(StatsControllerTest, ALoadThatOutlivesTheControllerDoesNothing) {
    _repository.autoRelease = false;
    make(DateTime::fromLocal({2026, 12, 14}, 10));
    _controller.reset();
    // The query was still suspended at its gate, so opening it resumes a load whose controller is
    // gone. A load that carried on would show up as a heatmap query.
    _repository.releaseAt(0);
    EXPECT_EQ(_repository.dailyCalls, 0);

    // Nor does the retry of a failed load.
    _repository.autoRelease = true;
    _repository.failingStats = 1;
    make(DateTime::fromLocal({2026, 12, 14}, 10));
    drainEvents();
    const int calls = _repository.statsCalls;
    _controller.reset();
    // The failed load was waiting for its retry when the controller went; this passes the moment
    // the retry was due.
    _scheduler.advance(kLoadRetryDelay);
    drainEvents();
    EXPECT_EQ(_repository.statsCalls, calls);
}

TEST_F(StatsControllerTest, AFailedQueryIsTriedOnceMoreAfterTheDelayWithoutShowingAnError) {
    struct Case {
        const char* name;
        int failingStats;
        int failingDaily;
    };
    for (const Case k : {Case{"the figures", 1, 0}, Case{"the heatmap", 0, 1}}) {
        SCOPED_TRACE(k.name);
        _repository.failingStats = k.failingStats;
        _repository.failingDaily = k.failingDaily;
        const int callsBefore = _repository.statsCalls + _repository.dailyCalls;
        auto& c = make(DateTime::fromLocal({2026, 12, 14}, 10));
        int errorsShown = 0;
        QObject::connect(&c, &StatsController::loadErrorChanged, [&] { errorsShown += !c.loadError().isEmpty(); });
        drainEvents();
        EXPECT_TRUE(c.loading());
        // Stops one millisecond short, so the next advance shows that the retry comes exactly when
        // the delay is over.
        _scheduler.advance(kLoadRetryDelay - milliseconds(1));
        drainEvents();
        // The figures' failure stops the load before the heatmap is asked for.
        EXPECT_EQ(_repository.statsCalls + _repository.dailyCalls, callsBefore + (k.failingStats ? 1 : 2))
            << "no retry before the delay";
        _scheduler.advance(milliseconds(1));
        settle();
        // Three in both cases: failed figures, repeated figures and heatmap, or figures, failed
        // heatmap and repeated heatmap. Repeating the whole load after a heatmap failure would
        // make four.
        EXPECT_EQ(_repository.statsCalls + _repository.dailyCalls, callsBefore + 3);
        ASSERT_TRUE(c.stats().has_value());
        EXPECT_EQ(c.heatmap().size(), 1u);
        EXPECT_TRUE(c.loadError().isEmpty());
        EXPECT_EQ(errorsShown, 0);
    }
}

TEST_F(StatsControllerTest, TwoFailuresEndTheLoadWithTheReasonAndALaterLoadClearsIt) {
    struct Case {
        const char* name;
        int failingStats;
        int failingDaily;
    };
    for (const Case k : {Case{"the figures", 2, 0}, Case{"the heatmap", 0, 2}}) {
        SCOPED_TRACE(k.name);
        // Two failures use up the first try and its single retry. The counter is then back at 0,
        // so the later `load` succeeds.
        _repository.failingStats = k.failingStats;
        _repository.failingDaily = k.failingDaily;
        auto& c = make(DateTime::fromLocal({2026, 12, 14}, 10));
        drainEvents();
        EXPECT_TRUE(c.loadError().isEmpty()) << "the first failure waits for its retry";
        _scheduler.advance(kLoadRetryDelay);
        settle();
        EXPECT_EQ(c.loadError(), QStringLiteral("database is locked"));
        EXPECT_EQ(_scheduler.activeTimers(), 0) << "retried once, not again";

        testing::await(c.load());  // what Retry does
        EXPECT_TRUE(c.loadError().isEmpty());
        EXPECT_FALSE(c.loading());
        ASSERT_TRUE(c.stats().has_value());
        EXPECT_EQ(c.heatmap().size(), 1u);
    }
}

// A statement waits up to ten seconds for another program's lock: the controller learns from the
// database that it waits long before it fails, and from the failure what it was.
TEST_F(StatsControllerTest, ALoadThatMeetsALockIsBusyWithinHalfASecondAndItsFailureSaysSo) {
    _repository.autoRelease = false;
    _repository.failingStats = 2;
    _repository.failAsBusy = true;
    bool waiting = false;
    auto& c = make(DateTime::fromLocal({2026, 12, 14}, 10), [&waiting] { return waiting; });
    int busyChanges = 0;
    QObject::connect(&c, &StatsController::busyChanged, [&] { ++busyChanges; });
    _scheduler.advance(StatsController::kLockCheckInterval);
    EXPECT_FALSE(c.busy()) << "a slow query is not a lock";
    waiting = true;
    _scheduler.advance(StatsController::kLockCheckInterval);
    EXPECT_TRUE(c.busy());
    // With the probe back to false, busy still has to stay on through the failure and the wait for
    // the retry.
    waiting = false;
    _repository.releaseAt(0);  // the first wait gives up
    EXPECT_TRUE(c.busy()) << "still trying";
    EXPECT_TRUE(c.loadError().isEmpty());
    _scheduler.advance(kLoadRetryDelay);
    drainEvents();
    _repository.releaseAt(1);  // and the second
    EXPECT_FALSE(c.loading());
    EXPECT_FALSE(c.busy());
    EXPECT_EQ(c.loadError(), QStringLiteral("database is locked"));
    EXPECT_TRUE(c.loadErrorBusy());
    // On once and off once. Dropping busy between the first failure and the retry would give four
    // changes.
    EXPECT_EQ(busyChanges, 2);
    EXPECT_EQ(_scheduler.activeTimers(), 0) << "no check once the load has ended";

    // Without the probe, the first failure alone tells.
    _repository.failingStats = 1;
    // Replaces the first controller, so `c` is no longer valid. The gates continue from the two
    // already used: 2 is the failing query, 3 its retry and 4 the heatmap.
    auto& d = make(DateTime::fromLocal({2026, 12, 14}, 10));
    _repository.releaseAt(2);
    EXPECT_TRUE(d.busy());
    _scheduler.advance(kLoadRetryDelay);
    drainEvents();
    _repository.releaseAt(3);
    _repository.releaseAt(4);
    EXPECT_FALSE(d.busy());
    EXPECT_TRUE(d.loadError().isEmpty());
    EXPECT_FALSE(d.loadErrorBusy());
}

TEST_F(StatsControllerTest, ALoadSupersededWhileItWaitsToRetryIsDropped) {
    _repository.failingStats = 1;
    auto& c = make(DateTime::fromLocal({2026, 12, 14}, 10));
    drainEvents();
    // The one failure is already spent on the first load, so this load succeeds at once while the
    // other still waits for its retry.
    c.setProjectFilter(3);
    settle();
    EXPECT_EQ(c.stats()->totalActive, std::chrono::minutes(3));
    const int calls = _repository.statsCalls;
    _scheduler.advance(kLoadRetryDelay);
    drainEvents();
    EXPECT_EQ(_repository.statsCalls, calls) << "the superseded load is not retried";
    EXPECT_TRUE(c.loadError().isEmpty());
    EXPECT_EQ(c.stats()->totalActive, std::chrono::minutes(3));

    // Nor does a load superseded during its retry say over the newer figures that it failed.
    _repository.autoRelease = false;
    _repository.failingStats = 2;
    // The first half ran without gates, so this query takes gate 0 and its retry gate 1.
    c.setProjectFilter(4);
    _repository.releaseAt(0);  // fails
    _scheduler.advance(kLoadRetryDelay);
    drainEvents();
    ASSERT_EQ(_repository.pending.size(), 2u) << "its retry is under way";
    // Both failures were spent when filter 4's query and its retry were issued, so filter 5
    // succeeds although its gates open before the retry's.
    c.setProjectFilter(5);
    _repository.releaseAt(2);
    _repository.releaseAt(3);  // the heatmap of filter 5
    _repository.releaseAt(1);  // the retry fails
    EXPECT_TRUE(c.loadError().isEmpty());
    EXPECT_FALSE(c.loading());
    EXPECT_EQ(c.stats()->totalActive, std::chrono::minutes(5));
}

}  // namespace
}  // namespace zorbel

#include "stats_controller_test.moc"
