/*
 * Checks the text formatHms gives for a duration, from zero through hours wider than two digits to
 * both ends of the range Duration can hold.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "core/utils/format_hms.h"

using namespace std::chrono_literals;
using zorbel::Duration;
using zorbel::formatHms;

namespace {

// Parts of a second are cut off, not rounded, so 59900 ms gives 59 s. Hours do not roll over into
// days: 26 h stays 26.
TEST(FormatHms, HoursMinutesSecondsWithAtLeastTwoDigitsEach) {
    const struct {
        Duration duration;
        const char* text;
    } cases[] = {
        {Duration(0), "00:00:00"}, {59900ms, "00:00:59"},
        {999999us, "00:00:00"},    {1s, "00:00:01"},
        {3725s, "01:02:05"},       {35999s, "09:59:59"},
        {26h, "26:00:00"},         {99h + 59min + 59s + 999ms, "99:59:59"},
        {100h, "100:00:00"},       {360000s, "100:00:00"},
        {12h + 30min, "12:30:00"}, {10000h + 1s, "10000:00:01"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatHms(c.duration), QString::fromLatin1(c.text)) << c.text;
}

TEST(FormatHms, NegativeDurationsKeepTheirSignInFront) {
    EXPECT_EQ(formatHms(-3725s), QStringLiteral("-01:02:05"));
    // Less than a second either way is zero, without a sign.
    EXPECT_EQ(formatHms(-999ms), QStringLiteral("00:00:00"));
    // The extremes do not overflow: 2^63 microseconds are 2562047788 hours 0 min 54 s.
    EXPECT_EQ(formatHms(Duration(std::numeric_limits<Duration::rep>::min())), QStringLiteral("-2562047788:00:54"));
    // The maximum is one microsecond short of 2^63, and cutting to whole seconds leaves the same
    // digits as the minimum.
    EXPECT_EQ(formatHms(Duration(std::numeric_limits<Duration::rep>::max())), QStringLiteral("2562047788:00:54"));
}

}  // namespace
