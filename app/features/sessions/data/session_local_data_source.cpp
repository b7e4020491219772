#include "features/sessions/data/session_local_data_source.h"

#include <QJsonObject>
#include <QJsonValue>

#include "database/outbox.h"
#include "database/prepared_statement.h"
#include <algorithm>
#include <deque>

#include "features/sessions/data/work_session_mappers.h"

namespace zorbel {
namespace {

const QString kSessionsOfSpan = QStringLiteral(
    "SELECT * FROM \"work_sessions\" WHERE \"started_at\" BETWEEN ? AND ? ORDER BY \"started_at\" ASC;");

// BETWEEN is inclusive at both ends, so the last included millisecond is toMs - 1.
SqlParams spanParams(DateTime from, DateTime to) {
    // A span from 1000 to 2000 becomes 1000 and 1999, so a session starting at 2000 belongs to the
    // next span alone. Equal bounds give 1000 and 999, which match nothing.
    return {toSqlValue(from.millisSinceEpochFloor()), toSqlValue(to.millisSinceEpochFloor() - 1)};
}

QJsonValue jsonOf(const std::optional<std::int64_t>& value) {
    return value ? QJsonValue(static_cast<qint64>(*value)) : QJsonValue(QJsonValue::Null);
}

QJsonValue jsonOf(const std::optional<QString>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// A stored session as the other computers see it: its fields by value, its project and task by
// their identities (those of a project or task that has not arrived here yet included).
struct SyncedSession {
    QString id;
    QJsonObject fields;
    QJsonObject stamps;
    std::int64_t stamp = 0;
    std::optional<QString> stampsColumn;
    std::optional<QString> mergeState;
};

std::optional<SyncedSession> readSynced(SQLite::Database& db, std::int64_t id) {
    const auto rows = AppDatabase::selectOn(
        db,
        QStringLiteral("SELECT s.\"started_at\", s.\"ended_at\", s.\"active_ms\", s.\"idle_ms\", s.\"uuid\", "
                       "s.\"stamp\", s.\"stamps\", s.\"merge_state\", coalesce(p.\"uuid\", s.\"pending_project\") AS "
                       "\"project_uuid\", "
                       "coalesce(t.\"uuid\", s.\"pending_task\") AS \"task_uuid\" FROM "
                       "\"work_sessions\" s LEFT JOIN \"projects\" p ON p.\"id\" = s.\"project_id\" LEFT JOIN "
                       "\"tasks\" t ON t.\"id\" = s.\"task_id\" WHERE s.\"id\" = ?;"),
        {toSqlValue(id)}, [](const SqlRow& row) {
            SyncedSession session{
                row.optionalText(u"uuid").value_or(QString()),
                QJsonObject{
                    {QStringLiteral("start"), static_cast<qint64>(row.integer(u"started_at"))},
                    {QStringLiteral("end"), jsonOf(row.optionalInteger(u"ended_at"))},
                    {QStringLiteral("active"), static_cast<qint64>(row.integer(u"active_ms"))},
                    {QStringLiteral("idle"), static_cast<qint64>(row.integer(u"idle_ms"))},
                    {QStringLiteral("project"), jsonOf(row.optionalText(u"project_uuid"))},
                    {QStringLiteral("task"), jsonOf(row.optionalText(u"task_uuid"))},
                },
                {},
                row.integer(u"stamp"),
                row.optionalText(u"stamps"),
                row.optionalText(u"merge_state"),
            };
            session.stamps = Outbox::storedStamps(session.fields, session.stamp, session.stampsColumn);
            return session;
        });
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

void recordUpsert(AppDatabase& database, SQLite::Database& db, std::int64_t id, std::int64_t stamp) {
    const std::optional<SyncedSession> session = readSynced(db, id);
    if (!session) throw std::runtime_error("the session just written cannot be read back");
    Outbox::append(db, SyncOperation{SyncedEntity::session, false, session->id, stamp, database.deviceId(),
                                     session->fields, session->stamps});
}

QString projectClause(std::optional<std::int64_t> project, SqlParams& params) {
    if (!project) return {};
    params.push_back(toSqlValue(*project));
    return QStringLiteral(" AND \"project_id\" = ?");
}

}  // namespace

QCoro::Task<std::int64_t> SessionLocalDataSource::insertSession(WorkSessionsCompanion session) {
    // Built here, so a record that lacks a required column is refused before any SQL runs.
    SqlColumns columns = session.toColumns();
    const std::optional<std::int64_t> givenId = session.id.present() ? std::optional(session.id.value()) : std::nullopt;
    AppDatabase::workSessions().insertStatement(columns);
    return _db.transaction([&database = _db, columns = std::move(columns), givenId](SQLite::Database& db) mutable {
        const std::int64_t stamp = database.nextStamp();
        // A session put back under its own id takes back its own identity.
        QString identity = givenId ? Outbox::unbury(db, SyncedEntity::session, *givenId) : QString();
        if (identity.isEmpty()) identity = newSyncIdentity();
        const std::int64_t id = insertSynced(db, AppDatabase::workSessions(), std::move(columns), identity, stamp);
        recordUpsert(database, db, id, stamp);
        return id;
    });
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
    const QString sql =
        QStringLiteral("UPDATE \"work_sessions\" SET %1 WHERE \"id\" = ?;").arg(assignments.join(u", "));
    return _db.transaction([&database = _db, sql, params = std::move(params), id](SQLite::Database& db) {
        const std::optional<SyncedSession> before = readSynced(db, id);
        const int changed = AppDatabase::executeOn(db, sql, params);
        if (changed != 1 || !before) return changed;
        const std::int64_t stamp = database.nextStamp();
        const std::optional<SyncedSession> after = readSynced(db, id);
        if (!after) throw std::runtime_error("the session just written cannot be read back");
        // Only the fields this edit changed take its stamp: an edit of the start elsewhere and of
        // the project here both stand.
        const QJsonObject stamps = Outbox::stampsAfter(before->fields, before->stamps, after->fields, stamp);
        QString identity = after->id;
        if (identity.isEmpty()) identity = newSyncIdentity();
        AppDatabase::executeOn(
            db,
            QStringLiteral(
                "UPDATE \"work_sessions\" SET \"uuid\" = ?, \"stamp\" = ?, \"stamps\" = ? WHERE \"id\" = ?;"),
            {toSqlValue(identity), toSqlValue(stamp), toSqlValue(Outbox::stampsColumn(stamps, stamp)), toSqlValue(id)});
        recordUpsert(database, db, id, stamp);
        return changed;
    });
}

QCoro::Task<int> SessionLocalDataSource::deleteSession(std::int64_t id) {
    return _db.transaction([&database = _db, id](SQLite::Database& db) {
        const std::optional<SyncedSession> before = readSynced(db, id);
        const int changed = AppDatabase::executeOn(
            db, QStringLiteral("DELETE FROM \"work_sessions\" WHERE \"id\" = ?;"), {toSqlValue(id)});
        if (changed != 1 || !before || before->id.isEmpty()) return changed;
        const std::int64_t stamp = database.nextStamp();
        Outbox::bury(db, SyncedEntity::session, before->id, id, stamp,
                     Outbox::buriedRow(before->fields, before->stamp, before->stampsColumn, before->mergeState));
        Outbox::append(db, SyncOperation{SyncedEntity::session, true, before->id, stamp, database.deviceId(), {}, {}});
        return changed;
    });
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

QCoro::Task<SessionSpanSummary> SessionLocalDataSource::summarizeStartedBetween(DateTime from, DateTime to,
                                                                                std::optional<std::int64_t> project,
                                                                                int newest, ComputerFilter computer) {
    SqlParams params = spanParams(from, to);
    QString clause = projectClause(project, params);
    clause += computerClause(computer, params);
    // The exact reverse of the newest-first order, so the last rows are the first page.
    const QString sql = QStringLiteral("SELECT * FROM \"work_sessions\" WHERE \"started_at\" BETWEEN ? AND ?%1 "
                                       "ORDER BY \"started_at\" ASC, \"id\" ASC;")
                            .arg(clause);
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
                                                                            int offset, int limit,
                                                                            ComputerFilter computer) {
    SqlParams params = spanParams(from, to);
    QString clause = projectClause(project, params);
    clause += computerClause(computer, params);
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

QString SessionLocalDataSource::computerClause(const ComputerFilter& computer, SqlParams& params) {
    switch (computer.kind) {
    case ComputerFilter::Kind::all: return {};
    case ComputerFilter::Kind::thisComputer: return QStringLiteral(" AND \"device\" IS NULL");
    case ComputerFilter::Kind::other:
        params.push_back(toSqlValue(computer.device));
        return QStringLiteral(" AND \"device\" IS ?");
    }
    return {};
}

QCoro::Task<std::map<QString, QString>> SessionLocalDataSource::otherDevices() {
    return _db.run([](SQLite::Database& db) {
        std::map<QString, QString> devices;
        AppDatabase::forEachRowOn(
            db, QStringLiteral("SELECT DISTINCT \"device\" FROM \"work_sessions\" WHERE \"device\" IS NOT NULL;"), {},
            [&](const SqlRow& row) {
                if (std::optional<QString> device = row.optionalText(u"device")) devices.emplace(*device, QString());
            });
        AppDatabase::forEachRowOn(db, QStringLiteral("SELECT \"device\", \"name\" FROM \"sync_devices\";"), {},
                                  [&](const SqlRow& row) {
                                      const std::optional<QString> device = row.optionalText(u"device");
                                      const std::optional<QString> name = row.optionalText(u"name");
                                      if (device) devices[*device] = name.value_or(QString()).trimmed();
                                  });
        return devices;
    });
}

namespace {

const QString kRemoteColumns = QStringLiteral(
    "\"started_at\", \"ended_at\", \"active_ms\", \"idle_ms\", \"project_id\", \"task_id\", \"pending_project\", "
    "\"pending_task\", \"stamp\", \"stamps\", \"merge_state\"");

SqlParams remoteValues(const RemoteSession& session) {
    return {toSqlValue(session.startedAt),      toSqlValue(session.endedAt),     toSqlValue(session.activeMs),
            toSqlValue(session.idleMs),         toSqlValue(session.projectId),   toSqlValue(session.taskId),
            toSqlValue(session.pendingProject), toSqlValue(session.pendingTask), toSqlValue(session.stamp),
            toSqlValue(session.stamps),         toSqlValue(session.mergeState)};
}

}  // namespace

bool SessionLocalDataSource::insertRemote(SQLite::Database& db, const RemoteSession& session) {
    SqlParams insert = remoteValues(session);
    insert.push_back(toSqlValue(session.uuid));
    insert.push_back(toSqlValue(session.device));
    insert.push_back(toSqlValue(session.createdAt));
    return AppDatabase::executeOn(db,
                                  QStringLiteral("INSERT OR IGNORE INTO \"work_sessions\" (%1, \"uuid\", \"device\", "
                                                 "\"created_at\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);")
                                      .arg(kRemoteColumns),
                                  insert) > 0;
}

bool SessionLocalDataSource::updateRemote(SQLite::Database& db, const RemoteSession& session) {
    const SqlParams values = remoteValues(session);
    // Written only when something differs, so an operation applied twice changes nothing.
    SqlParams update = values;
    update.push_back(toSqlValue(session.uuid));
    update.insert(update.end(), values.begin(), values.end());
    return AppDatabase::executeOn(
               db,
               QStringLiteral("UPDATE \"work_sessions\" SET (%1) = (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                              "WHERE \"uuid\" = ? AND (%1) IS NOT (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);")
                   .arg(kRemoteColumns),
               update) > 0;
}

bool SessionLocalDataSource::deleteRemote(SQLite::Database& db, const QString& uuid) {
    return AppDatabase::executeOn(db, QStringLiteral("DELETE FROM \"work_sessions\" WHERE \"uuid\" = ?;"),
                                  {toSqlValue(uuid)}) > 0;
}

std::int64_t SessionLocalDataSource::seedOutbox(SQLite::Database& db, const QString& device,
                                                const std::set<QString>& described) {
    // Sessions written from other computers' operations are theirs to tell.
    const auto ids = AppDatabase::selectOn(
        db,
        QStringLiteral("SELECT \"id\", \"uuid\" FROM \"work_sessions\" WHERE \"uuid\" IS NOT NULL AND "
                       "\"merge_state\" IS NULL AND \"device\" IS NULL ORDER BY \"id\";"),
        {}, [](const SqlRow& row) {
            return std::pair{row.integer(u"id"), row.text(u"uuid")};
        });
    std::int64_t added = 0;
    for (const auto& [id, uuid] : ids) {
        if (described.contains(uuid)) continue;
        const std::optional<SyncedSession> session = readSynced(db, id);
        if (!session) continue;
        Outbox::append(db, SyncOperation{SyncedEntity::session, false, session->id, session->stamp, device,
                                         session->fields, session->stamps});
        ++added;
    }
    return added;
}

}  // namespace zorbel
