/*
 * Reads and writes the projects in SQLite and keeps the outbox in step with local changes. A local
 * insert or delete runs as one transaction that changes the rows, takes a stamp from the database
 * and appends an operation describing the change; a delete also leaves tombstones. The static
 * methods work on a connection handed to them, and the remote ones store the stamps they are given
 * without appending anything. Local and remote deletes share one helper, so both leave sessions
 * and tasks in the same state.
 */
#include "features/projects/data/project_local_data_source.h"

#include <QJsonObject>

#include "database/outbox.h"
#include "features/projects/data/task_local_data_source.h"

namespace zorbel {
namespace {

// What the other computers keep of a project, by value.
QJsonObject projectFields(const SqlRow& row) {
    // A project without a colour still carries the key, as JSON null, so all three fields are
    // present in every object.
    const std::optional<QString> color = row.optionalText(u"color");
    return QJsonObject{
        {QStringLiteral("name"), row.text(u"name")},
        {QStringLiteral("color"), color ? QJsonValue(*color) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("archived"), row.boolean(u"archived")},
    };
}

// The project's sessions lose their project and task, its tasks and the project go: what a delete
// does wherever it was made. Answers whether the project was there.
bool detachAndDelete(SQLite::Database& db, std::int64_t projectId) {
    const SqlParams id{toSqlValue(projectId)};
    // Sessions are found by `project_id`, so both columns are cleared in one statement: once
    // `project_id` is NULL, nothing here could find the sessions whose `task_id` was still set.
    AppDatabase::executeOn(db,
                           QStringLiteral("UPDATE \"work_sessions\" SET \"project_id\" = NULL, \"task_id\" = NULL "
                                          "WHERE \"project_id\" = ?;"),
                           id);
    AppDatabase::executeOn(db, QStringLiteral("DELETE FROM \"tasks\" WHERE \"project_id\" = ?;"), id);
    // Only this last count decides the answer: with no such project it is 0 and the result is
    // false, whatever the two statements before it touched.
    return AppDatabase::executeOn(db, QStringLiteral("DELETE FROM \"projects\" WHERE \"id\" = ?;"), id) > 0;
}

// The order must match the placeholders of both insertRemote and updateRemote, which append their
// own values after these six. A column added here has to be added to both SQL texts at the same
// position.
SqlParams remoteValues(const RemoteProject& project) {
    return {toSqlValue(project.name), toSqlValue(project.color), toSqlValue(project.archived),
            toSqlValue(project.uuid), toSqlValue(project.stamp), toSqlValue(project.stamps)};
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
    // The closure owns `columns` and moves them into the insert, which is why it is mutable; a
    // second run of the same closure would find them moved from.
    return _db.transaction([&database = _db, columns = std::move(columns)](SQLite::Database& db) mutable {
        // The row and its operation share this stamp and identity, so both describe the same
        // change.
        const std::int64_t stamp = database.nextStamp();
        const QString identity = newSyncIdentity();
        const std::int64_t id = insertSynced(db, AppDatabase::projects(), std::move(columns), identity, stamp);
        // Read back from the table rather than taken from the companion, so the operation tells
        // what was really stored, column defaults included.
        const auto fields = AppDatabase::selectOn(db, QStringLiteral("SELECT * FROM \"projects\" WHERE \"id\" = ?;"),
                                                  {toSqlValue(id)}, projectFields);
        if (fields.empty()) throw std::runtime_error("the project just written cannot be read back");
        // The `false` marks an upsert; deleteAndDetach passes true there, with empty fields and
        // stamps.
        Outbox::append(db, SyncOperation{SyncedEntity::project, false, identity, stamp, database.deviceId(),
                                         fields.front(), Outbox::stampsOf(fields.front(), stamp)});
        return id;
    });
}

QCoro::Task<void> ProjectLocalDataSource::deleteAndDetach(std::int64_t projectId) {
    return _db.transaction([&database = _db, projectId](SQLite::Database& db) {
        const SqlParams id{toSqlValue(projectId)};
        struct Buried {
            std::int64_t id;
            QString uuid;
            QJsonObject row;
        };
        // The project and its tasks are read before anything is deleted, because the tombstones
        // need their identities and last contents and the rows are gone afterwards.
        const auto identities = AppDatabase::selectOn(
            db, QStringLiteral("SELECT * FROM \"projects\" WHERE \"id\" = ?;"), id, [](const SqlRow& row) {
                return Buried{
                    row.integer(u"id"), row.optionalText(u"uuid").value_or(QString()),
                    Outbox::buriedRow(projectFields(row), row.integer(u"stamp"), row.optionalText(u"stamps"))};
            });
        const auto tasks = AppDatabase::selectOn(
            db, kTaskWithProject.arg(QStringLiteral("t.\"project_id\" = ?")), id, [](const SqlRow& row) {
                return Buried{row.integer(u"id"), row.optionalText(u"uuid").value_or(QString()), buriedTask(row)};
            });
        detachAndDelete(db, projectId);
        if (identities.empty()) return;  // no such project: nothing changed
        // One stamp serves the project, its tasks and the operation, so the whole delete counts as
        // a single moment.
        const std::int64_t stamp = database.nextStamp();
        // One operation: deleting a project deletes its tasks and detaches its sessions wherever it
        // is applied. The tasks' tombstones are kept here all the same, so an older change to one
        // of them loses.
        for (const Buried& task : tasks) Outbox::bury(db, SyncedEntity::task, task.uuid, task.id, stamp, task.row);
        const Buried& project = identities.front();
        Outbox::bury(db, SyncedEntity::project, project.uuid, projectId, stamp, project.row);
        // A project with no identity gets its tombstone but no operation, since an operation names
        // its project by uuid alone.
        if (!project.uuid.isEmpty()) {
            Outbox::append(
                db, SyncOperation{SyncedEntity::project, true, project.uuid, stamp, database.deviceId(), {}, {}});
        }
    });
}

std::int64_t ProjectLocalDataSource::insertRemote(SQLite::Database& db, const RemoteProject& project) {
    // `created_at` comes last, after the shared six values. Only the insert writes it;
    // updateRemote leaves the stored time as it is.
    SqlParams values = remoteValues(project);
    values.push_back(toSqlValue(project.createdAt));
    AppDatabase::executeOn(db,
                           QStringLiteral("INSERT INTO \"projects\" (\"name\", \"color\", \"archived\", \"uuid\", "
                                          "\"stamp\", \"stamps\", \"created_at\") VALUES (?, ?, ?, ?, ?, ?, ?);"),
                           values);
    return db.getLastInsertRowid();
}

bool ProjectLocalDataSource::updateRemote(SQLite::Database& db, std::int64_t id, const RemoteProject& project) {
    // Thirteen values in the order of the placeholders: six to set, the id, then the same six to
    // compare. `IS NOT` is needed because `color` and `stamps` can be NULL: with `<>`, going from
    // no colour to "red" would compare as NULL and the row would not be updated.
    SqlParams values = remoteValues(project);
    values.push_back(toSqlValue(id));
    // Written only when something differs, so an operation applied twice changes nothing.
    const SqlParams compared = remoteValues(project);
    values.insert(values.end(), compared.begin(), compared.end());
    return AppDatabase::executeOn(
               db,
               QStringLiteral("UPDATE \"projects\" SET \"name\" = ?, \"color\" = ?, \"archived\" = ?, \"uuid\" = ?, "
                              "\"stamp\" = ?, \"stamps\" = ? WHERE \"id\" = ? AND (\"name\" IS NOT ? OR \"color\" "
                              "IS NOT ? OR \"archived\" IS NOT ? OR \"uuid\" IS NOT ? OR \"stamp\" IS NOT ? OR "
                              "\"stamps\" IS NOT ?);"),
               values) > 0;
}

bool ProjectLocalDataSource::deleteRemote(SQLite::Database& db, std::int64_t id) { return detachAndDelete(db, id); }

void ProjectLocalDataSource::mergeRemote(SQLite::Database& db, std::int64_t aliasId, std::int64_t survivorId) {
    // The survivor comes first because SET precedes WHERE: with alias 7 and survivor 3, both
    // updates read "set project_id to 3 where it is 7". Swapped, they would move the survivor's
    // rows to the alias that is deleted below.
    const SqlParams ids{toSqlValue(survivorId), toSqlValue(aliasId)};
    AppDatabase::executeOn(
        db, QStringLiteral("UPDATE \"work_sessions\" SET \"project_id\" = ? WHERE \"project_id\" = ?;"), ids);
    AppDatabase::executeOn(db, QStringLiteral("UPDATE \"tasks\" SET \"project_id\" = ? WHERE \"project_id\" = ?;"),
                           ids);
    // Last, once no task or session points at the alias. Calling detachAndDelete before the moves
    // would instead delete the alias's tasks and strip its sessions.
    AppDatabase::executeOn(db, QStringLiteral("DELETE FROM \"projects\" WHERE \"id\" = ?;"), {toSqlValue(aliasId)});
}

std::int64_t ProjectLocalDataSource::seedOutbox(SQLite::Database& db, const QString& device,
                                                const std::set<QString>& described) {
    std::int64_t added = 0;
    AppDatabase::forEachRowOn(
        db, QStringLiteral("SELECT * FROM \"projects\" WHERE \"uuid\" IS NOT NULL ORDER BY \"id\";"), {},
        [&](const SqlRow& row) {
            const QString uuid = row.text(u"uuid");
            // Projects already in `described` are skipped, so they get no second operation and are
            // not counted.
            if (described.contains(uuid)) return;
            const QJsonObject fields = projectFields(row);
            // The row's own stamp, not a new one: seeding is no change, and a fresh stamp would
            // make old contents look newer than a later edit made elsewhere.
            const std::int64_t stamp = row.integer(u"stamp");
            Outbox::append(db, SyncOperation{SyncedEntity::project, false, uuid, stamp, device, fields,
                                             Outbox::storedStamps(fields, stamp, row.optionalText(u"stamps"))});
            ++added;
        });
    return added;
}

}  // namespace zorbel
