/*
 * Checks the rules for correcting a session by themselves, with no database or widgets: which
 * spans are allowed, how active and idle time shrink to fit a new span, which local times exist
 * and how often, and which sessions overlap. Most tests run a table of cases through one function.
 * The current time is passed in as a value, so no clock is needed. The time zone does come from
 * the environment, and the tests about clock changes first assert that it is Paris.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "features/history/domain/session_correction.h"

namespace zorbel {
namespace {

using namespace std::chrono_literals;
using namespace SessionCorrection;

// A local time on a day of March 2026.
DateTime at(int day, int hour, int minute = 0) { return DateTime::fromLocal(LocalDate{2026, 3, day}, hour, minute); }

TEST(SessionCorrection, SpansMustEndAfterTheStartAndNotInTheFuture) {
    // Noon is the limit: an end at 12:00 is still allowed and 12:01 is refused.
    const DateTime now = at(10, 12);
    struct Case {
        DateTime start, end;
        SpanProblem expected;
    };
    for (const Case& c : std::vector<Case>{
             {at(10, 9), at(10, 10), SpanProblem::none},
             {at(10, 9), at(10, 12), SpanProblem::none},  // ending right now
             {at(10, 9), at(10, 9), SpanProblem::endNotAfterStart},
             {at(10, 10), at(10, 9), SpanProblem::endNotAfterStart},
             {at(10, 11), at(10, 12, 1), SpanProblem::endInFuture},
         }) {
        EXPECT_EQ(checkSpan(c.start, c.end, now), c.expected)
            << c.start.toIsoString().toStdString() << " " << c.end.toIsoString().toStdString();
    }
}

// For a span of 55 minutes, 50 active and 10 idle are 5 too many, and the idle part drops to 5.
// For 40 minutes the excess of 20 uses up all 10 idle and then takes 10 of the active.
TEST(SessionCorrection, AShorterSpanTakesIdleTimeFirstThenActive) {
    struct Case {
        Times before;
        Duration span;
        Times after;
    };
    for (const Case& c : std::vector<Case>{
             {{50min, 10min}, 90min, {50min, 10min}},  // longer: kept
             {{50min, 10min}, 60min, {50min, 10min}},  // equal: kept
             {{50min, 10min}, 55min, {50min, 5min}},  // idle gives way first
             {{50min, 10min}, 40min, {40min, 0min}},  // then active
             {{50min, 10min}, 0min, {0min, 0min}},
         }) {
        const Times fitted = fitToSpan(c.before, c.span);
        EXPECT_EQ(fitted, c.after);
        // Whatever the case, the two parts together must fit in the span.
        EXPECT_LE(fitted.active + fitted.idle, c.span);
    }
}

TEST(SessionCorrection, MomentsThatDoNotExistAreRefused) {
    // The skipped and repeated hours below belong to this zone. An unset variable fails here too,
    // as a null pointer never equals a string.
    ASSERT_STREQ(std::getenv("TZ"), "Europe/Paris");
    EXPECT_EQ(localDateTime(2026, 3, 10, 9, 15), at(10, 9, 15));
    // Dates and times out of range give nothing; they do not roll over, say from 31 February into
    // March.
    EXPECT_EQ(localDateTime(2026, 2, 31, 9, 0), std::nullopt);
    EXPECT_EQ(localDateTime(2026, 3, 10, 25, 0), std::nullopt);
    EXPECT_EQ(localDateTime(2026, 3, 10, 9, 60), std::nullopt);
    EXPECT_EQ(localDateTime(2026, 3, 29, 2, 30), std::nullopt) << "skipped by the spring-forward change";
    // The first minute after the gap: on that day the clocks go from 02:00 straight to 03:00.
    EXPECT_TRUE(localDateTime(2026, 3, 29, 3, 0));
    EXPECT_TRUE(localDateTime(2026, 10, 25, 2, 30)) << "the repeated hour exists";
}

// 25 October 2026, 02:30 in Paris: 00:30 UTC in summer time, then again 01:30 UTC in winter time.
TEST(SessionCorrection, ATimeInTheRepeatedHourHasTwoInstantsWhateverWasAskedBefore) {
    ASSERT_STREQ(std::getenv("TZ"), "Europe/Paris");
    const DateTime first = DateTime::fromMillisSinceEpoch(1'792'888'200'000);
    const DateTime second = first + std::chrono::hours(1);
    // The C library's own conversion answers after the offset of the call before it.
    for (const LocalDate asked : {LocalDate{2026, 7, 1}, LocalDate{2026, 12, 1}}) {
        // July is in summer time and December in winter time. One of them is converted again
        // before each check, so an answer that leaned on the previous call would differ between
        // the two rounds.
        SCOPED_TRACE(asked.toIsoString().toStdString());
        (void)DateTime::fromLocal(asked, 12);
        EXPECT_EQ(DateTime::fromLocal(LocalDate{2026, 10, 25}, 2, 30), first);
        (void)DateTime::fromLocal(asked, 12);
        EXPECT_EQ(localDateTime(2026, 10, 25, 2, 30), first);
        (void)DateTime::fromLocal(asked, 12);
        // The last argument picks the pass, counted from 0: left out it means the first, and 1
        // means the second.
        EXPECT_EQ(localDateTime(2026, 10, 25, 2, 30, 1), second);
    }
    EXPECT_EQ(first.utcOffsetSeconds(), 7200);
    EXPECT_EQ(second.utcOffsetSeconds(), 3600);
    EXPECT_EQ(first.localOccurrence(), 0);
    EXPECT_EQ(second.localOccurrence(), 1);
    EXPECT_EQ((second + std::chrono::minutes(30)).localOccurrence(), 0) << "03:00 comes once";

    // Local times around both changes, with how often each occurs: 0 when skipped or not in the
    // calendar, 2 within the repeated hour, which runs from 02:00 to 02:59.
    const struct {
        int month, day, hour, minute, count;
    } cases[] = {
        {10, 25, 1, 59, 1}, {10, 25, 2, 0, 2}, {10, 25, 2, 59, 2}, {10, 25, 3, 0, 1}, {3, 29, 2, 30, 0},  // skipped
        {3, 29, 3, 0, 1},   {2, 31, 9, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(occurrencesOf(2026, c.month, c.day, c.hour, c.minute), c.count)
            << c.month << "-" << c.day << " " << c.hour << ":" << c.minute;
        // Asking for the second pass of a time that has one only gives that one.
        EXPECT_EQ(localDateTime(2026, c.month, c.day, c.hour, c.minute, 1).has_value(), c.count > 0);
    }
    // For a time that comes once, asking for the second pass gives the same instant as asking for
    // the first.
    EXPECT_EQ(localDateTime(2026, 10, 25, 3, 0, 1), localDateTime(2026, 10, 25, 3, 0));
    // The skipped hour still resolves forward where a day boundary asks for it.
    EXPECT_EQ(DateTime::fromLocal(LocalDate{2026, 3, 29}, 2, 30), DateTime::fromLocal(LocalDate{2026, 3, 29}, 3, 30));
}

TEST(SessionCorrection, OverlapsMarkBothSessions) {
    // A session with the given id and span, all of it active and with no project.
    const auto s = [](std::int64_t id, DateTime start, DateTime end) {
        return WorkSession{id, start, end, end - start, {}, {}, {}};
    };
    EXPECT_EQ(overlapping({s(1, at(10, 9), at(10, 10)), s(2, at(10, 10), at(10, 11))}), std::set<std::int64_t>{})
        << "touching is not overlapping";
    // The second session lies inside the first, and both are reported; the third stands apart.
    EXPECT_EQ(overlapping({s(1, at(10, 9), at(10, 12)), s(2, at(10, 10), at(10, 11)), s(3, at(10, 13), at(10, 14))}),
              (std::set<std::int64_t>{1, 2}));
    // Given out of order. Session 2, from 09:30 to 12:00, overlaps each of the others, while 1 and
    // 3 do not meet; all three are still marked.
    EXPECT_EQ(overlapping({s(3, at(10, 11), at(10, 13)), s(1, at(10, 9), at(10, 10)), s(2, at(10, 9, 30), at(10, 12))}),
              (std::set<std::int64_t>{1, 2, 3}));
}

}  // namespace
}  // namespace zorbel
