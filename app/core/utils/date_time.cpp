/*
 * Converts between instants in microseconds, calendar dates and the local wall clock. Date
 * arithmetic goes through a day count and needs no zone, while everything local rests on
 * localtime_r, reached through localTm. From wall clock back to instant, resolveLocal tries the
 * offsets found by offsetAt and keeps the instants that read back as the asked time; fromLocal,
 * localOccurrences and localOccurrence pick from that result.
 */
#include "core/utils/date_time.h"

#include <algorithm>
#include <ctime>

namespace zorbel {
namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;

// Rounds down where C++ division truncates toward zero: -1 over 1,000,000 gives -1, so a
// microsecond before the epoch falls in second -1, not second 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::tm localTm(std::int64_t us) {
    std::time_t seconds = static_cast<std::time_t>(floorDiv(us, kMicrosPerSecond));
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return tm;
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(int y, int m, int d) {
    // Years run from March here, which puts the leap day last; January and February count to the
    // year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days. For 1970-01-01, era is 4 and doe 135080, so 584388 + 135080
    // - 719468 gives 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

LocalDate civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365; without that the era's last day, 146096,
    // would give year 400 instead of 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int y = static_cast<int>(yoe) + static_cast<int>(era * 400);
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Undoes the March-based year: January and February go back to the following calendar year.
    return LocalDate{y + (m <= 2), m, d};
}

}  // namespace

LocalDate LocalDate::addDays(int days) const { return civilFromDays(daysFromCivil(year, month, day) + days); }

LocalDate LocalDate::addMonths(int months) const {
    // Months counted from year 0, so a step across a year needs no special case: 2024-01-31 plus
    // one month is 24289, which is February 2024, and the day is then clamped to 29.
    const std::int64_t total = static_cast<std::int64_t>(year) * 12 + (month - 1) + months;
    const std::int64_t y = floorDiv(total, 12);
    LocalDate result{static_cast<int>(y), static_cast<int>(total - y * 12) + 1, 1};
    result.day = std::min(day, result.daysInMonth());
    return result;
}

int LocalDate::dayOfWeek() const {
    // 1970-01-01 was a Thursday (4).
    const std::int64_t days = daysFromCivil(year, month, day);
    // The remainder can be negative before 1970, hence the + 7: day -1 gives (-1 + 10) % 7 + 1 =
    // 3, a Wednesday.
    return static_cast<int>(((days % 7) + 7 + 3) % 7) + 1;
}

int LocalDate::daysInMonth() const {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1..12, since it indexes the table unchecked.
    return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

QString LocalDate::toIsoString() const {
    return QStringLiteral("%1-%2-%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

std::int64_t LocalDate::daysSinceEpoch() const { return daysFromCivil(year, month, day); }

LocalDate LocalDate::fromDaysSinceEpoch(std::int64_t days) { return civilFromDays(days); }

namespace {

// Seconds since the epoch of the wall-clock time read as if it were UTC.
std::int64_t wallSeconds(const LocalDate& date, int hour, int minute, int second) {
    return daysFromCivil(date.year, date.month, date.day) * 86400 + hour * 3600 + minute * 60 + second;
}

// The local fields of the instant, read as if they were UTC, minus the instant itself.
std::int64_t offsetAt(std::int64_t seconds) {
    const std::tm tm = localTm(seconds * kMicrosPerSecond);
    return wallSeconds(LocalDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}, tm.tm_hour, tm.tm_min, tm.tm_sec) -
           seconds;
}

// The offsets in force a day either side of that wall-clock time, and the instants they give
// for it that the zone really shows as it. mktime would do, but where a time occurs twice its
// answer depends on the offset of the call before.
struct Resolved {
    std::int64_t offsetBefore;
    std::vector<std::int64_t> instants;  // earliest first
};

Resolved resolveLocal(std::int64_t wall) {
    constexpr std::int64_t kDay = 86400;
    Resolved result{offsetAt(wall - kDay), {}};
    for (const std::int64_t offset : {result.offsetBefore, offsetAt(wall), offsetAt(wall + kDay)}) {
        const std::int64_t instant = wall - offset;
        // A candidate counts only if its own offset is the one that produced it. On an ordinary
        // day the three offsets agree and give one instant, so duplicates are dropped.
        if (offsetAt(instant) == offset &&
            std::find(result.instants.begin(), result.instants.end(), instant) == result.instants.end())
            result.instants.push_back(instant);
    }
    std::sort(result.instants.begin(), result.instants.end());
    return result;
}

}  // namespace

DateTime DateTime::fromLocal(const LocalDate& date, int hour, int minute, int second, int microsecond) {
    const std::int64_t wall = wallSeconds(date, hour, minute, second);
    // With 02:30 skipped by a change from +3600 to +7200, the earlier offset gives 01:30 UTC,
    // which shows as 03:30.
    const Resolved resolved = resolveLocal(wall);
    // Skipped: read with the offset before the change, so it lands as far after the gap.
    const std::int64_t seconds = resolved.instants.empty() ? wall - resolved.offsetBefore : resolved.instants.front();
    return DateTime(seconds * kMicrosPerSecond + microsecond);
}

std::vector<DateTime> DateTime::localOccurrences(const LocalDate& date, int hour, int minute, int second) {
    std::vector<DateTime> result;
    for (const std::int64_t seconds : resolveLocal(wallSeconds(date, hour, minute, second)).instants)
        result.push_back(DateTime(seconds * kMicrosPerSecond));
    return result;
}

std::int64_t DateTime::utcOffsetSeconds() const { return offsetAt(floorDiv(_us, kMicrosPerSecond)); }

int DateTime::localOccurrence() const {
    const std::int64_t seconds = floorDiv(_us, kMicrosPerSecond);
    const std::vector<std::int64_t> instants = resolveLocal(seconds + offsetAt(seconds)).instants;
    // Compared in whole seconds, as resolveLocal knows no fractions.
    return instants.size() == 2 && instants[1] == seconds ? 1 : 0;
}

LocalDate DateTime::localDate() const {
    const std::tm tm = localTm(_us);
    return LocalDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

int DateTime::localHour() const { return localTm(_us).tm_hour; }

QString DateTime::toIsoString() const {
    const std::tm tm = localTm(_us);
    // The floor keeps this within 0..999999 before the epoch too, matching the second that localTm
    // chose.
    const std::int64_t micros = _us - floorDiv(_us, kMicrosPerSecond) * kMicrosPerSecond;
    return QStringLiteral("%1T%2:%3:%4.%5")
        .arg(LocalDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday}.toIsoString())
        .arg(tm.tm_hour, 2, 10, QLatin1Char('0'))
        .arg(tm.tm_min, 2, 10, QLatin1Char('0'))
        .arg(tm.tm_sec, 2, 10, QLatin1Char('0'))
        .arg(static_cast<qlonglong>(micros), 6, 10, QLatin1Char('0'));
}

}  // namespace zorbel
