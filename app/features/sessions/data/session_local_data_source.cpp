#include "features/sessions/data/session_local_data_source.h"

#include <algorithm>
#include <deque>

#include "features/sessions/data/work_session_mappers.h"

namespace zorbel {
namespace {

// BETWEEN is inclusive at both ends, so the last included millisecond is toMs - 1.
SqlParams spanParams(DateTime from, DateTime to) {
    return {toSqlValue(from.millisSinceEpochFloor()), toSqlValue(to.millisSinceEpochFloor() - 1)};
}

QString projectClause(std::optional<std::int64_t> project, SqlParams& params) {
    if (!project) return {};
    params.push_back(toSqlValue(*project));
    return QStringLiteral(" AND \"project_id\" = ?");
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
        AppDatabase::forEachRowOn(db,
                                  QStringLiteral("SELECT * FROM \"work_sessions\" WHERE \"started_at\" BETWEEN ? AND ? "
                                                 "ORDER BY \"started_at\" ASC;"),
                                  params, [&read](const SqlRow& row) {
                                      if (std::optional<WorkSessionRow> sound = WorkSessionRow::readIfSound(row))
                                          read.rows.push_back(std::move(*sound));
                                      else
                                          ++read.unreadable;
                                  });
        return read;
    });
}

QCoro::Task<SessionSpanSummary> SessionLocalDataSource::summarizeStartedBetween(DateTime from, DateTime to,
                                                                                std::optional<std::int64_t> project,
                                                                                int newest) {
    SqlParams params = spanParams(from, to);
    // The exact reverse of the newest-first order, so the last rows are the first page.
    const QString sql = QStringLiteral("SELECT * FROM \"work_sessions\" WHERE \"started_at\" BETWEEN ? AND ?%1 "
                                       "ORDER BY \"started_at\" ASC, \"id\" ASC;")
                            .arg(projectClause(project, params));
    const auto kept = static_cast<std::size_t>(std::max(newest, 0));
    return _db.run([sql, params, kept](SQLite::Database& db) {
        SpanSummarizer summary;
        // The last stored rows seen, unreadable ones as none, so the next page starts after them.
        std::deque<std::optional<WorkSession>> last;
        AppDatabase::forEachRowOn(db, sql, params, [&](const SqlRow& row) {
            std::optional<WorkSession> session;
            if (std::optional<WorkSessionRow> sound = WorkSessionRow::readIfSound(row)) {
                session = WorkSessionRowMapper::toEntity(*sound);
                summary.add(*session);
            }
            if (kept == 0) return;
            if (last.size() == kept) last.pop_front();
            last.push_back(std::move(session));
        });
        SessionSpanSummary result = summary.take();
        for (auto it = last.rbegin(); it != last.rend(); ++it) {
            if (*it)
                result.newest.sessions.push_back(std::move(**it));
            else
                ++result.newest.unreadable;
        }
        return result;
    });
}

QCoro::Task<StoredSessionRows> SessionLocalDataSource::newestStartedBetween(DateTime from, DateTime to,
                                                                            std::optional<std::int64_t> project,
                                                                            int offset, int limit) {
    SqlParams params = spanParams(from, to);
    const QString clause = projectClause(project, params);
    params.push_back(toSqlValue(static_cast<std::int64_t>(limit)));
    params.push_back(toSqlValue(static_cast<std::int64_t>(offset)));
    const QString sql = QStringLiteral("SELECT * FROM \"work_sessions\" WHERE \"started_at\" BETWEEN ? AND ?%1 "
                                       "ORDER BY \"started_at\" DESC, \"id\" DESC LIMIT ? OFFSET ?;")
                            .arg(clause);
    return _db.run([sql, params](SQLite::Database& db) {
        StoredSessionRows read;
        AppDatabase::forEachRowOn(db, sql, params, [&read](const SqlRow& row) {
            if (std::optional<WorkSessionRow> sound = WorkSessionRow::readIfSound(row))
                read.rows.push_back(std::move(*sound));
            else
                ++read.unreadable;
        });
        return read;
    });
}

}  // namespace zorbel
