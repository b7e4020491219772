/*
 * Translates between domain sessions and table rows: a save maps outward before the insert, a read
 * maps the rows back, and a day's total is summed in the database without loading its sessions.
 */
#include "features/time_tracking/data/session_repository_impl.h"

#include "database/map_rows.h"
#include "features/time_tracking/data/work_session_mappers.h"

#include <chrono>

namespace zorbel {

QCoro::Task<void> SessionRepositoryImpl::saveSession(WorkSession session) {
    auto job = _source->insertSession(WorkSessionCompanionMapper::toCompanion(session, _clock));
    // The new row's id is dropped here, but awaiting the insert is what lets its failure reach the
    // caller.
    co_await job;
}

QCoro::Task<std::vector<WorkSession>> SessionRepositoryImpl::sessionsBetween(DateTime from, DateTime to) {
    auto job = _source->sessionsStartedBetween(from, to);
    const std::vector<WorkSessionRow> rows = co_await job;
    co_return mapRows(rows, &WorkSessionRowMapper::toEntity);
}

QCoro::Task<Duration> SessionRepositoryImpl::activeDurationForDay(DateTime day) {
    // Only the local date is kept, so whichever instant of a day is passed in, the span is the
    // same.
    const LocalDate date = day.localDate();
    const DateTime start = DateTime::startOfLocalDay(date);
    // The next calendar day's midnight, so a daylight-saving day spans 23 or 25 hours.
    const DateTime end = DateTime::startOfLocalDay(date.addDays(1));
    auto job = _source->sumActiveMsBetween(start, end);
    const std::int64_t totalMs = co_await job;
    co_return std::chrono::milliseconds(totalMs);
}

}  // namespace zorbel
