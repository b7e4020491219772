#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "core/utils/date_time.h"
#include "features/sessions/domain/work_session.h"

namespace zorbel {

// The rules for correcting stored sessions by hand, as plain functions.
namespace SessionCorrection {

enum class SpanProblem { none, endNotAfterStart, endInFuture };

// A span the user typed: the end strictly after the start, and not after now.
SpanProblem checkSpan(DateTime start, DateTime end, DateTime now);

struct Times {
    Duration active{0};
    Duration idle{0};
    bool operator==(const Times&) const = default;
};

// The active and idle times kept when a session's span changes: unchanged while they still fit;
// when the span got shorter, idle time gives way first, then active time, so that active + idle
// never exceed the span.
Times fitToSpan(Times times, Duration span);

// The local instant of that wall-clock date and time, or nothing when there is no such moment
// (31 February, 25:00, or the hour a daylight-saving change skips). A time in the hour that a
// change repeats has two instants: `occurrence` 0 takes the first, 1 the second.
std::optional<DateTime> localDateTime(int year, int month, int day, int hour, int minute, int occurrence = 0);

// How many instants that wall-clock time has: 0, 1, or 2 in a repeated hour.
int occurrencesOf(int year, int month, int day, int hour, int minute);

// The ids of stored sessions whose spans overlap another one's.
std::set<std::int64_t> overlapping(const std::vector<WorkSession>& sessions);

}  // namespace SessionCorrection

}  // namespace zorbel
