/*
 * Folds operations from other computers into what the database knows of each entity, then brings
 * the local rows in line with the result. Projects and tasks are loaded whole, sessions only when
 * an operation names them or they wait for a project or task. After all operations are folded in,
 * resolveReplica turns the states into a view, and the view is written as inserts, updates, merges
 * and deletions. Projects and tasks are written before sessions, because sessions need their local
 * ids. A second entry point fills the outbox with what neither it nor another computer describes
 * yet. Both must run on the database's worker.
 */
#include "features/sync/data/sync_applier.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include <QJsonDocument>
#include <QJsonObject>

#include "core/utils/hybrid_clock.h"
#include "database/app_database.h"
#include "database/outbox.h"
#include "features/projects/data/project_local_data_source.h"
#include "features/projects/data/task_local_data_source.h"
#include "features/sessions/data/session_local_data_source.h"
#include "features/sync/data/merge_state.h"

namespace zorbel {
namespace {

// What the merge knows of an entity is put together from what the database holds of it, each part
// as the operation it stands for, through the domain's one rule (applyToEntity):
// - the state kept when operations from elsewhere last touched it (`sync_entities`, or a session
//   row's `merge_state`), every stamp with its computer;
// - its row, for what this computer changed since: the fields whose stamps are newer than the kept
//   ones (a change made here is stamped above everything seen, so it is newer), as an upsert of
//   this computer's; without kept state, the whole row;
// - its tombstone, when this computer deleted it, as a delete of this computer's.
// Rows the applier writes carry the entity's own stamps, so they add nothing to the kept state.

struct RowPart {
    QString uuid;
    std::int64_t id = 0;
    std::int64_t stamp = 0;
    QJsonObject fields;  // by journal name, references by identity
    // The fields' own clocks as the column holds them; Outbox::storedStamps reads them together
    // with the row's stamp.
    std::optional<QString> stamps;
    std::optional<QString> kept;  // a session row's merge_state
};

// JSON null becomes monostate, so a cleared value such as a missing end or color is still a write
// with a clock and can compete with other writes.
FieldValue fieldValueOf(const QJsonValue& json) {
    if (json.isBool()) return json.toBool();
    if (json.isDouble()) return static_cast<std::int64_t>(json.toInteger());
    if (json.isString()) return json.toString();
    return std::monostate{};
}

// The switch has no default, so a compiler can warn when a new kind is not handled; Session breaks
// out to the final return.
OperationType upsertOf(EntityKind kind) {
    switch (kind) {
    case EntityKind::Project: return OperationType::ProjectUpsert;
    case EntityKind::Task: return OperationType::TaskUpsert;
    case EntityKind::Session: break;
    }
    return OperationType::SessionUpsert;
}

OperationType deleteOf(EntityKind kind) {
    switch (kind) {
    case EntityKind::Project: return OperationType::ProjectDelete;
    case EntityKind::Task: return OperationType::TaskDelete;
    case EntityKind::Session: break;
    }
    return OperationType::SessionDelete;
}

QString entityNameOf(EntityKind kind) {
    switch (kind) {
    case EntityKind::Project: return entityName(SyncedEntity::project);
    case EntityKind::Task: return entityName(SyncedEntity::task);
    case EntityKind::Session: break;
    }
    return entityName(SyncedEntity::session);
}

// Adds to the state what the row holds beyond it, as an upsert by this computer. With `kept` false
// there is nothing to compare with, and the whole row goes in. Example: the kept upsert has clock
// 10 and the row 15, with name at 15 and color at 8, and the kept color is at 8 too; only the name
// is added.
EntityState withRow(EntityState state, EntityKind kind, const RowPart& row, const QString& own, bool kept) {
    // An equal clock means the row is as the applier last wrote it, since ownStamps gives a row
    // the clock of the entity's newest upsert.
    if (kept && state.lastUpsert && row.stamp <= state.lastUpsert->clock) return state;
    Operation upsert{upsertOf(kind), row.uuid, Stamp{row.stamp, own}, {}, {}, {}};
    const QJsonObject stamps = Outbox::storedStamps(row.fields, row.stamp, row.stamps);
    for (auto it = row.fields.begin(); it != row.fields.end(); ++it) {
        const std::int64_t clock = stamps.value(it.key()).toInteger();
        const auto known = state.fields.find(it.key());
        // Without this skip, a field another computer wrote at clock 8 would be put forward again
        // as this computer's write at 8, and its true author would be lost from the comparison.
        if (kept && known != state.fields.end() && clock <= known->second.second.clock) continue;
        upsert.fields.emplace(it.key(), FieldWrite{fieldValueOf(it.value()), clock});
    }
    return applyToEntity(std::move(state), upsert);
}

EntityState withTombstone(EntityState state, EntityKind kind, const QString& uuid, std::int64_t stamp,
                          const QString& own) {
    return applyToEntity(std::move(state), Operation{deleteOf(kind), uuid, Stamp{stamp, own}, {}, {}, {}});
}

// A row deleted here, as its tombstone keeps it (Outbox::buriedRow).
std::optional<RowPart> buriedPart(const QString& uuid, const std::optional<QString>& rowState) {
    // No saved row, or text that is not a JSON object, gives nothing, and the deletion then stands
    // on the tombstone's stamp alone.
    if (!rowState) return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(rowState->toUtf8());
    if (!document.isObject()) return std::nullopt;
    const QJsonObject row = document.object();
    const auto textOf = [&row](const char* name) {
        const QJsonValue value = row.value(QLatin1String(name));
        return value.isString() ? std::optional(value.toString()) : std::nullopt;
    };
    // The id is 0 because the row is gone; only its identity, fields and stamps matter to withRow.
    return RowPart{uuid,
                   0,
                   row.value(QStringLiteral("stamp")).toInteger(),
                   row.value(QStringLiteral("fields")).toObject(),
                   textOf("stamps"),
                   textOf("merge_state")};
}

// The state of an entity this computer deleted: what was kept of it, its row as it was, then the
// deletion.
EntityState withBuried(std::optional<EntityState> kept, EntityKind kind, const QString& uuid, const SqlRow& tombstone,
                       const QString& own) {
    const std::optional<RowPart> row = buriedPart(uuid, tombstone.optionalText(u"row_state"));
    // State already loaded comes first. Only without it is the copy used that the deleted row
    // carried, which is where a session keeps its state while it has a row.
    if (!kept && row && row->kept) kept = decodeMergeState(*row->kept);
    EntityState state = kept.value_or(EntityState{});
    if (row) state = withRow(std::move(state), kind, *row, own, kept.has_value());
    return withTombstone(std::move(state), kind, uuid, tombstone.integer(u"stamp"), own);
}

// The stamps a row written here carries: the entity's own, each field's clock.
std::pair<std::int64_t, std::optional<QString>> ownStamps(const EntityState& state) {
    // Has to be the clock that withRow compares with: a row written with it adds nothing on the
    // next load, while a later local change has a higher clock and is picked up. An entity with no
    // upsert gets 0.
    const std::int64_t stamp = state.lastUpsert ? state.lastUpsert->clock : 0;
    QJsonObject stamps;
    for (const auto& [name, write] : state.fields) stamps.insert(name, static_cast<qint64>(write.second.clock));
    return {stamp, Outbox::stampsColumn(stamps, stamp)};
}

std::int64_t createdAtOf(const EntityState& state) {
    // The history is ordered by stamp, so its first entry is the oldest known. Entities without a
    // history fall back to their newest upsert, and with neither the result is 0.
    std::optional<Stamp> first = state.history.empty() ? state.lastUpsert : state.history.begin()->first;
    return first ? HybridClock::wallMsOf(first->clock) : 0;
}

// The computer that recorded a session: the one of its oldest write.
std::optional<QString> recorderOf(const EntityState& state, const QString& own) {
    // Looks only at the writes that still stand in the fields. With start written by "b" at clock
    // 5 and end changed here at 9, the recorder is "b". Nothing is returned when the oldest write
    // is this computer's own or there are no fields.
    std::optional<Stamp> oldest;
    for (const auto& [name, write] : state.fields) {
        if (!oldest || write.second < *oldest) oldest = write.second;
    }
    if (!oldest || oldest->device == own) return std::nullopt;
    return oldest->device;
}

class Applier {
public:
    Applier(SQLite::Database& db, AppDatabase& database) : _db(db), _database(database), _own(database.deviceId()) {}

    // Call it once per Applier: the states, id maps and report gather in members and are not
    // reset. The order is load, fold, resolve, write, since the view has to be worked out from all
    // operations together and not one by one.
    SyncApplyReport apply(const std::vector<Operation>& operations) {
        _loadProjectsAndTasks();
        std::map<QString, EntityState> sessions;
        for (const Operation& operation : operations) {
            // Comes before the kind check, so that operations of an unknown kind, and those
            // without an id, still move the clock and the seen mark.
            _observe(operation);
            const auto kind = operation.entity();
            if (!kind) {
                _keepUnknown(operation);
                continue;
            }
            if (operation.id.isEmpty()) continue;
            if (*kind == EntityKind::Session) {
                auto found = sessions.find(operation.id);
                // The session is read from the database at its first operation; later ones build
                // on the state in the map, which already holds the earlier ones.
                if (found == sessions.end()) found = sessions.emplace(operation.id, _loadSession(operation.id)).first;
                found->second = applyToEntity(std::move(found->second), operation);
            } else {
                auto& entities = *kind == EntityKind::Project ? _state.projects : _state.tasks;
                // An identity not met before starts from an empty state, which operator[] creates.
                entities[operation.id] = applyToEntity(std::move(entities[operation.id]), operation);
            }
        }
        // Sessions that wait for a project or task: it may be among these operations.
        const auto waiting = AppDatabase::selectOn(
            _db,
            QStringLiteral("SELECT \"uuid\" FROM \"work_sessions\" WHERE \"pending_project\" IS NOT NULL OR "
                           "\"pending_task\" IS NOT NULL;"),
            {}, [](const SqlRow& row) { return row.text(u"uuid"); });
        for (const QString& uuid : waiting) {
            // Sessions already loaded are passed over: their state holds folded operations that
            // are not in the database yet.
            if (!sessions.contains(uuid)) sessions.emplace(uuid, _loadSession(uuid));
        }
        _state.sessions = std::move(sessions);
        _writeSeen();

        // Needs the complete state. A task may name a project that came later in the same batch,
        // and two projects may turn out to be one.
        const ReplicaView view = resolveReplica(_state);
        _writeProjectsAndTasks(view);
        _writeSessions(view);
        return _report;
    }

private:
    // Takes the highest clock among the operation and its fields: an operation at 20 with fields
    // at 12 and 18 counts as 20. The database is told, so that changes made here afterwards are
    // stamped above it, which withRow relies on to recognise them.
    void _observe(const Operation& operation) {
        std::int64_t newest = operation.stamp.clock;
        for (const auto& [name, write] : operation.fields) newest = std::max(newest, write.clock);
        _database.observeStamp(newest);
        // The seen marks are about other computers; operations without a device or from this one
        // only move the clock.
        if (operation.stamp.device.isEmpty() || operation.stamp.device == _own) return;
        std::int64_t& seen = _seen[operation.stamp.device];
        seen = std::max(seen, newest);
    }

    void _writeSeen() {
        for (const auto& [device, stamp] : _seen) {
            // The mark never goes down: with 40 stored and 30 met in this run, it stays 40.
            AppDatabase::executeOn(_db,
                                   QStringLiteral("INSERT INTO \"sync_seen\" (\"device\", \"stamp\") VALUES (?, ?) ON "
                                                  "CONFLICT (\"device\") DO UPDATE SET \"stamp\" = "
                                                  "max(\"stamp\", excluded.\"stamp\");"),
                                   {toSqlValue(device), toSqlValue(stamp)});
        }
    }

    // Keeps the raw text of an operation whose kind this program does not know. Device, clock and
    // id form the key, and OR IGNORE is there so that the same operation read again is not stored
    // twice.
    void _keepUnknown(const Operation& operation) {
        const QString key = QStringLiteral("%1 %2 %3").arg(operation.stamp.device).arg(operation.stamp.clock).arg(operation.id);
        AppDatabase::executeOn(_db,
                               QStringLiteral("INSERT OR IGNORE INTO \"sync_unknown\" (\"key\", \"op\") VALUES (?, ?);"),
                               {toSqlValue(key), toSqlValue(QString::fromUtf8(operation.json))});
    }

    // Every project and task: they are few, and which projects are one depends on all of them.
    void _loadProjectsAndTasks() {
        // For each kind the order is kept state, rows, tombstones. Rows are compared with the kept
        // state, so it has to be there first, and a tombstone builds on whatever was gathered
        // before it.
        for (EntityKind kind : {EntityKind::Project, EntityKind::Task}) {
            auto& states = kind == EntityKind::Project ? _state.projects : _state.tasks;
            AppDatabase::forEachRowOn(
                _db, QStringLiteral("SELECT \"uuid\", \"state\" FROM \"sync_entities\" WHERE \"entity\" = ?;"),
                {toSqlValue(entityNameOf(kind))}, [&](const SqlRow& row) {
                    const QString text = row.text(u"state");
                    const QString uuid = row.text(u"uuid");
                    // Remembered even when it cannot be decoded, so that _keep sees a difference
                    // and replaces the damaged text.
                    _keptText[uuid] = text;
                    if (auto state = decodeMergeState(text)) states[uuid] = std::move(*state);
                });
            // The LEFT JOIN keeps a task in the result even when no project row matches; its
            // project field is then null.
            const QString sql =
                kind == EntityKind::Project
                    ? QStringLiteral("SELECT \"id\", \"uuid\", \"stamp\", \"stamps\", \"name\", \"color\", \"archived\" "
                                     "FROM \"projects\" WHERE \"uuid\" IS NOT NULL;")
                    : QStringLiteral("SELECT t.\"id\", t.\"uuid\", t.\"stamp\", t.\"stamps\", t.\"name\", "
                                     "t.\"archived\", p.\"uuid\" AS \"project_uuid\" FROM \"tasks\" t LEFT JOIN "
                                     "\"projects\" p ON p.\"id\" = t.\"project_id\" WHERE t.\"uuid\" IS NOT NULL;");
            AppDatabase::forEachRowOn(_db, sql, {}, [&](const SqlRow& row) {
                RowPart part{row.text(u"uuid"), row.integer(u"id"), row.integer(u"stamp"), {}, row.optionalText(u"stamps"),
                             std::nullopt};
                part.fields.insert(QStringLiteral("name"), row.text(u"name"));
                part.fields.insert(QStringLiteral("archived"), row.boolean(u"archived"));
                if (kind == EntityKind::Project) {
                    const auto color = row.optionalText(u"color");
                    part.fields.insert(QStringLiteral("color"), color ? QJsonValue(*color) : QJsonValue());
                    _projectIds[part.uuid] = part.id;
                } else {
                    const auto project = row.optionalText(u"project_uuid");
                    part.fields.insert(QStringLiteral("project"), project ? QJsonValue(*project) : QJsonValue());
                    _taskIds[part.uuid] = part.id;
                }
                // Has to be asked before the next statement, whose operator[] creates the entry
                // and would make each row look as if it had kept state.
                const bool kept = states.contains(part.uuid);
                states[part.uuid] = withRow(std::move(states[part.uuid]), kind, part, _own, kept);
            });
            AppDatabase::forEachRowOn(
                _db,
                QStringLiteral(
                    "SELECT \"uuid\", \"stamp\", \"row_state\" FROM \"sync_tombstones\" WHERE \"entity\" = ?;"),
                {toSqlValue(entityNameOf(kind))}, [&](const SqlRow& row) {
                    const QString uuid = row.text(u"uuid");
                    const auto known = states.find(uuid);
                    std::optional<EntityState> kept;
                    // The moved-from entry is overwritten by the assignment that follows, so it is
                    // never read in between.
                    if (known != states.end()) kept = std::move(known->second);
                    states[uuid] = withBuried(std::move(kept), kind, uuid, row, _own);
                });
        }
    }

    // A session has its state in one of two places: in merge_state while it has a row, in
    // sync_entities once it has none. The row is looked for first, and the second place and the
    // tombstone are read only when there is none. A session known nowhere gives an empty state.
    EntityState _loadSession(const QString& uuid) {
        std::optional<RowPart> row;
        // The pending columns stand in for a project or task that has no row here yet. Without the
        // coalesce such a reference would read as null, as if the session had none.
        AppDatabase::forEachRowOn(
            _db,
            QStringLiteral("SELECT s.\"id\", s.\"started_at\", s.\"ended_at\", s.\"active_ms\", s.\"idle_ms\", "
                           "s.\"stamp\", s.\"stamps\", s.\"merge_state\", coalesce(p.\"uuid\", s.\"pending_project\") AS "
                           "\"project_uuid\", coalesce(t.\"uuid\", s.\"pending_task\") AS \"task_uuid\" FROM "
                           "\"work_sessions\" s LEFT JOIN \"projects\" p ON p.\"id\" = s.\"project_id\" LEFT JOIN "
                           "\"tasks\" t ON t.\"id\" = s.\"task_id\" WHERE s.\"uuid\" = ?;"),
            {toSqlValue(uuid)}, [&](const SqlRow& found) {
                RowPart part{uuid, found.integer(u"id"), found.integer(u"stamp"), {}, found.optionalText(u"stamps"),
                             found.optionalText(u"merge_state")};
                const auto end = found.optionalInteger(u"ended_at");
                const auto project = found.optionalText(u"project_uuid");
                const auto task = found.optionalText(u"task_uuid");
                part.fields = QJsonObject{
                    {QStringLiteral("start"), static_cast<qint64>(found.integer(u"started_at"))},
                    {QStringLiteral("end"), end ? QJsonValue(static_cast<qint64>(*end)) : QJsonValue()},
                    {QStringLiteral("active"), static_cast<qint64>(found.integer(u"active_ms"))},
                    {QStringLiteral("idle"), static_cast<qint64>(found.integer(u"idle_ms"))},
                    {QStringLiteral("project"), project ? QJsonValue(*project) : QJsonValue()},
                    {QStringLiteral("task"), task ? QJsonValue(*task) : QJsonValue()},
                };
                row = std::move(part);
            });
        if (row) {
            std::optional<EntityState> kept = row->kept ? decodeMergeState(*row->kept) : std::nullopt;
            // Tells _writeSessions later that there is a row to delete if the session is no longer
            // shown.
            _sessionRows.insert(uuid);
            return withRow(kept.value_or(EntityState{}), EntityKind::Session, *row, _own, kept.has_value());
        }
        std::optional<EntityState> kept;
        AppDatabase::forEachRowOn(_db, QStringLiteral("SELECT \"state\" FROM \"sync_entities\" WHERE \"uuid\" = ?;"),
                                  {toSqlValue(uuid)}, [&](const SqlRow& found) {
                                      const QString text = found.text(u"state");
                                      _keptText[uuid] = text;
                                      kept = decodeMergeState(text);
                                  });
        // The tombstone goes on top of the state just read; withBuried falls back to the state in
        // the buried row when nothing was read.
        AppDatabase::forEachRowOn(
            _db, QStringLiteral("SELECT \"stamp\", \"row_state\" FROM \"sync_tombstones\" WHERE \"uuid\" = ?;"),
            {toSqlValue(uuid)},
            [&](const SqlRow& found) { kept = withBuried(std::move(kept), EntityKind::Session, uuid, found, _own); });
        return kept.value_or(EntityState{});
    }

    void _keep(EntityKind kind, const QString& uuid, const EntityState& state) {
        const QString text = encodeMergeState(state);
        const auto known = _keptText.find(uuid);
        // Every project and task passes through here on each run, so unchanged ones must cost no
        // write. This relies on encodeMergeState giving the same text for the same state.
        if (known != _keptText.end() && known->second == text) return;
        AppDatabase::executeOn(_db,
                               QStringLiteral("INSERT OR REPLACE INTO \"sync_entities\" (\"uuid\", \"entity\", "
                                              "\"state\") VALUES (?, ?, ?);"),
                               {toSqlValue(uuid), toSqlValue(entityNameOf(kind)), toSqlValue(text)});
    }

    void _forget(const QString& uuid) {
        // Only a session that was loaded without a row has its text remembered, so for the others
        // no statement is run.
        if (!_keptText.contains(uuid)) return;
        AppDatabase::executeOn(_db, QStringLiteral("DELETE FROM \"sync_entities\" WHERE \"uuid\" = ?;"),
                               {toSqlValue(uuid)});
    }

    // Works in a fixed order: states, shown projects, merged projects, shown tasks, then removal
    // of tasks and last of projects. The id maps are kept in step with the rows throughout,
    // because each later step and _writeSessions look up local ids in them.
    void _writeProjectsAndTasks(const ReplicaView& view) {
        // States are kept for entities that are not shown as well, such as deleted or merged ones
        // and tasks still waiting, so that later operations are compared with them.
        for (const auto& [uuid, state] : _state.projects) _keep(EntityKind::Project, uuid, state);
        for (const auto& [uuid, state] : _state.tasks) _keep(EntityKind::Task, uuid, state);

        std::set<QString> shownProjects;
        for (const ProjectView& project : view.projects) {
            shownProjects.insert(project.id);
            // The view may only name identities that are in the state; at() throws for another
            // one.
            const auto [stamp, stamps] = ownStamps(_state.projects.at(project.id));
            const RemoteProject row{project.id, project.name, project.color, project.archived,
                                    createdAtOf(_state.projects.at(project.id)), stamp, stamps};
            if (const auto known = _projectIds.find(project.id); known != _projectIds.end()) {
                _report.projects += ProjectLocalDataSource::updateRemote(_db, known->second, row) ? 1 : 0;
            } else {
                _projectIds[project.id] = ProjectLocalDataSource::insertRemote(_db, row);
                ++_report.projects;
            }
        }
        // Projects found to be one: the alias's tasks and sessions go to the survivor first.
        for (const ProjectView& project : view.projects) {
            for (const QString& alias : project.aliases) {
                const auto row = _projectIds.find(alias);
                // An alias that never had a row here has nothing to hand over.
                if (row == _projectIds.end()) continue;
                ProjectLocalDataSource::mergeRemote(_db, row->second, _projectIds.at(project.id));
                // Taken out of the map so that the removal pass below does not delete the merged
                // row a second time.
                _projectIds.erase(row);
                ++_report.projects;
            }
        }

        std::set<QString> shownTasks;
        for (const TaskView& task : view.tasks) {
            // A task whose project has not arrived yet waits for it (its state is kept): a task
            // row always belongs to a project row.
            const auto project = _projectIds.find(task.project);
            // Skipped before it is marked as shown, so if the task does have a row here, the pass
            // below removes it; only the kept state remains.
            if (project == _projectIds.end()) continue;
            shownTasks.insert(task.id);
            const EntityState& state = _state.tasks.at(task.id);
            const auto [stamp, stamps] = ownStamps(state);
            const RemoteTask row{task.id, project->second, task.name, task.archived, createdAtOf(state), stamp, stamps};
            if (const auto known = _taskIds.find(task.id); known != _taskIds.end()) {
                _report.tasks += TaskLocalDataSource::updateRemote(_db, known->second, row) ? 1 : 0;
            } else {
                _taskIds[task.id] = TaskLocalDataSource::insertRemote(_db, row);
                ++_report.tasks;
            }
        }
        // What is left in the map without being shown has lost its place in the view. Tasks go
        // before projects, since a task row must not outlive its project row.
        for (auto it = _taskIds.begin(); it != _taskIds.end();) {
            if (shownTasks.contains(it->first)) {
                ++it;
                continue;
            }
            _report.tasks += TaskLocalDataSource::deleteRemote(_db, it->second) ? 1 : 0;
            // erase returns the next entry, which is why the loop header does not advance the
            // iterator.
            it = _taskIds.erase(it);
        }
        for (auto it = _projectIds.begin(); it != _projectIds.end();) {
            if (shownProjects.contains(it->first)) {
                ++it;
                continue;
            }
            _report.projects += ProjectLocalDataSource::deleteRemote(_db, it->second) ? 1 : 0;
            it = _projectIds.erase(it);
        }
    }

    // Runs after the projects and tasks are settled and turns each identity into a local id. Shown
    // sessions are written with their state inside the row; for the rest the row goes and the
    // state moves to sync_entities.
    void _writeSessions(const ReplicaView& view) {
        std::set<QString> shown;
        for (const SessionView& session : view.sessions) {
            shown.insert(session.id);
            const EntityState& state = _state.sessions.at(session.id);
            const auto [stamp, stamps] = ownStamps(state);
            RemoteSession row{session.id,
                              session.start,
                              session.end,
                              session.active,
                              session.idle,
                              std::nullopt,
                              std::nullopt,
                              std::nullopt,
                              std::nullopt,
                              state.lastUpsert ? HybridClock::wallMsOf(state.lastUpsert->clock) : 0,
                              stamp,
                              stamps,
                              encodeMergeState(state),
                              recorderOf(state, _own)};
            // Either the local id or the pending identity is set, never both. A project without a
            // row here is written as pending, and the next apply loads the session again through
            // its query for waiting sessions and tries once more.
            if (session.project) {
                const auto known = _projectIds.find(*session.project);
                if (known != _projectIds.end()) {
                    row.projectId = known->second;
                } else {
                    row.pendingProject = session.project;
                }
            }
            if (session.task) {
                const auto known = _taskIds.find(*session.task);
                if (known != _taskIds.end()) {
                    row.taskId = known->second;
                } else {
                    row.pendingTask = session.task;
                }
            }
            _report.sessions += SessionLocalDataSource::upsertRemote(_db, row) ? 1 : 0;
            // The state now travels in the row, so the copy in sync_entities, left from when the
            // session had no row, is dropped.
            _forget(session.id);
        }
        for (const auto& [uuid, state] : _state.sessions) {
            if (shown.contains(uuid)) continue;
            if (_sessionRows.contains(uuid)) _report.sessions += SessionLocalDataSource::deleteRemote(_db, uuid) ? 1 : 0;
            // Deleting the row takes its merge_state along, so the state is saved here; without it
            // a late operation would meet an empty state.
            _keep(EntityKind::Session, uuid, state);
        }
    }

    SQLite::Database& _db;
    AppDatabase& _database;
    const QString _own;
    ReplicaState _state;
    std::map<QString, std::int64_t> _projectIds;  // identity -> local id, of the rows there
    std::map<QString, std::int64_t> _taskIds;
    std::set<QString> _sessionRows;  // sessions loaded from a row
    std::map<QString, QString> _keptText;  // sync_entities as read
    // Newest clock met in this run for each other computer, written to the database once by
    // _writeSeen.
    std::map<QString, std::int64_t> _seen;
    SyncApplyReport _report;
};

AppDatabase& databaseOfThisWorker() {
    AppDatabase* database = AppDatabase::onThisWorker();
    // Fails before anything is read or written when called from another thread.
    if (!database) throw std::logic_error("sync operations are applied on the database's worker only");
    return *database;
}

}  // namespace

// Each call gets a fresh Applier, so nothing gathered for one batch reaches the next.
SyncApplyReport applyRemoteOperations(SQLite::Database& db, const std::vector<Operation>& operations) {
    return Applier(db, databaseOfThisWorker()).apply(operations);
}

// Gathers the identities that need no seeding and leaves the writing to the three data sources.
// The result is the sum of what they return.
std::int64_t seedOutbox(SQLite::Database& db) {
    const QString own = databaseOfThisWorker().deviceId();
    // What the outbox tells already, and what came from elsewhere: the computer that made it tells it.
    std::set<QString> described;
    AppDatabase::forEachRowOn(db, QStringLiteral("SELECT json_extract(\"op\", '$.id') AS \"id\" FROM \"sync_outbox\";"),
                              {}, [&](const SqlRow& row) {
                                  // An operation without an id gives null here and describes
                                  // nothing.
                                  if (auto id = row.optionalText(u"id")) described.insert(*id);
                              });
    AppDatabase::forEachRowOn(db, QStringLiteral("SELECT \"uuid\", \"state\" FROM \"sync_entities\";"), {},
                              [&](const SqlRow& row) {
                                  const auto state = decodeMergeState(row.text(u"state"));
                                  // The newest upsert decides: written by "b", the entity is left
                                  // to "b"; written by this computer, it stays open for seeding.
                                  // State that cannot be decoded, or that has no upsert, does not
                                  // hold an entity back either.
                                  if (state && state->lastUpsert && state->lastUpsert->device != own) {
                                      described.insert(row.text(u"uuid"));
                                  }
                              });
    return ProjectLocalDataSource::seedOutbox(db, own, described) + TaskLocalDataSource::seedOutbox(db, own, described) +
           SessionLocalDataSource::seedOutbox(db, own, described);
}

}  // namespace zorbel
