#include "features/sessions/data/session_local_data_source.h"

#include "database/prepared_statement.h"

namespace zorbel {
namespace {

const QString kSessionsOfSpan = QStringLiteral(
    "SELECT * FROM \"work_sessions\" WHERE \"started_at\" BETWEEN ? AND ? ORDER BY \"started_at\" ASC;");

// BETWEEN is inclusive at both ends, so the last included millisecond is toMs - 1.
SqlParams spanParams(DateTime from, DateTime to) {
    return {toSqlValue(from.millisSinceEpochFloor()), toSqlValue(to.millisSinceEpochFloor() - 1)};
}

}  // namespace

QCoro::Task<std::int64_t> SessionLocalDataSource::insertSession(WorkSessionsCompanion session) {
    return _db.insert(AppDatabase::workSessions(), session.toColumns());
}

QCoro::Task<int> SessionLocalDataSource::updateSession(std::int64_t id, WorkSessionsCompanion session) {
    const SqlColumns columns = session.toColumns();
    QStringList assignments;
    SqlParams params;
    for (const auto& [name, value] : columns) {
        if (name == u"id" || name == u"created_at") continue;
        // Names come from the table's own column list, never from outside.
        AppDatabase::workSessions().column(name);
        assignments << QStringLiteral("%1 = ?").arg(quoteIdentifier(name));
        params.push_back(value);
    }
    params.push_back(toSqlValue(id));
    return _db.execute(QStringLiteral("UPDATE \"work_sessions\" SET %1 WHERE \"id\" = ?;").arg(assignments.join(u", ")),
                       std::move(params));
}

QCoro::Task<int> SessionLocalDataSource::deleteSession(std::int64_t id) {
    return _db.execute(QStringLiteral("DELETE FROM \"work_sessions\" WHERE \"id\" = ?;"), {toSqlValue(id)});
}

QCoro::Task<StoredSessionRows> SessionLocalDataSource::sessionsStartedBetween(DateTime from, DateTime to) {
    return _db.run([params = spanParams(from, to)](SQLite::Database& db) {
        StoredSessionRows read;
        AppDatabase::forEachRowOn(db, kSessionsOfSpan, params, [&read](const SqlRow& row) {
            if (std::optional<WorkSessionRow> sound = WorkSessionRow::readIfSound(row))
                read.rows.push_back(std::move(*sound));
            else
                ++read.unreadable;
        });
        return read;
    });
}

QCoro::Task<void> SessionLocalDataSource::visitSessionsStartedBetween(DateTime from, DateTime to,
                                                                      SessionRowVisit visit) {
    return _db.transaction([params = spanParams(from, to), visit = std::move(visit)](SQLite::Database& db) {
        PreparedStatement count(db, QStringLiteral("SELECT COUNT(*) AS \"rows\" FROM \"work_sessions\" "
                                                   "WHERE \"started_at\" BETWEEN ? AND ?;"));
        count.bind(params);
        visit.begin(count.step() ? count.row().integer(u"rows") : 0);
        PreparedStatement rows(db, kSessionsOfSpan);
        rows.bind(params);
        while (rows.step()) {
            const std::optional<WorkSessionRow> sound = WorkSessionRow::readIfSound(rows.row());
            if (sound && !visit.row(*sound)) break;
        }
        visit.end();
    });
}

}  // namespace zorbel
