/*
 * Lets a test act as one computer over a temporary database and turns the outcome into text that
 * can be compared. Local changes go through the repositories and are awaited, after which the
 * identity of a new row is read back from its table. Remote operations and seeding each run in one
 * database transaction. Tests name rows by uuid, and localId translates to the row ids the
 * repositories expect. dump and dumpView write the same line format, one from the tables and one
 * from a merged view, so the two texts must be kept in step.
 */
#include "sync_database.h"

#include <stdexcept>

#include <QJsonArray>
#include <QJsonDocument>

#include "await.h"
#include "features/sync/domain/journal_line.h"

namespace zorbel::sync_test {

using testing::await;

namespace {

// An absent value becomes JSON null, which keeps a missing color distinct from an empty one.
QJsonValue jsonOf(const std::optional<QString>& text) { return text ? QJsonValue(*text) : QJsonValue(); }
QJsonValue jsonOf(const std::optional<std::int64_t>& number) {
    // The cast picks the qint64 constructor. On platforms where std::int64_t is a different type
    // of the same size, the call would be ambiguous.
    return number ? QJsonValue(static_cast<qint64>(*number)) : QJsonValue();
}

// Writes a line such as: project ["<uuid>","Writing",null,false]. The array fixes the order of the
// values, and JSON escapes a line break inside a name, so one entity stays on one line. Compact
// output has no line end of its own.
void line(QByteArray& text, const char* kind, const QJsonArray& values) {
    text += kind;
    text += ' ';
    text += QJsonDocument(values).toJson(QJsonDocument::Compact);
    text += '\n';
}

}  // namespace

// Members are built in the order the class declares them: the directory before the database that
// lives in it, and the database before the stores. The parameter has been moved from by then, so
// the database is given _device.
SyncedComputer::SyncedComputer(QString device)
    : _device(std::move(device)),
      _db(_dir.path(), _device),
      _clock(DateTime::fromMillisSinceEpoch(1'700'000'000'000)),
      _projects(std::make_unique<ProjectLocalDataSource>(_db), _clock),
      _tasks(std::make_unique<TaskLocalDataSource>(_db), _clock),
      _sessions(std::make_unique<SessionLocalDataSource>(_db), _clock) {}

// A table name cannot be a bound parameter, so it is put into the SQL text while the uuid is
// bound. Callers that use value() on the result throw when no row has that identity.
std::optional<std::int64_t> SyncedComputer::localId(const char* table, const QString& uuid) {
    const auto rows =
        testing::rowsOf(_db, QStringLiteral("SELECT id FROM %1 WHERE uuid = ?;").arg(QLatin1String(table)), {uuid});
    if (rows.empty()) return std::nullopt;
    return rows.front().integer(u"id");
}

// Ordered by local id rather than by uuid, so front() is the row with the lowest id. Tests use
// this to pick the first one made.
std::vector<QString> SyncedComputer::uuidsOf(const char* table) {
    std::vector<QString> uuids;
    for (const SqlRow& row :
         testing::rowsOf(_db, QStringLiteral("SELECT uuid FROM %1 ORDER BY id;").arg(QLatin1String(table)))) {
        uuids.push_back(row.text(u"uuid"));
    }
    return uuids;
}

QString SyncedComputer::createProject(const QString& name) {
    await(_projects.create(Project{{}, name, {}, false}));
    // The new row is taken to be the one with the greatest id, which holds because the creation
    // has been awaited and nothing else inserts in between.
    return testing::rowsOf(_db, "SELECT uuid FROM projects ORDER BY id DESC LIMIT 1;").front().text(u"uuid");
}

QString SyncedComputer::createTask(const QString& projectUuid, const QString& name) {
    // The project must already be in this database, created here or applied before, or value()
    // throws.
    await(_tasks.create(Task{{}, localId("projects", projectUuid).value(), name, false}));
    return testing::rowsOf(_db, "SELECT uuid FROM tasks ORDER BY id DESC LIMIT 1;").front().text(u"uuid");
}

QString SyncedComputer::addSession(std::int64_t startMs, std::int64_t activeMs,
                                   const std::optional<QString>& projectUuid, const std::optional<QString>& taskUuid) {
    const DateTime start = DateTime::fromMillisSinceEpoch(startMs);
    // The end leaves room for the active time plus one second of idle time: 60'000 active gives an
    // end 61'000 ms after the start. A project or task uuid with no local row does not fail here;
    // the session is saved without it.
    WorkSession session{std::nullopt,
                        start,
                        DateTime::fromMillisSinceEpoch(startMs + activeMs + 1000),
                        std::chrono::milliseconds(activeMs),
                        std::chrono::milliseconds(1000),
                        projectUuid ? localId("projects", *projectUuid) : std::nullopt,
                        taskUuid ? localId("tasks", *taskUuid) : std::nullopt};
    await(_sessions.saveSession(session));
    return testing::rowsOf(_db, "SELECT uuid FROM work_sessions ORDER BY id DESC LIMIT 1;").front().text(u"uuid");
}

void SyncedComputer::setActive(const QString& sessionUuid, std::int64_t activeMs) {
    const std::int64_t id = localId("work_sessions", sessionUuid).value();
    // An update takes a whole session, so the stored row is read first and its other values are
    // handed back as they were. Only the active time differs. The end stays too: going from 60'000
    // to 30'000 still leaves it 61'000 ms after the start.
    const SqlRow row = testing::rowsOf(_db, "SELECT * FROM work_sessions WHERE id = ?;", {id}).front();
    const WorkSessionRow stored = WorkSessionRow::read(row);
    WorkSession session{id,
                        DateTime::fromMillisSinceEpoch(stored.startedAt),
                        stored.endedAt ? std::optional(DateTime::fromMillisSinceEpoch(*stored.endedAt)) : std::nullopt,
                        std::chrono::milliseconds(activeMs),
                        std::chrono::milliseconds(stored.idleMs),
                        stored.projectId,
                        stored.taskId};
    await(_sessions.updateSession(session));
}

void SyncedComputer::deleteSession(const QString& sessionUuid) {
    await(_sessions.removeSession(localId("work_sessions", sessionUuid).value()));
}

void SyncedComputer::deleteProject(const QString& projectUuid) {
    await(_projects.remove(localId("projects", projectUuid).value()));
}

void SyncedComputer::deleteTask(const QString& taskUuid) { await(_tasks.remove(localId("tasks", taskUuid).value())); }

// Goes through the stored text in seq order, the order in which the changes were recorded. An
// operation that cannot be decoded throws instead of being skipped, so a test cannot pass on a
// shortened list.
std::vector<Operation> SyncedComputer::outbox() {
    std::vector<Operation> operations;
    for (const SqlRow& row : testing::rowsOf(_db, "SELECT op FROM sync_outbox ORDER BY seq;")) {
        auto decoded = decodeOperation(row.text(u"op").toUtf8());
        if (!std::holds_alternative<Operation>(decoded)) {
            throw std::runtime_error("the outbox holds an operation the journal's codec refuses: " +
                                     std::get<LineError>(decoded).detail.toStdString());
        }
        operations.push_back(std::get<Operation>(std::move(decoded)));
    }
    return operations;
}

SyncApplyReport SyncedComputer::apply(const std::vector<Operation>& operations) {
    // The list is copied into the job, so the job does not depend on the caller's argument, which
    // is often a temporary.
    return await(_db.transaction([operations](SQLite::Database& db) { return applyRemoteOperations(db, operations); }));
}

std::int64_t SyncedComputer::seed() {
    return await(_db.transaction([](SQLite::Database& db) { return seedOutbox(db); }));
}

std::string SyncedComputer::dump() {
    QByteArray text;
    for (const SqlRow& row : testing::rowsOf(_db, "SELECT uuid, name, color, archived FROM projects ORDER BY uuid;")) {
        line(text, "project",
             {row.text(u"uuid"), row.text(u"name"), jsonOf(row.optionalText(u"color")), row.boolean(u"archived")});
    }
    // Local ids differ between computers, so the project is shown by its uuid and the lines are
    // sorted by uuid. The left join keeps a task in the output even if its project row is absent.
    for (const SqlRow& row :
         testing::rowsOf(_db, "SELECT t.uuid, p.uuid AS project, t.name, t.archived FROM tasks t LEFT JOIN projects p "
                              "ON p.id = t.project_id ORDER BY t.uuid;")) {
        line(text, "task",
             {row.text(u"uuid"), jsonOf(row.optionalText(u"project")), row.text(u"name"), row.boolean(u"archived")});
    }
    // A session still waiting for its project or task prints the pending identity in the same
    // place as a filed one. The dump therefore equals the merged view in both states, and a test
    // that cares about the difference has to query the pending columns.
    for (const SqlRow& row : testing::rowsOf(
             _db, "SELECT s.uuid, s.started_at, s.ended_at, s.active_ms, s.idle_ms, coalesce(p.uuid, "
                  "s.pending_project) AS project, coalesce(t.uuid, s.pending_task) AS task FROM work_sessions s LEFT "
                  "JOIN projects p ON p.id = s.project_id LEFT JOIN tasks t ON t.id = s.task_id ORDER BY s.uuid;")) {
        line(text, "session",
             {row.text(u"uuid"), static_cast<qint64>(row.integer(u"started_at")),
              jsonOf(row.optionalInteger(u"ended_at")), static_cast<qint64>(row.integer(u"active_ms")),
              static_cast<qint64>(row.integer(u"idle_ms")), jsonOf(row.optionalText(u"project")),
              jsonOf(row.optionalText(u"task"))});
    }
    return text.toStdString();
}

// Does no sorting of its own: the lines match dump() only if the view already holds its entities
// in uuid order. The values in each line must also follow the order used there.
std::string dumpView(const ReplicaView& view) {
    QByteArray text;
    for (const ProjectView& project : view.projects) {
        line(text, "project", {project.id, project.name, jsonOf(project.color), project.archived});
    }
    for (const TaskView& task : view.tasks) line(text, "task", {task.id, task.project, task.name, task.archived});
    for (const SessionView& session : view.sessions) {
        line(text, "session",
             {session.id, static_cast<qint64>(session.start), jsonOf(session.end), static_cast<qint64>(session.active),
              static_cast<qint64>(session.idle), jsonOf(session.project), jsonOf(session.task)});
    }
    return text.toStdString();
}

}  // namespace zorbel::sync_test
