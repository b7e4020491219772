/*
 * Turns spans of time into bound millisecond pairs and runs them against `work_sessions`. Both
 * span queries take their bounds from one helper, so a list of sessions and the sum over the same
 * span cover the same rows.
 */
#include "features/time_tracking/data/session_local_data_source.h"

namespace zorbel {
namespace {

// BETWEEN is inclusive at both ends, so the last included millisecond is toMs - 1.
SqlParams spanParams(DateTime from, DateTime to) {
    // A span from 1000 to 2000 binds 1000 and 1999, so a session started at 2000 belongs to the
    // next span alone. An empty span binds 1000 and 999, which matches nothing.
    return {toSqlValue(from.millisSinceEpochFloor()), toSqlValue(to.millisSinceEpochFloor() - 1)};
}

}  // namespace

QCoro::Task<std::int64_t> SessionLocalDataSource::insertSession(WorkSessionsCompanion session) {
    return _db.insert(AppDatabase::workSessions(), session.toColumns());
}

QCoro::Task<std::vector<WorkSessionRow>> SessionLocalDataSource::sessionsStartedBetween(DateTime from, DateTime to) {
    return _db.select(QStringLiteral("SELECT * FROM \"work_sessions\" WHERE \"started_at\" BETWEEN ? AND ? "
                                     "ORDER BY \"started_at\" ASC;"),
                      spanParams(from, to), [](const SqlRow& row) { return WorkSessionRow::read(row); });
}

QCoro::Task<std::int64_t> SessionLocalDataSource::sumActiveMsBetween(DateTime from, DateTime to) {
    auto job = _db.select(
        QStringLiteral("SELECT SUM(\"active_ms\") AS \"total\" FROM \"work_sessions\" WHERE \"started_at\" BETWEEN ? AND ?;"),
        spanParams(from, to), [](const SqlRow& row) { return row.optionalInteger(u"total").value_or(0); });
    // SUM over no rows still yields one row holding NULL, which the reader turns into 0; the empty
    // check below covers a result with no row.
    const std::vector<std::int64_t> sums = co_await job;
    co_return sums.empty() ? 0 : sums.front();
}

}  // namespace zorbel
