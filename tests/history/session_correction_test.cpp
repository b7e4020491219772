/*
 * Checks the rules for correcting a recorded session by hand: which spans are allowed, how active
 * and idle time shrink to fit, which local times exist, and which sessions overlap. The functions
 * are called directly with fixed values, the current time among them, so neither a database nor a
 * page is needed. Only the time zone comes from outside.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "features/history/domain/session_correction.h"

namespace zorbel {
namespace {

using namespace std::chrono_literals;
using namespace SessionCorrection;

// The day of March 2026 comes first, so at(10, 12) is noon on the 10th.
DateTime at(int day, int hour, int minute = 0) { return DateTime::fromLocal(LocalDate{2026, 3, day}, hour, minute); }

TEST(SessionCorrection, SpansMustEndAfterTheStartAndNotInTheFuture) {
    const DateTime now = at(10, 12);
    struct Case {
        DateTime start, end;
        SpanProblem expected;
    };
    // Both limits are tested at the edge: an end equal to now passes and one minute later fails,
    // while an end equal to the start already fails.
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

TEST(SessionCorrection, AShorterSpanTakesIdleTimeFirstThenActive) {
    struct Case {
        Times before;
        Duration span;
        Times after;
    };
    // Times holds active, then idle. With 60 minutes recorded and a span of 40, 20 must go: all 10
    // idle minutes, then 10 active ones.
    for (const Case& c : std::vector<Case>{
             {{50min, 10min}, 90min, {50min, 10min}},  // longer: kept
             {{50min, 10min}, 60min, {50min, 10min}},  // equal: kept
             {{50min, 10min}, 55min, {50min, 5min}},  // idle gives way first
             {{50min, 10min}, 40min, {40min, 0min}},  // then active
             {{50min, 10min}, 0min, {0min, 0min}},
         }) {
        const Times fitted = fitToSpan(c.before, c.span);
        EXPECT_EQ(fitted, c.after);
        EXPECT_LE(fitted.active + fitted.idle, c.span);
    }
}

TEST(SessionCorrection, MomentsThatDoNotExistAreRefused) {
    // The cases on clock changes hold only in this zone, so a wrong setting stops the test here.
    ASSERT_STREQ(std::getenv("TZ"), "Europe/Paris");
    EXPECT_EQ(localDateTime(2026, 3, 10, 9, 15), at(10, 9, 15));
    // Impossible values give no result instead of rolling over into the next month, day or hour.
    EXPECT_EQ(localDateTime(2026, 2, 31, 9, 0), std::nullopt);
    EXPECT_EQ(localDateTime(2026, 3, 10, 25, 0), std::nullopt);
    EXPECT_EQ(localDateTime(2026, 3, 10, 9, 60), std::nullopt);
    EXPECT_EQ(localDateTime(2026, 3, 29, 2, 30), std::nullopt) << "skipped by the spring-forward change";
    EXPECT_TRUE(localDateTime(2026, 3, 29, 3, 0));
    EXPECT_TRUE(localDateTime(2026, 10, 25, 2, 30)) << "the repeated hour exists";
}

TEST(SessionCorrection, OverlapsMarkBothSessions) {
    const auto s = [](std::int64_t id, DateTime start, DateTime end) {
        return WorkSession{id, start, end, end - start, {}, {}, {}};
    };
    EXPECT_EQ(overlapping({s(1, at(10, 9), at(10, 10)), s(2, at(10, 10), at(10, 11))}), std::set<std::int64_t>{})
        << "touching is not overlapping";
    EXPECT_EQ(overlapping({s(1, at(10, 9), at(10, 12)), s(2, at(10, 10), at(10, 11)), s(3, at(10, 13), at(10, 14))}),
              (std::set<std::int64_t>{1, 2}));
    // Given out of order. Sessions 1 and 3 never meet, but session 2, from 9:30 to 12:00, overlaps
    // both.
    EXPECT_EQ(overlapping({s(3, at(10, 11), at(10, 13)), s(1, at(10, 9), at(10, 10)), s(2, at(10, 9, 30), at(10, 12))}),
              (std::set<std::int64_t>{1, 2, 3}));
}

}  // namespace
}  // namespace zorbel
