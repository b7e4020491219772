/*
 * Turns session calls into work on the data source and its rows back into entities. A write builds
 * a companion, awaits its job and then announces the change, so a job or check that throws leaves
 * listeners unnotified. Reads map the rows they get and pass on the count of unreadable ones where
 * the result has room for it. Nothing is cached here: each read goes to the source again.
 */
#include "features/sessions/data/session_repository_impl.h"

#include "database/map_rows.h"
#include "features/sessions/data/work_session_mappers.h"

#include <stdexcept>

namespace zorbel {

QCoro::Task<void> SessionRepositoryImpl::saveSession(WorkSession session) {
    // The id that the insert answers is dropped here, so a caller that needs it has to read the
    // session back.
    auto job = _source->insertSession(WorkSessionCompanionMapper::toCompanion(session, _clock));
    co_await job;
    _announce();
}

QCoro::Task<void> SessionRepositoryImpl::updateSession(WorkSession session) {
    // Thrown inside a coroutine, this reaches the caller when the task is awaited, not at the call
    // itself.
    if (!session.id) throw std::invalid_argument("a session without an id cannot be updated");
    // The companion carries the clock's present time as `created_at`, but the update leaves that
    // column alone, so the row keeps its first creation time.
    auto job = _source->updateSession(*session.id, WorkSessionCompanionMapper::toCompanion(session, _clock));
    if (co_await job != 1) throw std::runtime_error("the session to update no longer exists");
    _announce();
}

QCoro::Task<void> SessionRepositoryImpl::removeSession(std::int64_t id) {
    auto job = _source->deleteSession(id);
    if (co_await job != 1) throw std::runtime_error("the session to remove no longer exists");
    _announce();
}

QCoro::Task<void> SessionRepositoryImpl::restoreSession(WorkSession session) {
    if (!session.id) throw std::invalid_argument("a session without an id cannot be restored");
    WorkSessionsCompanion companion = WorkSessionCompanionMapper::toCompanion(session, _clock);
    // Set outright so the row returns under its former id instead of one SQLite assigns. Its
    // `created_at` becomes the time of the restore, since a WorkSession does not carry the old
    // one.
    companion.id = Value<std::int64_t>(*session.id);
    auto job = _source->insertSession(companion);
    co_await job;
    _announce();
}

void SessionRepositoryImpl::_announce() {
    // The pointer reads null when no events object was given and also once that object is
    // destroyed, so a write that finishes late skips the signal.
    if (_events) Q_EMIT _events->sessionsChanged();
}

// The base class builds readSessionsBetween on this method; here it is the other way round.
// Removing the override below would leave the two calling each other without end.
QCoro::Task<std::vector<WorkSession>> SessionRepositoryImpl::sessionsBetween(DateTime from, DateTime to) {
    auto job = readSessionsBetween(from, to);
    co_return (co_await job).sessions;
}

QCoro::Task<SessionsRead> SessionRepositoryImpl::readSessionsBetween(DateTime from, DateTime to) {
    auto job = _source->sessionsStartedBetween(from, to);
    const StoredSessionRows read = co_await job;
    co_return SessionsRead{mapRows(read.rows, &WorkSessionRowMapper::toEntity), read.unreadable};
}

// Each row is mapped as the statement steps, so the span is not held as a vector. The visitor is
// called on the database worker, and a false from `visit` stops the reading.
QCoro::Task<void> SessionRepositoryImpl::visitSessionsBetween(DateTime from, DateTime to, SessionVisitor& visitor) {
    // The visitor outlives the job: the caller awaits it.
    return _source->visitSessionsStartedBetween(
        from, to,
        SessionRowVisit{
            [&visitor](std::int64_t rows) { visitor.begin(rows); },
            [&visitor](const WorkSessionRow& row) { return visitor.visit(WorkSessionRowMapper::toEntity(row)); },
            [&visitor] { visitor.end(); }});
}

QCoro::Task<Duration> SessionRepositoryImpl::activeDurationForDay(DateTime day) {
    // Summed here rather than by SQL's SUM, which fails on a value near the integer limit and
    // takes negative and non-numeric values as they are.
    const auto [start, end] = dayOf(day);
    // A session belongs to the day it started in: one from 23:30 to 00:30 counts whole on the
    // first day and not at all on the second.
    auto job = sessionsBetween(start, end);
    co_return totalActive(co_await job);
}

QCoro::Task<SessionSpanSummary> SessionRepositoryImpl::summarizeBetween(DateTime from, DateTime to,
                                                                        std::optional<std::int64_t> project, int newest,
                                                                        ComputerFilter computer) {
    return _source->summarizeStartedBetween(from, to, project, newest, std::move(computer));
}

QCoro::Task<SessionsRead> SessionRepositoryImpl::newestBetween(DateTime from, DateTime to,
                                                               std::optional<std::int64_t> project, int offset,
                                                               int limit, ComputerFilter computer) {
    // `offset` and `limit` count stored rows: with a limit of 50 and 2 unreadable rows among them,
    // 48 sessions come back and the next page still starts 50 further on.
    auto job = _source->newestStartedBetween(from, to, project, offset, limit, std::move(computer));
    const StoredSessionRows read = co_await job;
    co_return SessionsRead{mapRows(read.rows, &WorkSessionRowMapper::toEntity), read.unreadable};
}

QCoro::Task<std::map<QString, QString>> SessionRepositoryImpl::otherComputers() { return _source->otherDevices(); }

}  // namespace zorbel
