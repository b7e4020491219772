/*
 * Pure checks and calculations on session times: validating a span, shrinking active and idle time
 * to fit it, resolving wall-clock times to instants, and finding overlaps. Nothing is stored
 * between calls.
 */
#include "features/history/domain/session_correction.h"

#include <algorithm>

#include <QDate>

#include "features/sessions/domain/session_repository.h"

namespace zorbel::SessionCorrection {

SpanProblem checkSpan(DateTime start, DateTime end, DateTime now) {
    // Tested first, so a reversed span that also ends in the future is reported as
    // endNotAfterStart.
    if (end <= start) return SpanProblem::endNotAfterStart;
    if (end > now) return SpanProblem::endInFuture;
    return SpanProblem::none;
}

Times fitToSpan(Times times, Duration span) {
    span = std::max(span, Duration::zero());
    times.active = std::max(times.active, Duration::zero());
    times.idle = std::max(times.idle, Duration::zero());
    // With 50 minutes active, 20 idle and a span of 60, the excess of 10 leaves 50 and 10. With a
    // span of 40, the excess of 30 uses up all 20 idle minutes and takes 10 from active, leaving
    // 40 and 0.
    const Duration excess = times.active + times.idle - span;
    if (excess <= Duration::zero()) return times;
    const Duration fromIdle = std::min(excess, times.idle);
    times.idle -= fromIdle;
    times.active -= excess - fromIdle;
    return times;
}

namespace {

std::vector<DateTime> instantsOf(int year, int month, int day, int hour, int minute) {
    if (!QDate::isValid(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59) return {};
    return DateTime::localOccurrences(LocalDate{year, month, day}, hour, minute);
}

}  // namespace

std::optional<DateTime> localDateTime(int year, int month, int day, int hour, int minute, int occurrence) {
    const std::vector<DateTime> instants = instantsOf(year, month, day, hour, minute);
    if (instants.empty()) return std::nullopt;
    // An occurrence out of range is clamped: asking for 1 when the time has a single instant gives
    // that instant.
    return instants[std::clamp<std::size_t>(static_cast<std::size_t>(std::max(occurrence, 0)), 0, instants.size() - 1)];
}

int occurrencesOf(int year, int month, int day, int hour, int minute) {
    return static_cast<int>(instantsOf(year, month, day, hour, minute).size());
}

std::set<std::int64_t> overlapping(const std::vector<WorkSession>& sessions) {
    std::vector<const WorkSession*> sorted;
    for (const WorkSession& s : sessions) sorted.push_back(&s);
    // The sweep is fed in order of start time; sorting pointers leaves the caller's vector
    // untouched and copies no session.
    std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->startedAt < b->startedAt; });
    OverlapSweep sweep;
    for (const WorkSession* s : sorted) sweep.add(*s);
    return sweep.take();
}

}  // namespace zorbel::SessionCorrection
