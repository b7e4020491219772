/*
 * Runs a project, a task and a session through the real repositories on a temporary database, then
 * reads the outbox table in order of seq and decodes each row. The calls create, edit and delete,
 * each change is awaited before the next, and the checks afterwards go by position in the outbox.
 * Adding or moving a call therefore shifts the indexes used below.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "await.h"
#include "features/projects/data/project_repository_impl.h"
#include "features/projects/data/task_repository_impl.h"
#include "features/sessions/data/session_repository_impl.h"
#include "features/sync/domain/journal_line.h"
#include "manual_time.h"
#include "storage_test_support.h"

namespace zorbel {
namespace {

using namespace std::chrono_literals;
using testing::await;

// What the stores write into their outbox is what the journal reader takes: every operation of a
// real database reads back through the strict codec, with the fields the merge looks for. A field
// spelt otherwise on one side would be silently left out by the reader.
TEST(OutboxOperations, EveryOperationTheStoresWriteReadsBackWithTheFieldsTheMergeUses) {
    // The directory is declared first and so destroyed last, after the database and the
    // repositories that work in it.
    testing::TempDatabaseDir dir;
    AppDatabase db{dir.path()};
    testing::ManualClock clock{DateTime::fromMillisSinceEpoch(1'700'000'000'000)};
    ProjectRepositoryImpl projects{std::make_unique<ProjectLocalDataSource>(db), clock};
    TaskRepositoryImpl tasks{std::make_unique<TaskLocalDataSource>(db), clock};
    SessionRepositoryImpl sessions{std::make_unique<SessionLocalDataSource>(db), clock};

    await(projects.create(Project{{}, "Writing", {}, false}));
    const std::int64_t projectId = await(projects.allProjects()).front().id.value();
    await(tasks.create(Task{{}, projectId, "Chapter 3", false}));
    const std::int64_t taskId = await(tasks.allTasks()).front().id.value();
    // The ten minutes between start and end are split into 500 s active and 100 s idle, so the
    // four numbers differ and a mix-up of fields would show.
    WorkSession session{std::nullopt,
                        DateTime::fromMillisSinceEpoch(1'700'000'000'000),
                        DateTime::fromMillisSinceEpoch(1'700'000'600'000),
                        500s,
                        100s,
                        projectId,
                        taskId};
    await(sessions.saveSession(session));
    // The session was saved without an id, and the update and the delete need one, so it is read
    // back. The added second keeps the end of the range clear of the session's own end.
    session.id = await(sessions.sessionsBetween(session.startedAt, *session.endedAt + 1s)).front().id;
    session.activeDuration = 400s;
    await(sessions.updateSession(session));
    await(sessions.removeSession(*session.id));
    await(projects.remove(projectId));

    const std::vector<SqlRow> rows = testing::rowsOf(db, QStringLiteral("SELECT op FROM sync_outbox ORDER BY seq;"));
    std::vector<Operation> read;
    for (const SqlRow& row : rows) {
        auto decoded = decodeOperation(row.text(u"op").toUtf8());
        // The message after the check is evaluated only on failure. On success the std::get in it
        // would throw, since the variant then holds an Operation.
        ASSERT_TRUE(std::holds_alternative<Operation>(decoded))
            << std::get<LineError>(decoded).detail.toStdString() << " in " << row.text(u"op").toStdString();
        read.push_back(std::get<Operation>(decoded));
    }
    // Removing the project writes one operation although a task still belongs to it: no TaskDelete
    // is expected, as the merge drops the tasks of a deleted project by itself.
    const std::vector<OperationType> types{OperationType::ProjectUpsert, OperationType::TaskUpsert,
                                           OperationType::SessionUpsert, OperationType::SessionUpsert,
                                           OperationType::SessionDelete, OperationType::ProjectDelete};
    ASSERT_EQ(read.size(), types.size());
    for (std::size_t i = 0; i < types.size(); ++i) EXPECT_EQ(read[i].type, types[i]) << i;

    const auto field = [](const Operation& op, const char* name) {
        // at() throws when the field is absent, so a field spelt differently by the stores fails
        // the test here.
        return op.fields.at(QString::fromLatin1(name)).value;
    };
    EXPECT_EQ(field(read[0], "name"), FieldValue(QStringLiteral("Writing")));
    // The task was created with the row number of its project, but the operation has to name the
    // project by the id that other computers know.
    EXPECT_EQ(field(read[1], "project"), FieldValue(read[0].id));
    const Operation& edited = read[3];
    EXPECT_EQ(field(edited, "start"), FieldValue(std::int64_t{1'700'000'000'000}));
    EXPECT_EQ(field(edited, "end"), FieldValue(std::int64_t{1'700'000'600'000}));
    // The edit changed 500 s to 400 s; the other fields are still written in full, in
    // milliseconds.
    EXPECT_EQ(field(edited, "active"), FieldValue(std::int64_t{400'000}));
    EXPECT_EQ(field(edited, "idle"), FieldValue(std::int64_t{100'000}));
    EXPECT_EQ(field(edited, "project"), FieldValue(read[0].id));
    EXPECT_EQ(field(edited, "task"), FieldValue(read[1].id));
    EXPECT_EQ(read[4].id, edited.id) << "the delete names the session it removes";
    EXPECT_EQ(read[5].id, read[0].id);
}

}  // namespace
}  // namespace zorbel
