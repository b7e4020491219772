/*
 * Exercises the project and task repositories against a real SQLite database in a temporary
 * directory. Tests seed rows with direct inserts, which bypass the repositories, then act through
 * the repositories and check both their lists and the raw rows. Inserts and repository calls go
 * through await, so each one has finished before the next step starts. The delete tests cover
 * which rows go, which links are cleared, and that a failing statement undoes the earlier ones.
 */
#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

#include "await.h"
#include "features/projects/data/project_repository_impl.h"
#include "features/projects/data/task_repository_impl.h"
#include "manual_time.h"
#include "storage_test_support.h"

namespace zorbel {
namespace {

using testing::await;

class ProjectStoreTest : public ::testing::Test {
protected:
    // Returns the id of the new row, which the tests use as the key for tasks and sessions.
    std::int64_t addProject(const QString& name, int archived = 0) {
        return await(_db.insert(AppDatabase::projects(), {{"name", SqlValue{name}},
                                                          {"archived", SqlValue{std::int64_t{archived}}},
                                                          {"created_at", SqlValue{std::int64_t{1}}}}));
    }
    std::int64_t addTask(std::int64_t projectId, const QString& name, int archived = 0) {
        return await(_db.insert(AppDatabase::tasks(), {{"project_id", SqlValue{projectId}},
                                                       {"name", SqlValue{name}},
                                                       {"archived", SqlValue{std::int64_t{archived}}},
                                                       {"created_at", SqlValue{std::int64_t{1}}}}));
    }
    std::int64_t addSession(std::optional<std::int64_t> projectId, std::optional<std::int64_t> taskId,
                            std::int64_t activeMs) {
        // Idle time is derived from active time by integer division, so a session of 100 ms active
        // holds 50 ms idle and a test can predict both columns from one number.
        return await(_db.insert(AppDatabase::workSessions(), {{"started_at", SqlValue{std::int64_t{1000}}},
                                                              {"active_ms", SqlValue{activeMs}},
                                                              {"idle_ms", SqlValue{activeMs / 2}},
                                                              {"project_id", toSqlValue(projectId)},
                                                              {"task_id", toSqlValue(taskId)},
                                                              {"created_at", SqlValue{std::int64_t{1}}}}));
    }
    struct SessionRefs {
        std::optional<std::int64_t> projectId;
        std::optional<std::int64_t> taskId;
        std::int64_t activeMs;
        std::int64_t idleMs;
        // Compares all four fields, so one expectation shows both that the links are as expected
        // and that the recorded times did not change.
        bool operator==(const SessionRefs&) const = default;
    };
    SessionRefs session(std::int64_t id) {
        // The id must belong to a stored session, because the first row is read whatever the count
        // was.
        const auto rows = testing::rowsOf(_db, "SELECT * FROM work_sessions WHERE id = ?;", {SqlValue{id}});
        EXPECT_EQ(rows.size(), 1u);
        const SqlRow& r = rows.front();
        return {r.optionalInteger(u"project_id"), r.optionalInteger(u"task_id"), r.integer(u"active_ms"),
                r.integer(u"idle_ms")};
    }
    QStringList projectNames() {
        QStringList names;
        for (const Project& p : await(_projects.activeProjects())) names << p.name;
        return names;
    }
    QStringList taskNames() {
        QStringList names;
        for (const Task& t : await(_tasks.activeTasks())) names << t.name;
        return names;
    }

    // Declaration order matters: the directory is made before the database that lives in it, and
    // the repositories come last because they refer to the database and the clock. Destruction
    // runs the other way round.
    testing::TempDatabaseDir _dir;
    AppDatabase _db{_dir.path()};
    // The trailing 999 microseconds are there to show how a stored time is cut to milliseconds.
    testing::ManualClock _clock{DateTime::fromMicrosSinceEpoch(1'700'000'000'000'999)};
    ProjectRepositoryImpl _projects{std::make_unique<ProjectLocalDataSource>(_db), _clock};
    TaskRepositoryImpl _tasks{std::make_unique<TaskLocalDataSource>(_db), _clock};
};

TEST_F(ProjectStoreTest, ListsActiveRowsInByteOrderOfName) {
    EXPECT_TRUE(await(_projects.activeProjects()).empty());
    EXPECT_TRUE(await(_tasks.activeTasks()).empty());

    // UTF-8 bytes decide the order: capitals (A is 0x41, Z is 0x5A) come before small letters (a
    // is 0x61), and É starts with 0xC3, so it comes last. A locale-aware order would put Alpha
    // next to alpha.
    for (const char* name : {"beta", "Écrire", "alpha", "Zeta", "Alpha"}) addProject(name);
    const auto archived = addProject("archived", 1);
    addTask(archived, "of an archived project");
    addTask(archived, "archived task", 1);
    // Id 1 is the first project inserted above, beta.
    addTask(1, "Bravo");

    EXPECT_EQ(projectNames(), (QStringList{"Alpha", "Zeta", "alpha", "beta", "Écrire"}));
    // A task is hidden by its own archived flag only; the one under an archived project is still
    // listed.
    EXPECT_EQ(taskNames(), (QStringList{"Bravo", "of an archived project"}));
}

// A database from before names were capped, or a restored one, holds a name of 6,000 bytes: it
// stays in the file as it is and reads as its first 200 characters; a new one is stored capped.
TEST_F(ProjectStoreTest, NamesLongerThanANameMayBeAreReadAndStoredCapped) {
    const QString huge(2000, u'\u65e5');  // 6,000 bytes of UTF-8
    const std::int64_t project = addProject(huge);
    addTask(project, huge);
    // The cap counts characters, not bytes: 200 of these characters still take 600 bytes.
    EXPECT_EQ(projectNames(), QStringList{huge.left(200)});
    EXPECT_EQ(taskNames(), QStringList{huge.left(200)});
    // Reading the capped name did not rewrite the row.
    EXPECT_EQ(testing::rowsOf(_db, "SELECT name FROM projects;").at(0).text(u"name"), huge);

    // This is the second task in the table, hence id 2 in the query below; its 300 characters are
    // cut to 200 on the way in.
    await(_tasks.create(Task{std::nullopt, project, QString(300, u'x'), false}));
    EXPECT_EQ(testing::rowsOf(_db, "SELECT name FROM tasks WHERE id = 2;").at(0).text(u"name"), QString(200, u'x'));
}

TEST_F(ProjectStoreTest, CreateStoresEveryColumnStampedByTheClock) {
    // The quote and semicolon must end up in the column as plain text, with the table still there
    // to be read afterwards.
    await(_projects.create(Project{std::nullopt, "It's; DROP TABLE projects;--", std::nullopt, false}));
    await(_projects.create(Project{std::nullopt, "", std::nullopt, false}));  // the store checks no names
    const auto projects = await(_projects.activeProjects());
    ASSERT_EQ(projects.size(), 2u);
    // The empty name sorts first, so the project with the long name is at index 1.
    EXPECT_EQ(projects[1].name, "It's; DROP TABLE projects;--");
    ASSERT_TRUE(projects[1].id.has_value());

    await(_tasks.create(Task{std::nullopt, *projects[1].id, "Write", false}));
    const auto rows = testing::rowsOf(_db, "SELECT * FROM tasks;");
    ASSERT_EQ(rows.size(), 1u);
    // The clock's 1'700'000'000'000'999 microseconds become 1'700'000'000'000 milliseconds: the
    // rest is dropped, where rounding would give a last digit of 1.
    EXPECT_EQ(TaskRow::read(rows[0]), (TaskRow{1, *projects[1].id, "Write", false, 1'700'000'000'000}));
    const auto projectRows = testing::rowsOf(_db, "SELECT * FROM projects WHERE id = ?;", {SqlValue{*projects[1].id}});
    EXPECT_EQ(ProjectRow::read(projectRows.at(0)).createdAt, 1'700'000'000'000);
}

TEST_F(ProjectStoreTest, DeletingAProjectDetachesItsSessionsAndRemovesItsTasks) {
    const auto project = addProject("Doomed");
    const auto other = addProject("Other");
    const auto taskA = addTask(project, "A");
    const auto taskB = addTask(project, "B");
    const auto archivedTask = addTask(project, "old", 1);
    const auto otherTask = addTask(other, "C");
    // Initializers in braces run from left to right, so entry i has (i + 1) * 100 ms active and
    // half of that idle; entry 2 has 300 and 150. The loop after the delete relies on this.
    const std::int64_t mine[] = {addSession(project, taskA, 100), addSession(project, taskA, 200),
                                 addSession(project, taskB, 300), addSession(project, std::nullopt, 400),
                                 addSession(project, std::nullopt, 500)};
    // Points at the doomed project's task but at another project: only project_id selects.
    const auto crossed = addSession(other, taskA, 600);
    const auto untouched = addSession(other, otherTask, 700);

    await(_projects.remove(project));

    for (std::int64_t i = 0; i < 5; ++i) {
        EXPECT_EQ(session(mine[i]), (SessionRefs{std::nullopt, std::nullopt, (i + 1) * 100, (i + 1) * 50}));
    }
    // The session keeps the id of task A although that task's row is now gone.
    EXPECT_EQ(session(crossed), (SessionRefs{other, taskA, 600, 300}));
    EXPECT_EQ(session(untouched), (SessionRefs{other, otherTask, 700, 350}));
    EXPECT_EQ(projectNames(), QStringList{"Other"});
    EXPECT_EQ(taskNames(), QStringList{"C"});
    // An archived task never shows in taskNames(), so its removal has to be checked in the table
    // itself.
    EXPECT_EQ(testing::rowsOf(_db, "SELECT id FROM tasks WHERE id = ?;", {SqlValue{archivedTask}}).size(), 0u);

    await(_projects.remove(9999));  // an unknown id changes nothing and succeeds
    // All seven sessions survive, the five detached ones and the two of the other project.
    EXPECT_EQ(testing::countOf(_db, "work_sessions"), 7);
    EXPECT_EQ(testing::countOf(_db, "projects"), 1);
}

// Only the link to the removed task is cleared; the session keeps its project and its times, and
// the sibling task's session is left alone.
TEST_F(ProjectStoreTest, DeletingATaskKeepsItsSessionsOnTheProject) {
    const auto project = addProject("P");
    const auto doomed = addTask(project, "A");
    const auto sibling = addTask(project, "B");
    const auto onDoomed = addSession(project, doomed, 100);
    const auto onSibling = addSession(project, sibling, 200);
    const auto onProject = addSession(project, std::nullopt, 300);

    await(_tasks.remove(doomed));

    EXPECT_EQ(session(onDoomed), (SessionRefs{project, std::nullopt, 100, 50}));
    EXPECT_EQ(session(onSibling), (SessionRefs{project, sibling, 200, 100}));
    EXPECT_EQ(session(onProject), (SessionRefs{project, std::nullopt, 300, 150}));
    EXPECT_EQ(taskNames(), QStringList{"B"});
    EXPECT_EQ(projectNames(), QStringList{"P"});
}

// RAISE(ABORT) undoes just the statement that fired the trigger, so earlier changes of the same
// delete come back only if the statements share a transaction that is rolled back.
TEST_F(ProjectStoreTest, AFailingStatementRollsTheWholeDeleteBack) {
    const auto project = addProject("P");
    const auto task = addTask(project, "A");
    const auto onTask = addSession(project, task, 100);
    // The last statement of each delete fails after the earlier ones already changed rows.
    await(_db.execute("CREATE TRIGGER refuse_project BEFORE DELETE ON projects "
                      "BEGIN SELECT RAISE(ABORT, 'project delete refused'); END;"));
    // The condition makes a project id of -1 a switch: a task fails to delete while it carries a
    // negative id and deletes normally otherwise.
    await(_db.execute("CREATE TRIGGER refuse_task BEFORE DELETE ON tasks WHEN old.project_id < 0 "
                      "BEGIN SELECT RAISE(ABORT, 'task delete refused'); END;"));
    await(_db.execute("UPDATE tasks SET project_id = -1 WHERE id = ?;", {SqlValue{task}}));
    await(_db.execute("UPDATE work_sessions SET project_id = -1 WHERE id = ?;", {SqlValue{onTask}}));

    try {
        // No project row has the id -1, so the project trigger cannot fire here and the failure
        // must come from the task delete, as the message confirms.
        await(_projects.remove(-1));
        FAIL() << "the delete should have failed";
    } catch (const SQLite::Exception& e) {
        EXPECT_STREQ(e.what(), "task delete refused");
    }
    // The session is linked to both again, so its detaching was undone.
    EXPECT_EQ(session(onTask), (SessionRefs{-1, task, 100, 50}));
    EXPECT_EQ(taskNames(), QStringList{"A"});

    // With the real project id back, the task trigger stays quiet and the failure moves on to the
    // project delete, after sessions and tasks have both been changed.
    await(_db.execute("UPDATE tasks SET project_id = ? WHERE id = ?;", {SqlValue{project}, SqlValue{task}}));
    await(_db.execute("UPDATE work_sessions SET project_id = ? WHERE id = ?;", {SqlValue{project}, SqlValue{onTask}}));
    EXPECT_THROW(await(_projects.remove(project)), SQLite::Exception);
    EXPECT_EQ(session(onTask), (SessionRefs{project, task, 100, 50}));
    EXPECT_EQ(taskNames(), QStringList{"A"});
    EXPECT_EQ(projectNames(), QStringList{"P"});

    // Moving the task alone to -1 arms its trigger again, this time for the task repository's own
    // delete.
    await(_db.execute("UPDATE tasks SET project_id = -1 WHERE id = ?;", {SqlValue{task}}));
    EXPECT_THROW(await(_tasks.remove(task)), SQLite::Exception);
    EXPECT_EQ(session(onTask), (SessionRefs{project, task, 100, 50}));
}

}  // namespace
}  // namespace zorbel
