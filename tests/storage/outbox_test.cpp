/*
 * Runs project, task and session changes against a real temporary SQLite database and compares the
 * JSON operations left in sync_outbox with the rows and tombstones. The fixture owns one database,
 * one clock and the three repositories built on them, and its helper wraps a change, counts the
 * outbox before and after, and returns the new operation. One test follows linked rows from
 * creation to deletion, so its steps depend on their order. Others cover deletes that find
 * nothing, and rollback when the outbox refuses a row. The last checks how a device id persists
 * across preference stores.
 */
#include <functional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "await.h"
#include "core/platform/preferences_store.h"
#include "database/device_identity.h"
#include "features/projects/data/project_repository_impl.h"
#include "features/projects/data/task_repository_impl.h"
#include "features/sessions/data/session_repository_impl.h"
#include "features/time_tracking/domain/save_work_session.h"
#include "manual_time.h"
#include "storage_test_support.h"

namespace zorbel {
namespace {

using namespace std::chrono_literals;
using testing::await;

// Accepts only lowercase version 4 UUIDs: the third group must start with 4 and the fourth with 8,
// 9, a or b. The anchors reject any text around the id.
const QRegularExpression kUuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));

// The operations of the outbox, in the order written.
std::vector<QJsonObject> operationsOf(AppDatabase& db) {
    std::vector<QJsonObject> operations;
    // Sorting by seq matters because onlyNewOperation takes the last element as the newest
    // operation. Text that isn't a JSON object would become an empty object here and then fail the
    // field checks there.
    for (const SqlRow& row : testing::rowsOf(db, "SELECT op FROM sync_outbox ORDER BY seq;"))
        operations.push_back(QJsonDocument::fromJson(row.text(u"op").toUtf8()).object());
    return operations;
}

// Every write path of the three stores over one real database, each change checked against the
// outbox: one operation per change, naming the row by its identity, with every field by value.
class OutboxTest : public ::testing::Test {
protected:
    // The one operation the change wrote.
    QJsonObject onlyNewOperation(const std::function<void()>& change) {
        // The outbox is read in full before and after the change, so operations from earlier steps
        // or from setup don't disturb the count.
        const std::size_t before = operationsOf(_db).size();
        change();
        const auto operations = operationsOf(_db);
        EXPECT_EQ(operations.size(), before + 1) << "one operation per change";
        // EXPECT_EQ doesn't stop the function, so this return keeps back() from being called on a
        // possibly empty list. The caller then gets an empty object, and _lastStamp keeps its old
        // value.
        if (operations.size() != before + 1) return {};
        const QJsonObject op = operations.back();
        EXPECT_EQ(op.value("v").toInt(), 1);
        EXPECT_EQ(op.value("device").toString(), _db.deviceId());
        EXPECT_TRUE(kUuid.match(op.value("id").toString()).hasMatch()) << op.value("id").toString().toStdString();
        // The comparison is strict and spans calls: each wrapped change must carry a higher stamp
        // than the previous wrapped one, whichever repository wrote it.
        EXPECT_GT(op.value("stamp").toInteger(), _lastStamp) << "stamps rise from one change to the next";
        _lastStamp = op.value("stamp").toInteger();
        return op;
    }
    // The table name is put into the text because SQL can't bind identifiers, while the id is
    // bound. The row must exist, since front() on an empty result is undefined; read the identity
    // before deleting the row.
    QString uuidOf(const char* table, std::int64_t id) {
        return testing::rowsOf(_db, QStringLiteral("SELECT uuid FROM %1 WHERE id = ?;").arg(table), {SqlValue{id}})
            .front()
            .text(u"uuid");
    }
    // Takes the highest id, which is the row just created as long as it has the largest id in the
    // table. The aggregate returns one row even for an empty table, so front() is valid, but its
    // value is then NULL.
    std::int64_t onlyId(const char* table) {
        return testing::rowsOf(_db, QStringLiteral("SELECT MAX(id) AS id FROM %1;").arg(table)).front().integer(u"id");
    }
    // Builds a ten-minute session whose parts add up: 600 s between start and end, split into 500
    // s active and 100 s idle. The id stays unset, so a caller that edits a stored row must fill
    // it in.
    WorkSession session(std::optional<std::int64_t> project, std::optional<std::int64_t> task) {
        WorkSession s;
        s.startedAt = DateTime::fromMillisSinceEpoch(1'700'000'000'000);
        s.endedAt = DateTime::fromMillisSinceEpoch(1'700'000'600'000);
        s.activeDuration = 500s;
        s.idleDuration = 100s;
        s.projectId = project;
        s.taskId = task;
        return s;
    }

    // Order matters here: members are built top to bottom and destroyed in reverse. The directory
    // exists before the database opens and outlives it, and the database and clock outlive the
    // repositories that are given them.
    testing::TempDatabaseDir _dir;
    AppDatabase _db{_dir.path()};
    // No test moves this clock, so the rising stamps checked above can't depend on a test
    // advancing the time between changes.
    testing::ManualClock _clock{DateTime::fromMicrosSinceEpoch(1'700'000'000'000'999)};
    ProjectRepositoryImpl _projects{std::make_unique<ProjectLocalDataSource>(_db), _clock};
    TaskRepositoryImpl _tasks{std::make_unique<TaskLocalDataSource>(_db), _clock};
    SessionRepositoryImpl _sessions{std::make_unique<SessionLocalDataSource>(_db), _clock};
    qint64 _lastStamp = 0;
};

TEST_F(OutboxTest, EachChangeToProjectsTasksAndSessionsWritesOneOperation) {
    // The project has no color, and the operation must still carry that key with an explicit null
    // rather than leave it out.
    const QJsonObject project = onlyNewOperation([&] { await(_projects.create(Project{{}, "Writing", {}, false})); });
    const std::int64_t projectId = onlyId("projects");
    EXPECT_EQ(project.value("type").toString(), "project.upsert");
    EXPECT_EQ(project.value("id").toString(), uuidOf("projects", projectId));
    EXPECT_EQ(project.value("fields").toObject(),
              (QJsonObject{{"name", "Writing"}, {"color", QJsonValue::Null}, {"archived", false}}));
    // For a new row every field's stamp equals the operation's own stamp. Later edits make the two
    // differ.
    const qint64 created = project.value("stamp").toInteger();
    EXPECT_EQ(project.value("stamps").toObject(),
              (QJsonObject{{"name", created}, {"color", created}, {"archived", created}}));

    // The task is created with the local projectId, but its operation must name the project by
    // UUID.
    const QJsonObject task = onlyNewOperation([&] { await(_tasks.create(Task{{}, projectId, "Chapter 3", false})); });
    const std::int64_t taskId = onlyId("tasks");
    EXPECT_EQ(task.value("type").toString(), "task.upsert");
    EXPECT_EQ(task.value("id").toString(), uuidOf("tasks", taskId));
    EXPECT_EQ(task.value("fields").toObject(),
              (QJsonObject{{"name", "Chapter 3"}, {"project", uuidOf("projects", projectId)}, {"archived", false}}));

    // The tracking controller's save, through the use case it calls.
    SaveWorkSession save(_sessions);
    const QJsonObject saved = onlyNewOperation([&] { await(save.call(session(projectId, taskId))); });
    const std::int64_t sessionId = onlyId("work_sessions");
    const QString sessionUuid = uuidOf("work_sessions", sessionId);
    EXPECT_EQ(saved.value("type").toString(), "session.upsert");
    EXPECT_EQ(saved.value("id").toString(), sessionUuid);
    // Times and durations are in milliseconds, so 500 s becomes 500'000. The qint64 braces matter
    // where the plain literal would have type long, which makes the QJsonValue constructor
    // ambiguous.
    EXPECT_EQ(saved.value("fields").toObject(), (QJsonObject{{"start", qint64{1'700'000'000'000}},
                                                             {"end", qint64{1'700'000'600'000}},
                                                             {"active", 500'000},
                                                             {"idle", 100'000},
                                                             {"project", uuidOf("projects", projectId)},
                                                             {"task", uuidOf("tasks", taskId)}}));
    const qint64 savedStamp = saved.value("stamp").toInteger();

    // An edit stamps only the fields it changed.
    WorkSession edited = session(projectId, std::nullopt);
    edited.id = sessionId;
    edited.activeDuration = 400s;
    const QJsonObject edit = onlyNewOperation([&] { await(_sessions.updateSession(edited)); });
    EXPECT_EQ(edit.value("type").toString(), "session.upsert");
    EXPECT_EQ(edit.value("id").toString(), sessionUuid);
    EXPECT_EQ(edit.value("fields").toObject().value("active").toInteger(), 400'000);
    // isNull() is false for a missing key, so this demands that the cleared task is sent as an
    // explicit null.
    EXPECT_TRUE(edit.value("fields").toObject().value("task").isNull());
    const qint64 editStamp = edit.value("stamp").toInteger();
    EXPECT_EQ(edit.value("stamps").toObject(), (QJsonObject{{"start", savedStamp},
                                                            {"end", savedStamp},
                                                            {"active", editStamp},
                                                            {"idle", savedStamp},
                                                            {"project", savedStamp},
                                                            {"task", editStamp}}));

    // A second edit finds the first one's stamps in the row.
    edited.idleDuration = 50s;
    const QJsonObject again = onlyNewOperation([&] { await(_sessions.updateSession(edited)); });
    const QJsonObject againStamps = again.value("stamps").toObject();
    EXPECT_EQ(againStamps.value("active").toInteger(), editStamp);
    EXPECT_EQ(againStamps.value("idle").toInteger(), again.value("stamp").toInteger());
    EXPECT_EQ(againStamps.value("start").toInteger(), savedStamp);

    const QJsonObject removed = onlyNewOperation([&] { await(_sessions.removeSession(sessionId)); });
    EXPECT_EQ(removed.value("type").toString(), "session.delete");
    EXPECT_EQ(removed.value("id").toString(), sessionUuid);
    EXPECT_EQ(testing::rowsOf(_db, "SELECT stamp FROM sync_tombstones WHERE uuid = ?;", {SqlValue{sessionUuid}})
                  .front()
                  .integer(u"stamp"),
              removed.value("stamp").toInteger());

    // Undoing the delete brings the session back under its own identity, every field stamped anew.
    const QJsonObject undone = onlyNewOperation([&] { await(_sessions.restoreSession(edited)); });
    EXPECT_EQ(undone.value("type").toString(), "session.upsert");
    EXPECT_EQ(undone.value("id").toString(), sessionUuid);
    EXPECT_EQ(uuidOf("work_sessions", sessionId), sessionUuid);
    // The session's delete was the only one so far, so an empty table means the restore took its
    // tombstone away.
    EXPECT_EQ(testing::countOf(_db, "sync_tombstones"), 0);
    for (const QJsonValue stamp : undone.value("stamps").toObject())
        EXPECT_EQ(stamp.toInteger(), undone.value("stamp").toInteger());

    // The restored session no longer refers to this task, because the first edit cleared it.
    const QJsonObject taskGone = onlyNewOperation([&] { await(_tasks.remove(taskId)); });
    EXPECT_EQ(taskGone.value("type").toString(), "task.delete");
    EXPECT_EQ(taskGone.value("fields").toObject(), QJsonObject());

    // A project's delete is one operation; its tasks' identities are kept as tombstones too.
    await(_tasks.create(Task{{}, projectId, "Chapter 4", false}));
    const QString chapter4 = uuidOf("tasks", onlyId("tasks"));
    // Chapter 4 and the restored session both still belong to this project, yet its delete may add
    // only one operation.
    const QJsonObject projectGone = onlyNewOperation([&] { await(_projects.remove(projectId)); });
    EXPECT_EQ(projectGone.value("type").toString(), "project.delete");
    EXPECT_EQ(projectGone.value("id").toString(), project.value("id").toString());
    EXPECT_EQ(testing::rowsOf(_db, "SELECT entity FROM sync_tombstones WHERE uuid = ?;", {SqlValue{chapter4}})
                  .front()
                  .text(u"entity"),
              "task");
}

// The database starts empty, so none of these ids exist. Removing an unknown project or task
// completes quietly, while removing an unknown session throws; in each case neither an operation
// nor a tombstone may appear.
TEST_F(OutboxTest, DeletingWhatIsNotThereWritesNoOperation) {
    await(_projects.remove(41));
    await(_tasks.remove(42));
    EXPECT_THROW(await(_sessions.removeSession(43)), std::runtime_error);
    EXPECT_EQ(testing::countOf(_db, "sync_outbox"), 0);
    EXPECT_EQ(testing::countOf(_db, "sync_tombstones"), 0);
}

// The outbox refusing its row (a trigger of the test's own) fails the change with it: nothing of
// the change is left, so a change can never be stored without its operation.
TEST_F(OutboxTest, AChangeWhoseOperationCannotBeWrittenIsRolledBack) {
    // The rows must be stored before the trigger exists, since it would refuse their operations as
    // well.
    await(_projects.create(Project{{}, "Kept", {}, false}));
    const std::int64_t projectId = onlyId("projects");
    await(_tasks.create(Task{{}, projectId, "Kept task", false}));
    const std::int64_t taskId = onlyId("tasks");
    await(_sessions.saveSession(session(projectId, taskId)));
    const std::int64_t sessionId = onlyId("work_sessions");
    // RAISE(ABORT) undoes only the failing statement and leaves an open transaction as it was. Row
    // changes made earlier in the same change therefore disappear only if the whole transaction is
    // rolled back.
    await(_db.execute("CREATE TRIGGER refuse_outbox BEFORE INSERT ON sync_outbox BEGIN SELECT RAISE(ABORT, "
                      "'outbox refused'); END;"));
    // Turns every column of the four tables into text, so a changed stamp shows up as well as a
    // changed value. Sorting by the first column keeps two dumps comparable. The outbox is left
    // out and counted at the end.
    const auto dump = [&] {
        QStringList rows;
        for (const char* table : {"projects", "tasks", "work_sessions", "sync_tombstones"}) {
            for (const SqlRow& row : testing::rowsOf(_db, QStringLiteral("SELECT * FROM %1 ORDER BY 1;").arg(table))) {
                QStringList values;
                for (const SqlValue& value : row.values()) values << sqlValueToString(value);
                rows << QStringLiteral("%1: %2").arg(table, values.join(u','));
            }
        }
        return rows;
    };
    const QStringList before = dump();
    // Clears both project and task, so the edit really differs from the saved row and has
    // something to write.
    WorkSession edited = session(std::nullopt, std::nullopt);
    edited.id = sessionId;

    // Each entry is a function rather than a started task, so no change begins until the loop
    // calls it. The lambdas capture locals by reference, which is fine because the list doesn't
    // outlive them.
    const std::vector<std::pair<const char*, std::function<QCoro::Task<void>()>>> changes{
        {"create project",
         [&] {
             return _projects.create(Project{{}, "New", {}, false});
         }},
        {"create task",
         [&] {
             return _tasks.create(Task{{}, projectId, "New", false});
         }},
        {"save session", [&] { return _sessions.saveSession(session(projectId, std::nullopt)); }},
        {"edit session", [&] { return _sessions.updateSession(edited); }},
        {"delete session", [&] { return _sessions.removeSession(sessionId); }},
        {"delete task", [&] { return _tasks.remove(taskId); }},
        {"delete project", [&] { return _projects.remove(projectId); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        EXPECT_THROW(await(change()), std::exception);
        // Every result is compared with the one snapshot taken before the loop, so each change
        // also starts from the same rows, and the deletes can't affect the entries after them.
        EXPECT_EQ(dump(), before);
    }
    // The three operations are those of the setup: project, task and session.
    EXPECT_EQ(testing::countOf(_db, "sync_outbox"), 3);
}

// This computer's id is made once, kept in the preferences file, and read back by every later run;
// a value that is no UUID (edited by hand) is replaced.
TEST(DeviceIdentityTest, TheComputersIdIsMadeOnceAndKeptInThePreferences) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zorbel.ini"));
    QString first;
    {
        // This store is destroyed at the end of the block, so the next block has to get the id
        // from the file and not from this object.
        PreferencesStore preferences(path);
        first = syncDeviceId(preferences);
        EXPECT_TRUE(kUuid.match(first).hasMatch()) << first.toStdString();
        EXPECT_EQ(syncDeviceId(preferences), first);
    }
    {
        PreferencesStore preferences(path);
        EXPECT_EQ(preferences.getString(QString::fromLatin1(kSyncDeviceIdKey)), first);
        EXPECT_EQ(syncDeviceId(preferences), first) << "the same id at the next start";
        // An ASSERT, because the checks below mean nothing unless the bad value was really stored.
        // "laptop" doesn't match the UUID pattern, so the next call must make a new id and write
        // it back under the same key.
        ASSERT_TRUE(preferences.setString(QString::fromLatin1(kSyncDeviceIdKey), QStringLiteral("laptop")));
        const QString replaced = syncDeviceId(preferences);
        EXPECT_TRUE(kUuid.match(replaced).hasMatch());
        EXPECT_NE(replaced, first);
        EXPECT_EQ(preferences.getString(QString::fromLatin1(kSyncDeviceIdKey)), replaced);
    }
    // The database names the computer by the id it is given.
    testing::TempDatabaseDir databaseDir;
    // The preferences now hold the replacement id, so getting first back shows that the database
    // uses its constructor argument.
    AppDatabase db(databaseDir.path(), first);
    EXPECT_EQ(db.deviceId(), first);
}

}  // namespace
}  // namespace zorbel
