/*
 * Checks when a new local day is announced, with a clock and timers moved by hand so that hours
 * pass at once. The watcher is told which day's total is loaded and when a segment starts or ends;
 * the tests then move time through the timers, the wall clock alone or a suspend, and count the
 * newDay signals. Others ask it directly whether an instant has left the segment's day, and for
 * which day the loaded total can be used. Every expected midnight rests on the time zone set for
 * the suite.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

#include "core/platform/idle_detector.h"
#include "features/time_tracking/application/day_watcher.h"
#include "manual_time.h"

namespace zorbel {
namespace {

using namespace std::chrono_literals;

// Gives an instant from local time in 2026. The result depends on TZ, so it must be called after
// the suite has set the zone.
DateTime local(int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return DateTime::fromLocal(LocalDate{2026, month, day}, hour, minute, second);
}

class DayWatcherTest : public ::testing::Test {
protected:
    // Each helper below refers to ones above it, so the order of declaration matters. The start,
    // 20:00 on 10 March, is four hours before midnight.
    testing::ManualClock clock{local(3, 10, 20)};
    testing::ManualScheduler scheduler{clock};
    PowerEventStream power;
    DayWatcher days{clock, scheduler, power};
    int newDays = 0;

    // Local days, midnights and daylight-saving nights are Paris ones.
    static void SetUpTestSuite() {
        // This runs before any fixture is built, since the clock's start is already a local time;
        // tzset() makes the C library take up the new zone.
        setenv("TZ", "Europe/Paris", 1);
        tzset();
    }

    void SetUp() override {
        QObject::connect(&days, &DayWatcher::newDay, [this] { ++newDays; });
        days.start();
    }

    void wake() { Q_EMIT power.powerEvent(PowerEvent::didWake); }
};

// Stopped, with today's total loaded at 20:00 on 10 March: what tells that the date moved on.
TEST_F(DayWatcherTest, TheDateMovingOnIsToldOnceWhileNoSegmentRuns) {
    struct Case {
        const char* name;
        std::function<void()> then;
        int newDays;
    };
    const std::vector<Case> cases{
        {"midnight", [this] { scheduler.advance(4h); }, 1},
        {"the hours before midnight", [this] { scheduler.advance(4h - 1s); }, 0},
        {"hours past midnight, not reloaded yet", [this] { scheduler.advance(30h); }, 1},
        // The timer comes when the day has not ended on the wall clock: it looks again later.
        {"clock set back an hour",
         [this] {
             clock.set(clock.now() - 1h);
             // The clock went back to 19:00, so when the timer comes due after 4 h it is 23:00 and
             // nothing is told; one more hour reaches midnight.
             scheduler.advance(4h);
             EXPECT_EQ(newDays, 0);
             scheduler.advance(1h);
         },
         1},
        // The midnight timer stands still while the machine sleeps.
        {"a wake on the next morning",
         [this] {
             // 20:00 plus 13 h is 09:00 on the 11th, while the timers have not moved, so only the
             // wake can reveal the new day.
             clock.suspend(13h);
             wake();
         },
         1},
        {"a wake on the same evening",
         [this] {
             clock.suspend(1h);
             wake();
         },
         0},
        {"a wake, then the late midnight timer",
         [this] {
             clock.suspend(13h);
             wake();
             wake();
             // The timer set for midnight comes due only now, and like the second wake it must not
             // tell the same day again.
             scheduler.advance(4h);
         },
         1},
        {"the controller reloads for the new day itself",
         [this] {
             clock.suspend(13h);
             // Once the reload for the 11th is announced, neither the wake nor the old timer has
             // anything new to tell.
             days.reloading(clock.now().localDate());
             wake();
             scheduler.advance(4h);
         },
         0},
        {"a segment runs across midnight: its tick finds the new day",
         [this] {
             days.segmentStarted(clock.now());
             scheduler.advance(4h);
             clock.suspend(1h);
             wake();
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one watcher, so each begins by returning to 20:00, ending any segment
        // and loading the 10th. The count is zeroed last, so signals caused by the reset are left
        // out.
        clock.set(local(3, 10, 20));
        days.segmentEnded();
        days.loaded(clock.now().localDate());
        newDays = 0;
        c.then();
        EXPECT_EQ(newDays, c.newDays);
    }
}

TEST_F(DayWatcherTest, EachReloadFollowsTheNewDayUntilItsMidnight) {
    days.loaded(clock.now().localDate());
    scheduler.advance(4h);
    ASSERT_EQ(newDays, 1);
    days.loaded(clock.now().localDate());
    // From midnight, this reaches 23:59:59 on the 11th; the next second is the second midnight.
    scheduler.advance(24h - 1s);
    EXPECT_EQ(newDays, 1);
    scheduler.advance(1s);
    EXPECT_EQ(newDays, 2);

    days.loaded(clock.now().localDate());
    days.cancelTimer();
    // Two midnights pass here without a signal.
    scheduler.advance(48h);
    EXPECT_EQ(newDays, 2) << "no timer once cancelled";
}

// Days of 23 and 25 hours: the segment's day ends at the next local midnight, not 24 hours on.
TEST_F(DayWatcherTest, TheSegmentsDayEndsAtLocalMidnight) {
    // On 29 March, 24 hours after midnight would be 01:00 on the 30th; on 25 October it would
    // still be 23:00 the same day.
    for (const LocalDate date : {LocalDate{2026, 3, 29}, LocalDate{2026, 10, 25}, LocalDate{2026, 3, 10}}) {
        SCOPED_TRACE(date.toIsoString().toStdString());
        const DateTime start = DateTime::startOfLocalDay(date);
        const DateTime next = DateTime::startOfLocalDay(date.addDays(1));
        days.segmentStarted(start + 10s);
        EXPECT_FALSE(days.pastSegmentDay(next - 1ms));
        // The end is exclusive: midnight itself already belongs to the next day.
        EXPECT_TRUE(days.pastSegmentDay(next));
        EXPECT_FALSE(days.pastSegmentDay(start - 1h)) << "a clock set back carries on in the segment's day";
        days.segmentEnded();
        EXPECT_FALSE(days.pastSegmentDay(next + 1h)) << "no segment, no day to leave";
    }
}

// The goal is judged only on a total loaded for the running segment's day.
TEST_F(DayWatcherTest, TheSegmentsDayIsGivenOnlyWhenTodaysTotalIsForIt) {
    const LocalDayBounds tenth{local(3, 10), local(3, 11)};
    EXPECT_EQ(days.loadedSegmentDay(), std::nullopt) << "nothing loaded, no segment";
    days.loaded(LocalDate{2026, 3, 10});
    EXPECT_EQ(days.loadedSegmentDay(), std::nullopt) << "no segment";
    days.segmentStarted(local(3, 10, 20));
    EXPECT_EQ(days.loadedSegmentDay(), tenth);
    days.segmentStarted(local(3, 11, 0, 0, 1));  // the split at midnight, before the reload
    EXPECT_EQ(days.loadedSegmentDay(), std::nullopt);
    days.reloading(LocalDate{2026, 3, 11});
    EXPECT_EQ(days.loadedSegmentDay(), std::nullopt) << "still yesterday's total until it is loaded";
    days.loaded(LocalDate{2026, 3, 11});
    EXPECT_EQ(days.loadedSegmentDay(), (LocalDayBounds{local(3, 11), local(3, 12)}));
    days.segmentEnded();
    EXPECT_EQ(days.loadedSegmentDay(), std::nullopt);
}

}  // namespace
}  // namespace zorbel
