/*
 * Exercises the database layer on real SQLite files in temporary folders. Most tests build a file
 * in a chosen state with plain SQL, open it through AppDatabase, and then look at the schema, the
 * rows, the version number or the raw bytes. AppDatabase opens lazily: the first statement creates
 * or upgrades the file, so a test that needs an open database must first run some statement. Later
 * reads of the file itself come after the AppDatabase has left its scope and closed it. The tests
 * also cover which files are refused, how statements run on a worker thread, and how locks held by
 * another connection are waited for.
 */
#include <functional>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include "await.h"
#include "core/utils/database_busy_error.h"
#include "database/app_database.h"
#include "database/project_records.h"
#include "database/tables.h"
#include "file_modes.h"
#include "storage_test_support.h"

namespace zorbel {
namespace {

using testing::await;
using testing::TempDatabaseDir;

// Fixture texts are spelled out here and not taken from the current table definitions, so they
// stay as old files have them when the definitions change.
const char* const kSessionsV1 =
    "CREATE TABLE \"work_sessions\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"started_at\" INTEGER NOT "
    "NULL, \"ended_at\" INTEGER NULL, \"active_ms\" INTEGER NOT NULL DEFAULT 0, \"idle_ms\" INTEGER NOT NULL DEFAULT "
    "0, \"project_id\" INTEGER NULL, \"created_at\" INTEGER NOT NULL)";
// Here task_id stands before created_at, as in a newly created table. A file that gets the column
// by an upgrade has it after created_at.
const char* const kSessionsWithTaskId =
    "CREATE TABLE \"work_sessions\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"started_at\" INTEGER NOT "
    "NULL, \"ended_at\" INTEGER NULL, \"active_ms\" INTEGER NOT NULL DEFAULT 0, \"idle_ms\" INTEGER NOT NULL DEFAULT "
    "0, \"project_id\" INTEGER NULL, \"task_id\" INTEGER NULL, \"created_at\" INTEGER NOT NULL)";
const char* const kProjects =
    "CREATE TABLE \"projects\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"name\" TEXT NOT NULL, \"color\" "
    "TEXT NULL, \"archived\" INTEGER NOT NULL DEFAULT 0 CHECK (\"archived\" IN (0, 1)), \"created_at\" INTEGER NOT "
    "NULL)";
const char* const kTasksV3 =
    "CREATE TABLE \"tasks\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"project_id\" INTEGER NOT NULL, "
    "\"name\" TEXT NOT NULL, \"archived\" INTEGER NOT NULL DEFAULT 0 CHECK (\"archived\" IN (0, 1)), "
    "\"created_at\" INTEGER NOT NULL)";
// One finished session with a project, and one with neither an end nor a project, so that a
// migration is checked on both filled and null columns.
const char* const kTwoSessions =
    "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, created_at) "
    "VALUES (1000, 61000, 50000, 10000, 7, 61001), (2000, NULL, 0, 0, NULL, 2001)";
const char* const kOneProject = "INSERT INTO projects (name, color, archived, created_at) VALUES ('Old', NULL, 0, 5)";

// Compared as a list with the tables found in a file, so the order of the names counts as well as
// their presence.
const QStringList kAllTables{"work_sessions",   "projects",      "tasks",       "sync_outbox",
                             "sync_tombstones", "sync_entities", "sync_seen",   "sync_unknown",
                             "sync_cursors",    "sync_state",    "sync_devices"};
const QStringList kRemoteSessionColumns{"device", "merge_state", "pending_project", "pending_task"};
const QStringList kCurrentSessionColumns = QStringList{"id",      "started_at", "ended_at", "active_ms",
                                                       "idle_ms", "project_id", "task_id",  "created_at",
                                                       "uuid",    "stamp",      "stamps"} +
                                           kRemoteSessionColumns;
// ALTER TABLE can only append a column, so in an upgraded file task_id follows created_at. Code
// that reads sessions must therefore find columns by name and not by position.
const QStringList kMigratedSessionColumns = QStringList{"id",      "started_at", "ended_at",   "active_ms",
                                                        "idle_ms", "project_id", "created_at", "task_id",
                                                        "uuid",    "stamp",      "stamps"} +
                                            kRemoteSessionColumns;
const QStringList kVersion3Schema{kSessionsWithTaskId, kProjects, kTasksV3};
const QString kCurrentVersion = QStringLiteral("PRAGMA user_version = %1").arg(AppDatabase::schemaVersion);

// Every table of the current version, then the sessions' index by their start.
QStringList currentSchema() {
    // The tests cut this list by position: the tables come first, in the order of currentTables,
    // and the index statement must stay last.
    QStringList statements;
    for (const Table* table : AppDatabase::currentTables()) statements << table->createStatement();
    return statements << sessionsByStartIndexStatement();
}

int userVersion(AppDatabase& db) {
    // Reads through the AppDatabase, so calling it on a database that is not yet open also creates
    // or upgrades the file.
    return static_cast<int>(testing::rowsOf(db, "PRAGMA user_version;").front().integer(u"user_version"));
}

// Compares the generated SQL letter by letter, because these texts end up stored inside users'
// files and a changed word would give new files another schema than old ones.
TEST(TableTest, CreateAndAlterStatementsAreExact) {
    // The common tail of projects and tasks. Sessions cannot share it, since four more columns
    // follow their stamps.
    const char* const syncColumns =
        ", \"uuid\" TEXT NULL, \"stamp\" INTEGER NOT NULL DEFAULT 0, \"stamps\" TEXT NULL);";
    EXPECT_EQ(
        AppDatabase::workSessions().createStatement(),
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"work_sessions\" (\"id\" INTEGER NOT NULL PRIMARY KEY "
                       "AUTOINCREMENT, \"started_at\" INTEGER NOT NULL, \"ended_at\" INTEGER NULL, \"active_ms\" "
                       "INTEGER NOT NULL DEFAULT 0, \"idle_ms\" INTEGER NOT NULL DEFAULT 0, \"project_id\" INTEGER "
                       "NULL, \"task_id\" INTEGER NULL, \"created_at\" INTEGER NOT NULL, \"uuid\" TEXT NULL, "
                       "\"stamp\" INTEGER NOT NULL DEFAULT 0, \"stamps\" TEXT NULL, \"device\" TEXT NULL, "
                       "\"merge_state\" TEXT NULL, \"pending_project\" TEXT NULL, \"pending_task\" TEXT NULL);"));
    EXPECT_EQ(
        AppDatabase::projects().createStatement(),
        QStringLiteral("CREATE TABLE IF NOT EXISTS \"projects\" (\"id\" INTEGER NOT NULL PRIMARY KEY "
                       "AUTOINCREMENT, \"name\" TEXT NOT NULL, \"color\" TEXT NULL, \"archived\" INTEGER NOT NULL "
                       "DEFAULT 0 CHECK (\"archived\" IN (0, 1)), \"created_at\" INTEGER NOT NULL") +
            syncColumns);
    EXPECT_EQ(AppDatabase::tasks().createStatement(),
              QStringLiteral("CREATE TABLE IF NOT EXISTS \"tasks\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
                             "\"project_id\" INTEGER NOT NULL, \"name\" TEXT NOT NULL, \"archived\" INTEGER NOT NULL "
                             "DEFAULT 0 CHECK (\"archived\" IN (0, 1)), \"created_at\" INTEGER NOT NULL") +
                  syncColumns);
    EXPECT_EQ(AppDatabase::outbox().createStatement(),
              "CREATE TABLE IF NOT EXISTS \"sync_outbox\" (\"seq\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
              "\"op\" TEXT NOT NULL, \"created\" INTEGER NOT NULL);");
    // SQLite has no IF NOT EXISTS for a column, so this statement fails when the column is already
    // there. The upgrade has to look before it runs it.
    EXPECT_EQ(AppDatabase::workSessions().addColumnStatement("task_id"),
              "ALTER TABLE \"work_sessions\" ADD COLUMN \"task_id\" INTEGER NULL;");
}

TEST(AppDatabaseTest, NothingTouchesTheDiskUntilTheFirstStatement) {
    TempDatabaseDir dir;
    const QString path = dir.filePath("nested/données/zorbel.sqlite");  // non-ASCII on purpose
    AppDatabase db(path);
    // Lets pending events run first, so that work queued by the constructor would have had its
    // chance to create the file.
    testing::drainEvents();
    EXPECT_FALSE(QFile::exists(path));

    EXPECT_EQ(testing::tableNames(db), kAllTables);  // the first statement creates directory and file
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(userVersion(db), AppDatabase::schemaVersion);
    EXPECT_EQ(testing::columnNames(db, "work_sessions"), kCurrentSessionColumns);
}

// Under the usual umask the folders, the file and its journal would be readable by every user.
TEST(AppDatabaseTest, FolderFileAndJournalAreTheUsersAlone) {
    // Under this mask new files would normally get mode 0644 and new folders 0755, both readable
    // by others. The stricter modes below must therefore come from the code and not from the
    // environment.
    const testing::UmaskScope umask(022);
    TempDatabaseDir dir;
    const QString path = dir.filePath("nested/data/zorbel.sqlite");
    AppDatabase db(path);
    // The rollback journal exists only while a transaction is writing, so its mode has to be read
    // inside the body, after the insert. Capturing the path by reference is fine because the await
    // ends before it goes out of scope.
    const int journalMode = await(db.transaction([&path](SQLite::Database& connection) {
        AppDatabase::executeOn(connection, QStringLiteral("INSERT INTO projects (name, created_at) VALUES ('p', 0);"));
        return testing::modeOf(path + QStringLiteral("-journal"));
    }));
    EXPECT_EQ(journalMode, 0600);
    EXPECT_EQ(testing::modeOf(path), 0600);
    // Both folders are checked, because both levels are created on the way and the outer one alone
    // would reveal what lies inside.
    EXPECT_EQ(testing::modeOf(dir.filePath("nested/data")), 0700);
    EXPECT_EQ(testing::modeOf(dir.filePath("nested")), 0700);
}

// One old file to upgrade: the version it claims, the SQL that builds it, and what must be found
// after the opening.
struct MigrationCase {
    const char* name;
    int storedVersion;
    QStringList fixture;
    QStringList tablesAfter;
    QStringList sessionColumnsAfter;
    // False for version 1, whose fixture has no projects table to put a row in.
    bool hasProjectRow;
};
// GoogleTest finds this by the type of its argument and prints the case's name. Without it a
// failure would show the struct as raw bytes.
void PrintTo(const MigrationCase& c, std::ostream* os) { *os << c.name; }

class MigrationTest : public ::testing::TestWithParam<MigrationCase> {};

TEST_P(MigrationTest, BringsTheFileToTheCurrentSchemaKeepingItsRows) {
    const MigrationCase& c = GetParam();
    TempDatabaseDir dir;
    QStringList fixture = c.fixture;
    fixture << QStringLiteral("PRAGMA user_version = %1").arg(c.storedVersion);
    // The file is written completely, version number included, before any AppDatabase sees it.
    testing::execDirect(dir.path(), fixture);
    {
        // This scope closes the database before the version is read from the file again below.
        AppDatabase db(dir.path());
        EXPECT_EQ(testing::tableNames(db), c.tablesAfter);
        EXPECT_EQ(testing::columnNames(db, "work_sessions"), c.sessionColumnsAfter);
        EXPECT_EQ(userVersion(db), AppDatabase::schemaVersion);

        const auto sessions = testing::rowsOf(db, "SELECT * FROM work_sessions ORDER BY id;");
        // Fatal, because the next lines index both rows.
        ASSERT_EQ(sessions.size(), 2u);
        EXPECT_EQ(sessions[0].integer(u"started_at"), 1000);
        EXPECT_EQ(sessions[0].optionalInteger(u"ended_at"), 61000);
        EXPECT_EQ(sessions[0].integer(u"active_ms"), 50000);
        EXPECT_EQ(sessions[0].integer(u"idle_ms"), 10000);
        EXPECT_EQ(sessions[0].optionalInteger(u"project_id"), 7);
        EXPECT_EQ(sessions[0].integer(u"created_at"), 61001);
        // The unfinished session must stay unfinished: a null end may not turn into zero on the
        // way.
        EXPECT_EQ(sessions[1].optionalInteger(u"ended_at"), std::nullopt);
        // Old sessions never had a task, so whether the column was added or already there, it has
        // to be null and not 0.
        for (const SqlRow& row : sessions) EXPECT_EQ(row.optionalInteger(u"task_id"), std::nullopt);

        if (c.hasProjectRow) {
            const auto projects = testing::rowsOf(db, "SELECT * FROM projects;");
            ASSERT_EQ(projects.size(), 1u);
            // The row has id 1 because it was the first insert into an AUTOINCREMENT table. The
            // whole record is compared, null colour included.
            EXPECT_EQ(ProjectRow::read(projects[0]), (ProjectRow{1, "Old", std::nullopt, false, 5}));
        }
    }
    // Read from the closed file, which proves that the new version number was committed and not
    // only seen by the open connection.
    EXPECT_EQ(testing::userVersionOf(dir.path()), AppDatabase::schemaVersion);
}

INSTANTIATE_TEST_SUITE_P(
    StoredVersions, MigrationTest,
    ::testing::Values(MigrationCase{"v1", 1, {kSessionsV1, kTwoSessions}, kAllTables, kMigratedSessionColumns, false},
                      MigrationCase{"v2WithoutTaskId",
                                    2,
                                    {kSessionsV1, kProjects, kTwoSessions, kOneProject},
                                    kAllTables,
                                    kMigratedSessionColumns,
                                    true},
                      MigrationCase{"v2WithTaskId",
                                    2,
                                    {kSessionsWithTaskId, kProjects, kTwoSessions, kOneProject},
                                    kAllTables,
                                    kCurrentSessionColumns,
                                    true},
                      MigrationCase{"v3", 3, QStringList(kVersion3Schema) << kTwoSessions << kOneProject, kAllTables,
                                    kCurrentSessionColumns, true}),
    [](const ::testing::TestParamInfo<MigrationCase>& info) { return std::string(info.param.name); });

// How SQLite would read the sessions of a span, newest first, as a list of a period does.
QString planOfASpan(AppDatabase& db) {
    // Each step of the plan is one row, and the steps are joined into one text. A sort would add a
    // step of its own, so an exact comparison with a single step also rules out sorting. The index
    // can serve the order by start and then id because SQLite ends every index entry with the
    // rowid, which is what an integer primary key is.
    QStringList steps;
    for (const SqlRow& row : testing::rowsOf(db, "EXPLAIN QUERY PLAN SELECT * FROM work_sessions WHERE started_at "
                                                 "BETWEEN 1 AND 2 ORDER BY started_at DESC, id DESC LIMIT 50;"))
        steps << row.text(u"detail");
    return steps.join(u"; ");
}

// Whatever the file was, a span of starts is read through the index in its order, with no scan
// of every session and no sort: a new file, one upgraded from version 3, and one left at version
// 4 by a build that had no index yet.
TEST(AppDatabaseTest, SessionsAreReadByTheirStartThroughAnIndex) {
    // The third file is the current schema without its last statement, the index, but with the
    // current version number. An upgrade by version alone would skip it, so the index has to be
    // ensured at every opening.
    const std::vector<std::pair<const char*, QStringList>> files{
        {"new", {}},
        {"v3", QStringList(kVersion3Schema) << kTwoSessions << "PRAGMA user_version = 3"},
        {"v4 without the index", QStringList(currentSchema().mid(0, currentSchema().size() - 1))
                                     << kTwoSessions << kCurrentVersion},
    };
    for (const auto& [name, fixture] : files) {
        SCOPED_TRACE(name);
        TempDatabaseDir dir;
        // No fixture means no file at all, and then AppDatabase creates it.
        if (!fixture.isEmpty()) testing::execDirect(dir.path(), fixture);
        AppDatabase db(dir.path());
        // SEARCH means a lookup by range, where SCAN would mean reading every row. SQLite writes >
        // and < in its plans for inclusive bounds too, so this text fits BETWEEN.
        EXPECT_EQ(planOfASpan(db).toStdString(),
                  "SEARCH work_sessions USING INDEX work_sessions_started_at (started_at>? AND started_at<?)");
    }
}

TEST(AppDatabaseTest, Version2WithTaskIdGetsNoAlter) {
    TempDatabaseDir dir;
    // The column is already present although the version is 2, so the version number alone cannot
    // decide whether to add it; a second ADD COLUMN would fail as a duplicate. The expected text
    // below drops the fixture's closing bracket, because SQLite inserts added columns just before
    // it.
    testing::execDirect(dir.path(), {kSessionsWithTaskId, kProjects, "PRAGMA user_version = 2"});
    AppDatabase db(dir.path());
    // ADD COLUMN rewrites the stored definition; it is still the fixture's own text, with only the
    // columns of version 4 after it.
    EXPECT_EQ(testing::createSqlOf(db, "work_sessions"),
              QString(kSessionsWithTaskId).chopped(1) +
                  ", \"uuid\" TEXT NULL, \"stamp\" INTEGER NOT NULL DEFAULT 0, \"stamps\" TEXT NULL, \"device\" "
                  "TEXT NULL, \"merge_state\" TEXT NULL, \"pending_project\" TEXT NULL, \"pending_task\" TEXT NULL)");
}

// A file of version 4 from a build that had only the first tables of it: the rest come at its
// opening, and its rows stay.
TEST(AppDatabaseTest, AVersion4FileWithoutTheLaterTablesGetsThem) {
    TempDatabaseDir dir;
    // Only the first five tables are made, yet the file already bears the current version. The
    // missing ones must be created even though no upgrade step applies.
    testing::execDirect(dir.path(), QStringList(currentSchema().mid(0, 5)) << kTwoSessions << kCurrentVersion);
    AppDatabase db(dir.path());
    EXPECT_EQ(testing::countOf(db, "work_sessions"), 2);
    for (const Table* table : AppDatabase::currentTables())
        EXPECT_TRUE(testing::tableNames(db).contains(table->name())) << table->name().toStdString();
    // Counting the rows fails if the table is missing, so zero shows that it exists and is empty.
    EXPECT_EQ(testing::countOf(db, "sync_devices"), 0);
}

TEST(AppDatabaseTest, CurrentVersionFileIsNotWritten) {
    TempDatabaseDir dir;
    testing::execDirect(dir.path(), currentSchema() << kTwoSessions << kCurrentVersion);
    // The change counter is a field in the SQLite file header that goes up whenever a transaction
    // modifies the file, so an equal value later means that opening and reading wrote nothing.
    const auto counterBefore = testing::changeCounterOf(dir.path());
    {
        AppDatabase db(dir.path());
        EXPECT_EQ(testing::countOf(db, "work_sessions"), 2);
    }
    EXPECT_EQ(testing::changeCounterOf(dir.path()), counterBefore);
}

// Gives an empty array when the file is missing or cannot be opened, a folder included. Comparing
// two results proves something only if the first was not empty.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Files that are not ours to change: a newer version's, or another program's. Opening refuses
// them before writing anything, and the start-up check says so without opening for writing.
TEST(AppDatabaseTest, NewerOrForeignFilesAreRefusedAndLeftUntouched) {
    struct Case {
        const char* name;
        QStringList statements;
        const char* cause;
    };
    // The causes differ because the tests on the file differ: a version above the current one is
    // reported as newer, while tables that lack the expected shape are reported as foreign. The
    // last case claims version 2, so a plausible version number does not excuse a wrong sessions
    // table.
    const std::vector<Case> cases{
        {"newer version", currentSchema() << kTwoSessions << "PRAGMA user_version = 7",
         "zorbel.sqlite was written by a newer version of Zorbel"},
        {"another program's sessions table",
         {"CREATE TABLE work_sessions (id INTEGER PRIMARY KEY, note TEXT)",
          "INSERT INTO work_sessions (note) VALUES ('mine')"},
         "is not a Zorbel database"},
        {"another program's tables only", {"CREATE TABLE notes (id INTEGER, body TEXT)"}, "is not a Zorbel database"},
        {"version 2 with a damaged sessions table",
         {"CREATE TABLE work_sessions (id INTEGER PRIMARY KEY, started_at INTEGER)", "PRAGMA user_version = 2"},
         "is not a Zorbel database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDatabaseDir dir;
        testing::execDirect(dir.path(), c.statements);
        const QByteArray before = bytesOf(dir.path());
        // Guards the comparison at the end, which two failed reads would also satisfy.
        ASSERT_FALSE(before.isEmpty());
        try {
            AppDatabase::verifyCompatible(dir.path());
            // Not fatal, so the second half of the case, the refusal at opening, still runs.
            ADD_FAILURE() << "the start-up check should refuse the file";
        } catch (const DatabaseIncompatibleError& e) {
            EXPECT_TRUE(e.cause().contains(QLatin1String(c.cause))) << e.cause().toStdString();
        }
        {
            AppDatabase db(dir.path());
            // The statement would be valid on a real database. It fails because it triggers the
            // opening, and the opening refuses the file.
            EXPECT_THROW(await(db.execute("INSERT INTO work_sessions (started_at, created_at) VALUES (1, 1);")),
                         DatabaseIncompatibleError);
        }
        // Compared after the AppDatabase is gone, so a write made while closing would be noticed
        // too.
        EXPECT_EQ(bytesOf(dir.path()), before);
    }
}

// A file that cannot be read as a database at all would show as an empty history: it is refused
// at start-up like a newer version's file, and nothing is written to it.
TEST(AppDatabaseTest, FilesThatAreNoReadableDatabaseAreRefusedAtStartUp) {
    // Returns a function that builds a valid database of 3000 sessions and then cuts it to the
    // given size. A negative size stands for half of whatever the file came to.
    const auto realDatabaseCutTo = [](qint64 size) {
        return [size](const QString& path) {
            testing::execDirect(path, currentSchema()
                                          << "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                             "WHERE i < 3000) INSERT INTO work_sessions (started_at, "
                                             "ended_at, active_ms, idle_ms, created_at) SELECT i * 1000, "
                                             "i * 1000 + 500, 500, 0, i FROM n"
                                          << "PRAGMA user_version = 3");
            QFile file(path);
            // More than eight pages of 4096 bytes, so that cutting the file in half really removes
            // pages holding data and leaves the first page whole.
            ASSERT_GT(file.size(), 8 * 4096) << "the fixture should span many pages";
            ASSERT_TRUE(file.resize(size < 0 ? file.size() / 2 : size));
        };
    };
    const struct {
        const char* name;
        // A std::function and not a plain pointer, because the cutting functions carry their size
        // as a capture.
        std::function<void(const QString&)> make;
        const char* cause;
    } cases[] = {
        {"random bytes",
         [](const QString& path) {
             QByteArray bytes(8192, '\0');
             std::uint32_t state = 12345;
             // A small generator with a fixed start, so the bytes are the same in every run and a
             // failure can be repeated. The unsigned arithmetic wraps without undefined behaviour,
             // and the top eight bits of each state make one byte.
             for (char& byte : bytes) byte = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(bytes);
         },
         "zorbel.sqlite cannot be read as a database"},
        {"a real database cut in half", realDatabaseCutTo(-1), "zorbel.sqlite cannot be read as a database"},
        {"a real database cut inside its first page", realDatabaseCutTo(60),
         "zorbel.sqlite cannot be read as a database"},
        {"a folder in its place", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); },
         "zorbel.sqlite is not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDatabaseDir dir;
        c.make(dir.path());
        // Empty for the folder case, where the comparison below says little. That case is carried
        // by the reported cause.
        const QByteArray before = bytesOf(dir.path());
        try {
            AppDatabase::verifyCompatible(dir.path());
            ADD_FAILURE() << "the start-up check should refuse the file";
        } catch (const DatabaseIncompatibleError& e) {
            // The text has to begin with the file's name, and the full path is available
            // separately from path().
            EXPECT_TRUE(e.cause().startsWith(QLatin1String(c.cause))) << e.cause().toStdString();
            EXPECT_EQ(e.path(), dir.path());
        }
        EXPECT_EQ(bytesOf(dir.path()), before);
        // A leftover journal would show that something had begun to write, even if the file itself
        // came out unchanged.
        EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("-journal")));
    }
}

TEST(AppDatabaseTest, OwnFilesPassTheStartUpCheck) {
    TempDatabaseDir dir;
    // The path does not exist yet, as on a first start, and that must not count as an unreadable
    // file.
    EXPECT_NO_THROW(AppDatabase::verifyCompatible(dir.path())) << "no file yet";
    // Created by a run that stopped before it wrote the version.
    testing::execDirect(dir.path(), {kSessionsWithTaskId});
    // The version number is still 0 here, as in a foreign file. The sessions table in its known
    // shape is what tells the two apart.
    EXPECT_NO_THROW(AppDatabase::verifyCompatible(dir.path()));
    // The sessions table from above already exists, so CREATE TABLE IF NOT EXISTS leaves it as it
    // is, without the newer columns. A version 3 file in that shape is one to upgrade, not to
    // refuse.
    testing::execDirect(dir.path(), currentSchema() << "PRAGMA user_version = 3");
    EXPECT_NO_THROW(AppDatabase::verifyCompatible(dir.path()));
}

TEST(AppDatabaseTest, FailedUpgradeLeavesTheVersionForTheNextStart) {
    TempDatabaseDir dir;
    // A version 1 file without its sessions table: adding the column fails.
    testing::execDirect(dir.path(), {"CREATE TABLE unrelated (x INTEGER)", "PRAGMA user_version = 1"});
    {
        AppDatabase db(dir.path());
        try {
            // The statement needs no table, so an error here can only come from the opening.
            await(db.execute("SELECT 1;"));
            FAIL() << "the opening should have failed";
        } catch (const DatabaseOpenError& e) {
            // The path, the message and the cause are checked separately, since the error offers
            // each of them to whoever reports it.
            EXPECT_EQ(e.path(), dir.path());
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(dir.path()));
            EXPECT_TRUE(e.cause().contains("no such table")) << e.cause().toStdString();
        }
    }
    // The version still says 1, so the next start will try the same upgrade again instead of
    // taking the file for finished.
    EXPECT_EQ(testing::userVersionOf(dir.path()), 1);
}

// Both members that take the folder are plain function pointers, so the lambdas given for them
// cannot capture. The path has to be computed from the folder because each test makes its own.
struct OpenFailureCase {
    const char* name;
    void (*prepare)(const TempDatabaseDir& dir);
    QString (*path)(const TempDatabaseDir& dir);
    const char* cause;
};
void PrintTo(const OpenFailureCase& c, std::ostream* os) { *os << c.name; }

class OpenFailureTest : public ::testing::TestWithParam<OpenFailureCase> {};

TEST_P(OpenFailureTest, TheTriggeringStatementFailsNamingFileAndCause) {
    const OpenFailureCase& c = GetParam();
    TempDatabaseDir dir;
    c.prepare(dir);
    const QString path = c.path(dir);
    // Building the object does not fail even for a hopeless path. The error belongs to the
    // statement that needs the file.
    AppDatabase db(path);
    // The second round shows that a failed opening does not leave the worker stuck: the next
    // statement gets its own error with the same file and cause.
    for (int attempt = 0; attempt < 2; ++attempt) {  // a later statement fails too, and nothing hangs
        try {
            await(db.selectRows("SELECT 1;"));
            FAIL() << "the opening should have failed";
        } catch (const DatabaseOpenError& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains(path)) << e.what();
            EXPECT_TRUE(message.contains(c.cause)) << e.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, OpenFailureTest,
    ::testing::Values(OpenFailureCase{"notADatabase",
                                      [](const TempDatabaseDir& d) {
                                          // The file is closed when this variable goes out of
                                          // scope, so the bytes are on disk before the database is
                                          // tried. They lack the SQLite header, which is why the
                                          // cause is a wrong format and not a missing file.
                                          QFile f(d.path());
                                          ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                                          f.write(QByteArray(4096, 'x'));
                                      },
                                      [](const TempDatabaseDir& d) { return d.path(); }, "file is not a database"},
                      OpenFailureCase{
                          "pathIsADirectory", [](const TempDatabaseDir& d) { ASSERT_TRUE(QDir().mkpath(d.path())); },
                          [](const TempDatabaseDir& d) { return d.path(); }, "unable to open database file"},
                      OpenFailureCase{"directoryCannotBeCreated",
                                      [](const TempDatabaseDir& d) {
                                          // An ordinary file takes the name that the path below
                                          // needs for a folder, so creating the folder fails
                                          // before SQLite is reached.
                                          QFile f(d.filePath("occupied"));
                                          ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                                      },
                                      [](const TempDatabaseDir& d) { return d.filePath("occupied/zorbel.sqlite"); },
                                      "cannot create directory"}),
    [](const ::testing::TestParamInfo<OpenFailureCase>& info) { return std::string(info.param.name); });

TEST(AppDatabaseTest, StatementsSubmittedBeforeOpeningShareOneOpeningAndRunInOrder) {
    TempDatabaseDir dir;
    AppDatabase db(dir.path());
    std::vector<int> order;
    std::vector<sqlite3*> handles;
    std::vector<std::thread::id> threads;
    // Builds a job that notes its number, its connection and its thread. The number is captured by
    // value because it is a parameter of this outer lambda and would be gone by the time the job
    // runs.
    auto job = [&](int n) {
        return [&, n](SQLite::Database& c) {
            // These vectors are filled on the worker without a lock. That works because the jobs
            // run one after another and the test reads the vectors only after awaiting both.
            order.push_back(n);
            handles.push_back(c.getHandle());
            threads.push_back(std::this_thread::get_id());
            SQLite::Statement s(c, "PRAGMA user_version;");
            s.executeStep();
            return s.getColumn(0).getInt();
        };
    };
    auto first = db.run(job(1));
    // Both jobs are submitted before either is awaited, so the second arrives while the file may
    // still be opening.
    auto second = db.run(job(2));
    // Awaited in the opposite order on purpose: the order of running must follow the submitting
    // and not the awaiting.
    EXPECT_EQ(await(std::move(second)), AppDatabase::schemaVersion);
    EXPECT_EQ(await(std::move(first)), AppDatabase::schemaVersion);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    ASSERT_EQ(handles.size(), 2u);
    // The same SQLite handle in both jobs means that the file was opened once and not once for
    // each job.
    EXPECT_EQ(handles[0], handles[1]);
    EXPECT_EQ(threads[0], threads[1]);
    EXPECT_NE(threads[0], std::this_thread::get_id());
}

TEST(AppDatabaseTest, WorkerExceptionsReachTheAwaitingCoroutineOnItsThread) {
    TempDatabaseDir dir;
    AppDatabase db(dir.path());
    QThread* resumedOn = nullptr;
    std::string caught;
    // The coroutine refers to variables captured by this lambda, so the lambda needs a name and
    // must live until the await below has finished. The return type int in the job is spelled out
    // because its body only throws.
    auto probe = [&]() -> QCoro::Task<> {
        try {
            auto job = db.run([](SQLite::Database&) -> int { throw std::logic_error("refused on the worker"); });
            co_await job;
        } catch (const std::logic_error& e) {
            caught = e.what();
        }
        // Noted after the catch block, so it is the thread on which the coroutine went on after
        // the failure, which must be the caller's and not the worker's.
        resumedOn = QThread::currentThread();
    };
    await(probe());
    EXPECT_EQ(caught, "refused on the worker");
    EXPECT_EQ(resumedOn, QThread::currentThread());
}

TEST(AppDatabaseTest, ConstraintViolationsFailTheStatementAndStoreNothing) {
    TempDatabaseDir dir;
    AppDatabase db(dir.path());
    ProjectsCompanion archivedTwo{Value<std::int64_t>::absent(), Value<QString>("p"),
                                  Value<std::optional<QString>>(std::nullopt), Value<bool>(false),
                                  Value<std::int64_t>(1)};
    SqlColumns columns = archivedTwo.toColumns();
    // The record's field is a bool and cannot hold 2, so the value is replaced in the column list.
    // The absent id is left out of that list, which makes it name, colour, archived, and puts
    // archived at index 2. The table's CHECK allows only 0 and 1.
    columns[2].second = SqlValue{std::int64_t{2}};  // archived
    EXPECT_THROW(await(db.insert(AppDatabase::projects(), columns)), SQLite::Exception);
    // The null is bound to the name, which is declared NOT NULL.
    EXPECT_THROW(await(db.execute("INSERT INTO projects (name, created_at) VALUES (?, ?);",
                                  {sqlNull(), SqlValue{std::int64_t{1}}})),
                 SQLite::Exception);
    // A record without a required column is refused before any SQL runs.
    ProjectsCompanion noCreatedAt{Value<std::int64_t>::absent(), Value<QString>("p"), {}, {}, {}};
    // The different exception type shows where the refusal happens: this one comes from the record
    // check and the two above come from SQLite.
    EXPECT_THROW(await(db.insert(AppDatabase::projects(), noCreatedAt.toColumns())), std::invalid_argument);
    EXPECT_EQ(testing::countOf(db, "projects"), 0);
}

TEST(AppDatabaseTest, RawStatementWithPositionalParametersCopiesTheDatabase) {
    TempDatabaseDir dir;
    AppDatabase db(dir.path());
    // The accent and the quotes would break if the value were pasted into the statement or changed
    // its encoding. As a bound parameter it has to come back unchanged.
    await(db.execute("INSERT INTO projects (name, created_at) VALUES (?, ?);",
                     {SqlValue{QString("Écrire 'quoted'")}, SqlValue{std::int64_t{42}}}));
    const QString copy = dir.filePath("backup.sqlite");
    // SQLite refuses VACUUM inside a transaction, so execute must run the statement as it is and
    // not wrap it in one.
    await(db.execute("VACUUM INTO ?", {SqlValue{copy}}));

    // The copy is opened like any other database, so it must also have the schema and version that
    // AppDatabase accepts.
    AppDatabase restored(copy);
    const auto rows = testing::rowsOf(restored, "SELECT * FROM projects;");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(u"name"), "Écrire 'quoted'");
    EXPECT_EQ(rows[0].integer(u"created_at"), 42);
}

TEST(AppDatabaseTest, TransactionRollsBackWhenItsBodyThrows) {
    TempDatabaseDir dir;
    AppDatabase db(dir.path());
    auto failing = db.transaction([](SQLite::Database& c) {
        // The first insert is valid and the second breaks the NOT NULL rule, so a count of zero
        // afterwards proves that the first one was undone as well.
        AppDatabase::executeOn(c, "INSERT INTO projects (name, created_at) VALUES ('kept?', 1);");
        AppDatabase::executeOn(c, "INSERT INTO projects (name, created_at) VALUES (NULL, 1);");
    });
    EXPECT_THROW(await(std::move(failing)), SQLite::Exception);
    EXPECT_EQ(testing::countOf(db, "projects"), 0);
}

TEST(AppDatabaseTest, DestroyingRunsWhatWasSubmitted) {
    TempDatabaseDir dir;
    {
        AppDatabase db(dir.path());
        // The task is never awaited. The insert has to happen all the same, because the destructor
        // finishes what was submitted before it closes the file.
        auto pending = db.execute("INSERT INTO projects (name, created_at) VALUES ('late', 1);");
        Q_UNUSED(pending);
    }
    AppDatabase reopened(dir.path());
    EXPECT_EQ(testing::countOf(reopened, "projects"), 1);
}

}  // namespace
}  // namespace zorbel

namespace zorbel {
namespace {

using testing::await;
using testing::TempDatabaseDir;

// Another process (a reader, a backup tool) holds the file for a moment: a save waits for it
// instead of failing.
TEST(AppDatabaseTest, AStatementWaitsForALockHeldBrieflyByAnotherConnection) {
    TempDatabaseDir dir;
    testing::execDirect(dir.path(), currentSchema() << "PRAGMA user_version = 3");
    AppDatabase db(dir.path());
    // Opens and upgrades the file now, so that the lock taken below is met by the insert and not
    // by the opening.
    EXPECT_EQ(testing::countOf(db, "work_sessions"), 0);  // opened

    SQLite::Database other(dir.path().toStdString(), SQLite::OPEN_READWRITE);
    // An exclusive transaction keeps other connections from writing and, in rollback-journal mode,
    // from reading too.
    other.exec("BEGIN EXCLUSIVE;");
    bool toldWhileWaiting = false;
    // Releases the lock from a second thread, since the test's own thread is busy awaiting the
    // insert. The flag is a plain bool: it is read only after join(), which orders the two
    // threads.
    std::thread release([&other, &db, &toldWhileWaiting] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        // Has to be asked before the COMMIT, while the insert is still held up.
        toldWhileWaiting = db.waitingForLock();
        other.exec("COMMIT;");
    });
    EXPECT_FALSE(db.waitingForLock());
    // The macro catches an exception and lets the test go on, so join() below is reached either
    // way. Leaving the test with the thread still joinable would end the whole process.
    EXPECT_NO_THROW(await(db.execute("INSERT INTO work_sessions (started_at, created_at) VALUES (1, 1);")));
    release.join();
    EXPECT_TRUE(toldWhileWaiting) << "a screen can say the data is busy while the statement waits";
    EXPECT_FALSE(db.waitingForLock());
    EXPECT_EQ(testing::countOf(db, "work_sessions"), 1);
}

// A lock that outlasts the wait fails the statement as busy, whether it met the lock while
// opening the file or once open, so the screens can word it.
TEST(AppDatabaseTest, ALockThatOutlastsTheWaitFailsAsBusy) {
    TempDatabaseDir dir;
    testing::execDirect(dir.path(), currentSchema() << "PRAGMA user_version = 3");
    // The first round meets the lock while opening, the second with the file already open. Both
    // use the same file, which the first round leaves upgraded.
    for (const bool openFirst : {false, true}) {
        SCOPED_TRACE(openFirst ? "open" : "opening");
        AppDatabase db(dir.path(), 200);
        if (openFirst) EXPECT_EQ(testing::countOf(db, "work_sessions"), 0);
        SQLite::Database other(dir.path().toStdString(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN EXCLUSIVE;");
        // Nothing releases the lock before this returns, so the wait must end by itself. Both
        // rounds expect the busy error, so an opening that meets a lock must not be reported as a
        // broken file.
        EXPECT_THROW(await(db.execute("SELECT COUNT(*) FROM work_sessions;")), DatabaseBusyError);
        EXPECT_FALSE(db.waitingForLock());
        other.exec("COMMIT;");
        // The same object is used again. In the first round this means that an opening which
        // failed as busy is tried anew.
        EXPECT_EQ(testing::countOf(db, "work_sessions"), 0) << "the next statement goes through";
    }
}

// Schema and rows of a file, read with a connection of the test's own.
QStringList dumpOf(const QString& path) {
    // Opened for reading only and without AppDatabase, so that taking the dump can neither upgrade
    // the file nor change it.
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    QStringList dump;
    SQLite::Statement schema(db, "SELECT sql FROM sqlite_master WHERE type = 'table' ORDER BY name;");
    QStringList tables;
    while (schema.executeStep()) dump << QString::fromStdString(schema.getColumn(0).getString());
    // Leaves out SQLite's own tables, such as sqlite_sequence, which AUTOINCREMENT brings along.
    // Their definitions are in the first part of the dump, but not their rows.
    SQLite::Statement names(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%';");
    while (names.executeStep()) tables << QString::fromStdString(names.getColumn(0).getString());
    for (const QString& table : tables) {
        // Sorted by the first column, the id in these tables, so that two dumps of equal content
        // are equal lists.
        SQLite::Statement rows(db, QStringLiteral("SELECT * FROM %1 ORDER BY 1;").arg(table).toStdString());
        while (rows.executeStep()) {
            QStringList values;
            for (int i = 0; i < rows.getColumnCount(); ++i)
                values << QString::fromStdString(rows.getColumn(i).getString());
            dump << table + QStringLiteral(": ") + values.join(u',');
        }
    }
    return dump;
}

// Version 4 gives every row of a version 3 file an identity of its own and stamps, keeps the
// version 3 file beside it first, and makes two rows with one identity impossible.
TEST(AppDatabaseTest, UpgradingToVersion4IdentifiesEveryRowAndKeepsTheOldFileBesideIt) {
    TempDatabaseDir dir;
    testing::execDirect(dir.path(), QStringList(kVersion3Schema)
                                        << kTwoSessions << kOneProject
                                        << "INSERT INTO tasks (project_id, name, created_at) VALUES (1, 'T', 6)"
                                        << "PRAGMA user_version = 3");
    // Taken before anything opens the file through AppDatabase, since the first statement would
    // already upgrade it.
    const QStringList before = dumpOf(dir.path());
    const QString copy = AppDatabase::copyBeforeUpgradePath(dir.path(), 3);
    EXPECT_EQ(copy, dir.filePath("zorbel.sqlite.v3"));
    {
        AppDatabase db(dir.path());
        // The form of a random UUID: the third group begins with the version digit 4, and the
        // fourth with 8, 9, a or b for the variant.
        const QRegularExpression uuid(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        // One set for all three tables, so an identity repeated between a project and a task would
        // also be noticed by the count below.
        QSet<QString> seen;
        for (const char* table : {"work_sessions", "projects", "tasks"}) {
            SCOPED_TRACE(table);
            for (const SqlRow& row :
                 testing::rowsOf(db, QStringLiteral("SELECT uuid, stamp, stamps FROM %1;").arg(table))) {
                const QString id = row.text(u"uuid");
                EXPECT_TRUE(uuid.match(id).hasMatch()) << id.toStdString();
                seen.insert(id);
                // The column's default is 0, so a positive value shows that the upgrade really
                // stamped the row.
                EXPECT_GT(row.integer(u"stamp"), 0);
                EXPECT_FALSE(row.optionalText(u"stamps")) << "every field carries the row's stamp";
            }
        }
        // The unique index refuses a second row with a taken identity.
        const std::vector<std::pair<const char*, const char*>> twins{
            {"work_sessions", "INSERT INTO work_sessions (started_at, created_at, uuid) VALUES (1, 1, ?);"},
            {"projects", "INSERT INTO projects (name, created_at, uuid) VALUES ('Twin', 1, ?);"},
            {"tasks", "INSERT INTO tasks (project_id, name, created_at, uuid) VALUES (1, 'Twin', 1, ?);"},
        };
        for (const auto& [table, twin] : twins) {
            SCOPED_TRACE(table);
            const QString taken =
                testing::rowsOf(db, QStringLiteral("SELECT uuid FROM %1 LIMIT 1;").arg(table)).front().text(u"uuid");
            EXPECT_THROW(await(db.execute(twin, {SqlValue{taken}})), SQLite::Exception);
            // The same statement with a free identity goes through, so the refusal before it was
            // due to the identity alone. Each table takes the word "another" once, since
            // uniqueness holds within a table. One extra row stays in each table.
            EXPECT_NO_THROW(await(db.execute(twin, {SqlValue{QStringLiteral("another")}})));
        }
        EXPECT_EQ(seen.size(), 4) << "two sessions, a project and a task, each with its own identity";
        // Rows in the outbox would be taken for changes to pass on. Giving old rows their identity
        // must not produce any.
        EXPECT_EQ(testing::countOf(db, "sync_outbox"), 0) << "the upgrade is no change of the user's";
    }
    // The copy is the version 3 file as it was, the user's alone.
    EXPECT_EQ(dumpOf(copy), before);
    EXPECT_EQ(testing::modeOf(copy), 0600);
    // A remaining file of this name would mean that the copy was not brought to its final name.
    EXPECT_FALSE(QFile::exists(copy + ".part"));
    EXPECT_EQ(testing::userVersionOf(copy), 3);
    // Later starts leave it alone.
    testing::execDirect(dir.path(), {"INSERT INTO projects (name, created_at) VALUES ('Later', 7)"});
    const QByteArray copied = bytesOf(copy);
    {
        AppDatabase db(dir.path());
        // The old project, the twin that was accepted above and the later one make three. Counting
        // also opens the file, which is the later start being tested.
        EXPECT_EQ(testing::countOf(db, "projects"), 3);
    }
    EXPECT_EQ(bytesOf(copy), copied);
}

// An upgrade that cannot finish (here two rows already claim one identity, so the unique index
// cannot be made) leaves the file at version 3, none of its rows changed.
TEST(AppDatabaseTest, AnUpgradeToVersion4ThatFailsLeavesVersion3Untouched) {
    TempDatabaseDir dir;
    testing::execDirect(dir.path(),
                        QStringList(kVersion3Schema)
                            << "ALTER TABLE projects ADD COLUMN uuid TEXT NULL"
                            << "INSERT INTO projects (name, created_at, uuid) VALUES ('A', 1, 'x'), ('B', 2, 'x')"
                            << kTwoSessions << "PRAGMA user_version = 3");
    {
        AppDatabase db(dir.path());
        // Again a statement that needs no table, so the failure belongs to the upgrade.
        EXPECT_THROW(await(db.execute("SELECT 1;")), DatabaseOpenError);
    }
    EXPECT_EQ(testing::userVersionOf(dir.path()), 3);
    SQLite::Database raw(dir.path().toStdString(), SQLite::OPEN_READONLY);
    // Looks at a different table from the one that caused the failure. If each table were upgraded
    // and committed on its own, the sessions could keep their new columns in a file that still
    // says version 3.
    SQLite::Statement columns(raw, "SELECT COUNT(*) FROM pragma_table_info('work_sessions') WHERE name = 'uuid';");
    ASSERT_TRUE(columns.executeStep());
    EXPECT_EQ(columns.getColumn(0).getInt(), 0) << "the sessions' columns came with the failed step and went with it";
}

// A restore checks the chosen file: one of version 3 (upgraded at the next start) and one of
// version 4 both stand in for the database; a newer one does not.
TEST(AppDatabaseTest, BackupsOfVersion3And4AreRestorableAndNewerOnesAreNot) {
    TempDatabaseDir dir;
    const QString v3 = dir.filePath("v3.sqlite");
    testing::execDirect(v3, QStringList(kVersion3Schema) << kTwoSessions << "PRAGMA user_version = 3");
    // The check only has to accept the file. It is still version 3 and not upgraded by being
    // looked at for a restore.
    EXPECT_NO_THROW(AppDatabase::verifyRestorable(v3));
    {
        AppDatabase db(dir.path());
        // Any statement will do: it creates the file with the current schema, and the end of the
        // scope closes it before it is checked.
        await(db.execute("SELECT 1;"));
    }
    EXPECT_NO_THROW(AppDatabase::verifyRestorable(dir.path()));
    // Only the number is raised and the tables stay valid, so the version alone must lead to the
    // refusal. One above the current version is the smallest step that counts as newer.
    testing::execDirect(dir.path(), {QStringLiteral("PRAGMA user_version = %1").arg(AppDatabase::schemaVersion + 1)});
    EXPECT_THROW(AppDatabase::verifyRestorable(dir.path()), DatabaseIncompatibleError);
    EXPECT_THROW(AppDatabase::verifyCompatible(dir.path()), DatabaseIncompatibleError);
}

}  // namespace
}  // namespace zorbel
