#include "features/projects/data/project_local_data_source.h"

#include <QJsonObject>

#include "database/outbox.h"

namespace zorbel {
namespace {

// What the other computers keep of a project, by value.
QJsonObject projectFields(const SqlRow& row) {
    const std::optional<QString> color = row.optionalText(u"color");
    return QJsonObject{
        {QStringLiteral("name"), row.text(u"name")},
        {QStringLiteral("color"), color ? QJsonValue(*color) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("archived"), row.boolean(u"archived")},
    };
}

}  // namespace

QCoro::Task<std::vector<ProjectRow>> ProjectLocalDataSource::activeProjects() {
    return _db.select(QStringLiteral("SELECT * FROM \"projects\" WHERE \"archived\" = ? ORDER BY \"name\" ASC;"),
                      {toSqlValue(false)}, [](const SqlRow& row) { return ProjectRow::read(row); });
}

QCoro::Task<std::vector<ProjectRow>> ProjectLocalDataSource::allProjects() {
    return _db.select(QStringLiteral("SELECT * FROM \"projects\" ORDER BY \"name\" ASC;"), {},
                      [](const SqlRow& row) { return ProjectRow::read(row); });
}

QCoro::Task<std::int64_t> ProjectLocalDataSource::insert(ProjectsCompanion project) {
    SqlColumns columns = project.toColumns();
    // Refused before any SQL runs when a required column is missing.
    AppDatabase::projects().insertStatement(columns);
    return _db.transaction([&database = _db, columns = std::move(columns)](SQLite::Database& db) mutable {
        const std::int64_t stamp = database.nextStamp();
        const QString identity = newSyncIdentity();
        const std::int64_t id = insertSynced(db, AppDatabase::projects(), std::move(columns), identity, stamp);
        const auto fields = AppDatabase::selectOn(db, QStringLiteral("SELECT * FROM \"projects\" WHERE \"id\" = ?;"),
                                                  {toSqlValue(id)}, projectFields);
        if (fields.empty()) throw std::runtime_error("the project just written cannot be read back");
        Outbox::append(db, SyncOperation{SyncedEntity::project, false, identity, stamp, database.deviceId(),
                                         fields.front(), Outbox::stampsOf(fields.front(), stamp)});
        return id;
    });
}

QCoro::Task<void> ProjectLocalDataSource::deleteAndDetach(std::int64_t projectId) {
    return _db.transaction([&database = _db, projectId](SQLite::Database& db) {
        const SqlParams id{toSqlValue(projectId)};
        const auto identities = AppDatabase::selectOn(
            db, QStringLiteral("SELECT \"uuid\" FROM \"projects\" WHERE \"id\" = ?;"), id,
            [](const SqlRow& row) { return row.optionalText(u"uuid").value_or(QString()); });
        struct Buried {
            std::int64_t id;
            QString uuid;
        };
        const auto tasks = AppDatabase::selectOn(
            db, QStringLiteral("SELECT \"id\", \"uuid\" FROM \"tasks\" WHERE \"project_id\" = ?;"), id,
            [](const SqlRow& row) {
                return Buried{row.integer(u"id"), row.optionalText(u"uuid").value_or(QString())};
            });
        AppDatabase::executeOn(db,
                               QStringLiteral("UPDATE \"work_sessions\" SET \"project_id\" = NULL, \"task_id\" = NULL "
                                              "WHERE \"project_id\" = ?;"),
                               id);
        AppDatabase::executeOn(db, QStringLiteral("DELETE FROM \"tasks\" WHERE \"project_id\" = ?;"), id);
        AppDatabase::executeOn(db, QStringLiteral("DELETE FROM \"projects\" WHERE \"id\" = ?;"), id);
        if (identities.empty()) return;  // no such project: nothing changed
        const std::int64_t stamp = database.nextStamp();
        // One operation: deleting a project deletes its tasks and detaches its sessions wherever it
        // is applied. The tasks' tombstones are kept here all the same, so an older change to one
        // of them loses.
        for (const Buried& task : tasks) Outbox::bury(db, SyncedEntity::task, task.uuid, task.id, stamp);
        Outbox::bury(db, SyncedEntity::project, identities.front(), projectId, stamp);
        if (!identities.front().isEmpty()) {
            Outbox::append(
                db, SyncOperation{SyncedEntity::project, true, identities.front(), stamp, database.deviceId(), {}, {}});
        }
    });
}

}  // namespace zorbel
