#include "features/projects/data/task_local_data_source.h"

#include <QJsonObject>

#include "database/outbox.h"

namespace zorbel {
namespace {

// What the other computers keep of a task: its project by identity.
QJsonObject taskFields(const SqlRow& row) {
    const std::optional<QString> project = row.optionalText(u"project_uuid");
    return QJsonObject{
        {QStringLiteral("name"), row.text(u"name")},
        {QStringLiteral("project"), project ? QJsonValue(*project) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("archived"), row.boolean(u"archived")},
    };
}

}  // namespace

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
    return _db.transaction([&database = _db, columns = std::move(columns)](SQLite::Database& db) mutable {
        const std::int64_t stamp = database.nextStamp();
        const QString identity = newSyncIdentity();
        const std::int64_t id = insertSynced(db, AppDatabase::tasks(), std::move(columns), identity, stamp);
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
        const auto identities = AppDatabase::selectOn(
            db, QStringLiteral("SELECT \"uuid\" FROM \"tasks\" WHERE \"id\" = ?;"), id,
            [](const SqlRow& row) { return row.optionalText(u"uuid").value_or(QString()); });
        AppDatabase::executeOn(
            db, QStringLiteral("UPDATE \"work_sessions\" SET \"task_id\" = NULL WHERE \"task_id\" = ?;"), id);
        AppDatabase::executeOn(db, QStringLiteral("DELETE FROM \"tasks\" WHERE \"id\" = ?;"), id);
        if (identities.empty() || identities.front().isEmpty()) return;  // nothing changed, or never known elsewhere
        const std::int64_t stamp = database.nextStamp();
        Outbox::bury(db, SyncedEntity::task, identities.front(), taskId, stamp);
        Outbox::append(db,
                       SyncOperation{SyncedEntity::task, true, identities.front(), stamp, database.deviceId(), {}, {}});
    });
}

}  // namespace zorbel
