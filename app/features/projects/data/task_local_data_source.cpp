/*
 * Reads and writes the tasks in SQLite and tells the outbox about local changes, much as the
 * project data source does. Other computers know a task's project by its uuid while the table
 * holds a local id, so the queries that feed operations and tombstones join `projects` to
 * translate one into the other. Local inserts and deletes each run in one transaction with their
 * outbox operation; the remote methods run on the caller's connection and append none. The shared
 * query and `buriedTask` also serve the deletion of a whole project.
 */
#include "features/projects/data/task_local_data_source.h"

#include <QJsonObject>

#include "database/outbox.h"

namespace zorbel {
namespace {

// What the other computers keep of a task: its project by identity.
QJsonObject taskFields(const SqlRow& row) {
    // Null when the join found no project or the project has no uuid; the key is then written as
    // JSON null rather than left out.
    const std::optional<QString> project = row.optionalText(u"project_uuid");
    return QJsonObject{
        {QStringLiteral("name"), row.text(u"name")},
        {QStringLiteral("project"), project ? QJsonValue(*project) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("archived"), row.boolean(u"archived")},
    };
}

// The task's sessions keep their project and lose the task, then the task goes: what a delete does
// wherever it was made. Answers whether the task was there.
bool detachAndDelete(SQLite::Database& db, std::int64_t taskId) {
    const SqlParams id{toSqlValue(taskId)};
    // Sessions go first, while `task_id` still leads to them. Their `project_id` is untouched, so
    // the time stays booked on the project.
    AppDatabase::executeOn(db, QStringLiteral("UPDATE \"work_sessions\" SET \"task_id\" = NULL WHERE \"task_id\" = ?;"),
                           id);
    return AppDatabase::executeOn(db, QStringLiteral("DELETE FROM \"tasks\" WHERE \"id\" = ?;"), id) > 0;
}

// The order matches the placeholders in insertRemote and updateRemote, each of which appends its
// own values after these six. `projectId` is this computer's row id, so the project's uuid must
// have been resolved before this point.
SqlParams remoteValues(const RemoteTask& task) {
    return {toSqlValue(task.projectId), toSqlValue(task.name),  toSqlValue(task.archived),
            toSqlValue(task.uuid),      toSqlValue(task.stamp), toSqlValue(task.stamps)};
}

}  // namespace

// The LEFT JOIN keeps a task whose project row is missing, with a null `project_uuid`; an inner
// join would drop it from tombstones and seeding. `%1` stands last before the semicolon, so a
// condition may also bring its ORDER BY, as seedOutbox does. Conditions need the `t.` prefix,
// because a bare `id` or `uuid` would be ambiguous between the two tables.
const QString kTaskWithProject = QStringLiteral(
    "SELECT t.\"id\", t.\"uuid\", t.\"name\", t.\"archived\", t.\"stamp\", t.\"stamps\", p.\"uuid\" AS "
    "\"project_uuid\" FROM \"tasks\" t LEFT JOIN \"projects\" p ON p.\"id\" = t.\"project_id\" WHERE %1;");

// Needs a row that has `stamp`, `stamps` and `project_uuid`, as `kTaskWithProject` selects; the
// narrower query in insert lacks the first two.
QJsonObject buriedTask(const SqlRow& row) {
    return Outbox::buriedRow(taskFields(row), row.integer(u"stamp"), row.optionalText(u"stamps"));
}

QCoro::Task<std::vector<TaskRow>> TaskLocalDataSource::activeTasks() {
    return _db.select(QStringLiteral("SELECT * FROM \"tasks\" WHERE \"archived\" = ? ORDER BY \"name\" ASC;"),
                      {toSqlValue(false)}, [](const SqlRow& row) { return TaskRow::read(row); });
}

QCoro::Task<std::vector<TaskRow>> TaskLocalDataSource::allTasks() {
    return _db.select(QStringLiteral("SELECT * FROM \"tasks\" ORDER BY \"name\" ASC;"), {},
                      [](const SqlRow& row) { return TaskRow::read(row); });
}

QCoro::Task<std::int64_t> TaskLocalDataSource::insert(TasksCompanion task) {
    SqlColumns columns = task.toColumns();
    // Refused before any SQL runs when a required column is missing.
    AppDatabase::tasks().insertStatement(columns);
    // `columns` is moved on into the insert, hence the mutable closure; its values are good for
    // one run.
    return _db.transaction([&database = _db, columns = std::move(columns)](SQLite::Database& db) mutable {
        const std::int64_t stamp = database.nextStamp();
        const QString identity = newSyncIdentity();
        const std::int64_t id = insertSynced(db, AppDatabase::tasks(), std::move(columns), identity, stamp);
        // Read back in the same transaction, with the join supplying the project's uuid in place
        // of the local `project_id`. The columns selected are just those `taskFields` reads, so a
        // field added there must be selected here too.
        const auto fields = AppDatabase::selectOn(
            db,
            QStringLiteral("SELECT t.\"name\", t.\"archived\", p.\"uuid\" AS \"project_uuid\" FROM \"tasks\" t LEFT "
                           "JOIN \"projects\" p ON p.\"id\" = t.\"project_id\" WHERE t.\"id\" = ?;"),
            {toSqlValue(id)}, taskFields);
        if (fields.empty()) throw std::runtime_error("the task just written cannot be read back");
        Outbox::append(db, SyncOperation{SyncedEntity::task, false, identity, stamp, database.deviceId(),
                                         fields.front(), Outbox::stampsOf(fields.front(), stamp)});
        return id;
    });
}

QCoro::Task<void> TaskLocalDataSource::deleteAndDetach(std::int64_t taskId) {
    return _db.transaction([&database = _db, taskId](SQLite::Database& db) {
        const SqlParams id{toSqlValue(taskId)};
        struct Before {
            QString uuid;
            QJsonObject row;
        };
        // Read before the delete below, since the tombstone keeps the task's last contents and the
        // operation needs its uuid.
        const auto identities = AppDatabase::selectOn(
            db, kTaskWithProject.arg(QStringLiteral("t.\"id\" = ?")), id, [](const SqlRow& row) {
                return Before{row.optionalText(u"uuid").value_or(QString()), buriedTask(row)};
            });
        detachAndDelete(db, taskId);
        // A task without an identity is still deleted, but takes no stamp and leaves neither
        // tombstone nor operation. Deleting a project differs: there the tombstone is written even
        // when the uuid is empty.
        if (identities.empty() || identities.front().uuid.isEmpty())
            return;  // nothing changed, or never known elsewhere
        const std::int64_t stamp = database.nextStamp();
        const QString& uuid = identities.front().uuid;
        Outbox::bury(db, SyncedEntity::task, uuid, taskId, stamp, identities.front().row);
        Outbox::append(db, SyncOperation{SyncedEntity::task, true, uuid, stamp, database.deviceId(), {}, {}});
    });
}

std::int64_t TaskLocalDataSource::insertRemote(SQLite::Database& db, const RemoteTask& task) {
    SqlParams values = remoteValues(task);
    values.push_back(toSqlValue(task.createdAt));
    AppDatabase::executeOn(db,
                           QStringLiteral("INSERT INTO \"tasks\" (\"project_id\", \"name\", \"archived\", \"uuid\", "
                                          "\"stamp\", \"stamps\", \"created_at\") VALUES (?, ?, ?, ?, ?, ?, ?);"),
                           values);
    return db.getLastInsertRowid();
}

// A false answer means either that no task has this id or that the row already held exactly these
// values.
bool TaskLocalDataSource::updateRemote(SQLite::Database& db, std::int64_t id, const RemoteTask& task) {
    SqlParams values = remoteValues(task);
    values.push_back(toSqlValue(id));
    // Written only when something differs, so an operation applied twice changes nothing.
    const SqlParams compared = remoteValues(task);
    // The list now holds thirteen values: six to set, the id, and the same six again for the `IS
    // NOT` tests, which unlike `<>` also notice a change from or to NULL in `stamps`.
    values.insert(values.end(), compared.begin(), compared.end());
    return AppDatabase::executeOn(
               db,
               QStringLiteral("UPDATE \"tasks\" SET \"project_id\" = ?, \"name\" = ?, \"archived\" = ?, \"uuid\" = ?, "
                              "\"stamp\" = ?, \"stamps\" = ? WHERE \"id\" = ? AND (\"project_id\" IS NOT ? OR "
                              "\"name\" IS NOT ? OR \"archived\" IS NOT ? OR \"uuid\" IS NOT ? OR \"stamp\" IS NOT ? "
                              "OR \"stamps\" IS NOT ?);"),
               values) > 0;
}

bool TaskLocalDataSource::deleteRemote(SQLite::Database& db, std::int64_t id) { return detachAndDelete(db, id); }

std::int64_t TaskLocalDataSource::seedOutbox(SQLite::Database& db, const QString& device,
                                             const std::set<QString>& described) {
    std::int64_t added = 0;
    AppDatabase::forEachRowOn(
        db, kTaskWithProject.arg(QStringLiteral("t.\"uuid\" IS NOT NULL ORDER BY t.\"id\"")), {},
        [&](const SqlRow& row) {
            const QString uuid = row.text(u"uuid");
            // Already described by an operation, so neither appended again nor counted.
            if (described.contains(uuid)) return;
            const QJsonObject fields = taskFields(row);
            // Keeps the stamp the row was last written with, so a seeded task does not outrank a
            // newer change made on another computer.
            const std::int64_t stamp = row.integer(u"stamp");
            Outbox::append(db, SyncOperation{SyncedEntity::task, false, uuid, stamp, device, fields,
                                             Outbox::storedStamps(fields, stamp, row.optionalText(u"stamps"))});
            ++added;
        });
    return added;
}

}  // namespace zorbel
