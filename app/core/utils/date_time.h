#pragma once

#include <QString>
#include <chrono>
#include <compare>
#include <cstdint>
#include <vector>

namespace zorbel {

// Durations live in memory as microseconds; storage truncates them to milliseconds.
using Duration = std::chrono::microseconds;

// A calendar date in the local zone; days are counted from local midnight to the next local midnight.
struct LocalDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;  // 1..31

    auto operator<=>(const LocalDate&) const = default;

    // Calendar arithmetic: n days later is n calendar days, never n * 24 hours.
    LocalDate addDays(int days) const;
    LocalDate addMonths(int months) const;  // day clamped to the month's length
    int dayOfWeek() const;  // 1 = Monday .. 7 = Sunday
    int daysInMonth() const;
    QString toIsoString() const;  // "YYYY-MM-DD"

    // Days since 1970-01-01 in the proleptic Gregorian calendar, and back.
    std::int64_t daysSinceEpoch() const;
    static LocalDate fromDaysSinceEpoch(std::int64_t days);
};

// An instant: microseconds since the Unix epoch. The local calendar comes from the C library,
// so the TZ variable decides the zone.
class DateTime {
public:
    constexpr DateTime() = default;
    static constexpr DateTime fromMicrosSinceEpoch(std::int64_t us) { return DateTime(us); }
    static constexpr DateTime fromMillisSinceEpoch(std::int64_t ms) { return DateTime(ms * 1000); }

    // Local wall-clock time. Of the two instants of an hour that a daylight-saving change
    // repeats, the first, whatever was asked before; an hour skipped by a change resolves forward.
    static DateTime fromLocal(const LocalDate& date, int hour = 0, int minute = 0, int second = 0, int microsecond = 0);
    // Every instant whose local wall-clock time that is, earliest first: one as a rule, two in
    // the hour that a change repeats, none in the hour it skips.
    static std::vector<DateTime> localOccurrences(const LocalDate& date, int hour, int minute, int second = 0);

    constexpr std::int64_t microsSinceEpoch() const { return _us; }
    // Floor division: one microsecond before the epoch is -1 ms, not 0.
    constexpr std::int64_t millisSinceEpochFloor() const { return _us >= 0 ? _us / 1000 : -((-_us + 999) / 1000); }

    LocalDate localDate() const;
    int localHour() const;
    // How far the local wall clock is ahead of UTC at this instant: +7200 s for CEST.
    std::int64_t utcOffsetSeconds() const;
    // 1 when this is the second pass of a wall-clock time that a daylight-saving change
    // repeats, else 0: its index in localOccurrences.
    int localOccurrence() const;
    DateTime localMidnight() const { return startOfLocalDay(localDate()); }
    static DateTime startOfLocalDay(const LocalDate& date) { return fromLocal(date); }

    QString toIsoString() const;  // local time, ISO 8601 with microseconds

    constexpr auto operator<=>(const DateTime&) const = default;
    constexpr DateTime operator+(Duration d) const { return DateTime(_us + d.count()); }
    constexpr DateTime operator-(Duration d) const { return DateTime(_us - d.count()); }
    constexpr Duration operator-(const DateTime& other) const { return Duration(_us - other._us); }

private:
    constexpr explicit DateTime(std::int64_t us) : _us(us) {}
    std::int64_t _us = 0;
};

// Whole milliseconds of a duration, truncated toward zero.
constexpr std::int64_t truncatedMillis(Duration d) { return d.count() / 1000; }

}  // namespace zorbel
