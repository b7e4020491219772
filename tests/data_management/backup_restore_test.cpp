#include <future>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "await.h"
#include "core/utils/writes_refused_error.h"
#include "data_test_support.h"
#include "features/data_management/data/backup_service.h"
#include "features/data_management/data/staged_restore.h"

namespace zorbel {
namespace {

using testing::await;
using testing::execDirect;
using testing::readFile;

const QString kSessionsOf = QStringLiteral("SELECT COUNT(*) AS n FROM work_sessions;");

// The database file as another process would find it, opened afresh.
std::int64_t sessionsIn(const QString& path) {
    AppDatabase db(path);
    return testing::countOf(db, QStringLiteral("work_sessions"));
}

void addSession(AppDatabase& db, std::int64_t startedAt) {
    await(db.execute(QStringLiteral("INSERT INTO work_sessions (started_at, created_at) VALUES (?, 0);"),
                     {SqlValue{startedAt}}));
}

class BackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        _stack.open();
        for (std::int64_t i = 1; i <= 3; ++i) addSession(_stack.database, i * 1000);
        execDirect(_stack.dir.path(),
                   {QStringLiteral("INSERT INTO projects (name, created_at) VALUES ('p', 0);"),
                    QStringLiteral("INSERT INTO tasks (project_id, name, created_at) VALUES (1, 't', 0);")});
    }

    testing::DataStack _stack;
    BackupService _backup{_stack.database};
};

TEST_F(BackupTest, CreatesTheFolderAndACopyHoldingEveryRow) {
    const QString path = _stack.dir.filePath(QStringLiteral("new/folder/zorbel-backup.sqlite"));
    await(_backup.backupTo(path));

    AppDatabase copy(path);
    EXPECT_EQ(
        testing::tableNames(copy),
        (QStringList{QStringLiteral("work_sessions"), QStringLiteral("projects"), QStringLiteral("tasks"),
                     QStringLiteral("sync_outbox"), QStringLiteral("sync_tombstones"), QStringLiteral("sync_entities"),
                     QStringLiteral("sync_seen"), QStringLiteral("sync_unknown"), QStringLiteral("sync_cursors"),
                     QStringLiteral("sync_state"), QStringLiteral("sync_devices")}));
    EXPECT_EQ(testing::countOf(copy, QStringLiteral("work_sessions")), 3);
    EXPECT_EQ(testing::countOf(copy, QStringLiteral("projects")), 1);
    EXPECT_EQ(testing::countOf(copy, QStringLiteral("tasks")), 1);
    EXPECT_EQ(testing::userVersionOf(path), AppDatabase::schemaVersion);
}

TEST_F(BackupTest, SecondBackupReplacesTheFirst) {
    const QString path = _stack.dir.filePath(QStringLiteral("zorbel-backup.sqlite"));
    await(_backup.backupTo(path));
    addSession(_stack.database, 9000);
    await(_backup.backupTo(path));
    EXPECT_EQ(sessionsIn(path), 4);
}

// Statements run in the order they were submitted, so a backup holds what was saved before it
// was asked for, even when it is asked for while saves are still queued.
TEST_F(BackupTest, HoldsWhatWasSubmittedBeforeIt) {
    const QString path = _stack.dir.filePath(QStringLiteral("zorbel-backup.sqlite"));
    auto before = _stack.database.execute(
        QStringLiteral("INSERT INTO work_sessions (started_at, created_at) VALUES (5, 0);"));
    auto backup = _backup.backupTo(path);
    auto after = _stack.database.execute(
        QStringLiteral("INSERT INTO work_sessions (started_at, created_at) VALUES (6, 0);"));
    await(std::move(before));
    await(std::move(backup));
    await(std::move(after));
    EXPECT_EQ(sessionsIn(path), 4);
    EXPECT_EQ(testing::countOf(_stack.database, QStringLiteral("work_sessions")), 5);
}

// The copy is written under a name of its own and takes the chosen name only when it is complete:
// while it is made, and when it fails, the name holds the previous backup, and a failed copy
// leaves nothing behind.
TEST_F(BackupTest, PreviousBackupStaysUntilTheNewOneIsComplete) {
    const QString path = _stack.dir.filePath(QStringLiteral("zorbel-backup.sqlite"));
    await(_backup.backupTo(path));
    const QByteArray previous = readFile(path);
    addSession(_stack.database, 9000);
    const auto parts = [this] {
        return QDir(QFileInfo(_stack.dir.path()).absolutePath())
            .entryList({QStringLiteral("zorbel-backup.sqlite?*")}, QDir::Files | QDir::Hidden);
    };

    // The worker is held so that the copy waits, asked for but not made.
    std::promise<void> release;
    auto held = _stack.database.run([done = release.get_future().share()](SQLite::Database&) { done.wait(); });
    auto backup = _backup.backupTo(path);
    EXPECT_EQ(readFile(path), previous);
    // Something in the copy's own file makes SQLite refuse to write into it.
    ASSERT_EQ(parts().size(), 1);
    testing::writeFile(_stack.dir.filePath(parts().front()), "in the way");
    release.set_value();
    await(std::move(held));
    EXPECT_ANY_THROW(await(std::move(backup)));
    EXPECT_EQ(readFile(path), previous);
    EXPECT_EQ(parts(), QStringList());

    await(_backup.backupTo(path));
    EXPECT_EQ(sessionsIn(path), 4);
    EXPECT_EQ(parts(), QStringList());
}

TEST(BackupFailureTest, FolderThatCannotBeWrittenFailsAndLeavesNothing) {
    const testing::FilePermissionsEnforced enforced;  // before the database's worker thread starts
    testing::DataStack stack;
    stack.open();
    BackupService backup(stack.database);
    const QString folder = stack.dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QString regularFile = stack.dir.filePath(QStringLiteral("plain-file"));
    testing::writeFile(regularFile, "x");

    for (const QString& path :
         {folder + QStringLiteral("/zorbel-backup.sqlite"), folder + QStringLiteral("/sub/zorbel-backup.sqlite"),
          regularFile + QStringLiteral("/zorbel-backup.sqlite")}) {
        EXPECT_ANY_THROW(await(backup.backupTo(path))) << path.toStdString();
    }
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(BackupTest, RefusesToOverwriteTheDatabaseItself) {
    const QByteArray before = readFile(_stack.dir.path());
    EXPECT_ANY_THROW(await(_backup.backupTo(_stack.dir.path())));
    EXPECT_EQ(readFile(_stack.dir.path()), before);
    EXPECT_EQ(testing::countOf(_stack.database, QStringLiteral("work_sessions")), 3);
}

// --- Restore ---------------------------------------------------------------------------------

// A good backup of 2 sessions beside a live database of 3.
class RestoreTest : public BackupTest {
protected:
    void SetUp() override {
        BackupTest::SetUp();
        _good = _stack.dir.filePath(QStringLiteral("good-backup.sqlite"));
        execDirect(_good,
                   {QStringLiteral("PRAGMA user_version = 3;"), AppDatabase::workSessions().createStatement(),
                    AppDatabase::projects().createStatement(), AppDatabase::tasks().createStatement(),
                    QStringLiteral("INSERT INTO work_sessions (started_at, created_at) VALUES (77, 0), (78, 0);")});
    }
    QString staged() const { return stagedRestorePath(_stack.dir.path()); }

    QString _good;
};

TEST_F(RestoreTest, BadFilesFailAndLeaveEverythingAsItWas) {
    const QString live = _stack.dir.path();
    const QString dir = QFileInfo(live).absolutePath();
    const auto path = [&](const char* name) { return _stack.dir.filePath(QLatin1String(name)); };

    testing::writeFile(path("empty.sqlite"), {});
    testing::writeFile(path("text.sqlite"), "id,project\n1,Alpha\n");
    // Cut in the middle of its pages: the header is sound, the tables are not all there.
    execDirect(path("big.sqlite"),
               {QStringLiteral("PRAGMA user_version = 3;"), AppDatabase::workSessions().createStatement(),
                AppDatabase::projects().createStatement(), AppDatabase::tasks().createStatement(),
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                               "INSERT INTO work_sessions (started_at, created_at) SELECT i, i FROM n;")});
    const QByteArray big = readFile(path("big.sqlite"));
    testing::writeFile(path("truncated.sqlite"), big.left(big.size() / 2));
    execDirect(path("foreign.sqlite"), {QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT);")});
    execDirect(path("foreign-versioned.sqlite"), {QStringLiteral("PRAGMA user_version = 2;"),
                                                  QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY);")});
    execDirect(path("foreign-sessions.sqlite"),
               {QStringLiteral("PRAGMA user_version = 3;"),
                QStringLiteral("CREATE TABLE work_sessions (id INTEGER PRIMARY KEY, begun TEXT);"),
                AppDatabase::projects().createStatement(), AppDatabase::tasks().createStatement()});
    execDirect(path("newer.sqlite"),
               {QStringLiteral("PRAGMA user_version = %1;").arg(AppDatabase::schemaVersion + 1),
                AppDatabase::workSessions().createStatement(), AppDatabase::projects().createStatement(),
                AppDatabase::tasks().createStatement()});
    ASSERT_TRUE(QDir().mkpath(path("a-folder.sqlite")));
    // Opened by SQLite, a FIFO would wait for a writer for good.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.sqlite")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(path("fifo.sqlite"), path("link-to-fifo.sqlite")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), path("device.sqlite")));
    QFile::copy(_good, path("unreadable.sqlite"));
    ASSERT_TRUE(QFile::setPermissions(path("unreadable.sqlite"), QFileDevice::WriteOwner));

    const QByteArray liveBefore = readFile(live);
    const QStringList filesBefore = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    {
        const testing::FilePermissionsEnforced enforced;
        // A database of its own, so the check runs on a worker held to the file permissions too.
        AppDatabase guarded(live);
        BackupService restore(guarded);
        for (const char* name :
             {"empty.sqlite", "text.sqlite", "truncated.sqlite", "foreign.sqlite", "foreign-versioned.sqlite",
              "foreign-sessions.sqlite", "newer.sqlite", "a-folder.sqlite", "unreadable.sqlite", "missing.sqlite",
              "fifo.sqlite", "link-to-fifo.sqlite", "device.sqlite"}) {
            EXPECT_ANY_THROW(await(restore.restoreFrom(path(name)))) << name;
        }
        EXPECT_EQ(readFile(live), liveBefore);
        EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), filesBefore);
        EXPECT_FALSE(QFileInfo::exists(staged()));
        // Nothing was staged, so the connection still takes writes.
        EXPECT_NO_THROW(addSession(guarded, 4000));
    }
}

// A session the totals could not count as it is: the whole file is refused, naming its first such
// row. The table is one without our NOT NULL constraints, as another tool may have made it.
TEST_F(RestoreTest, SessionRowsThatBreakTheRulesAreRefusedNamingTheFirst) {
    struct Case {
        const char* name;
        const char* row;  // the values of row 2, beside a sound row 1 and another bad row 3
        const char* named;  // what the refusal says of it
    };
    const Case cases[] = {
        {"negative active time", "(2, 100, 200, -500000, 0, NULL, NULL, 0)", "active_ms is negative"},
        {"negative idle time", "(2, 100, 200, 0, -1, NULL, NULL, 0)", "idle_ms is negative"},
        {"active time near 2^63", "(2, 100, 200, 9223372036854775000, 0, NULL, NULL, 0)", "active_ms is out of range"},
        {"NULL active time", "(2, 100, 200, NULL, 0, NULL, NULL, 0)", "\"active_ms\" is NULL"},
        {"text active time", "(2, 100, 200, 'abc', 0, NULL, NULL, 0)", "\"active_ms\" holds abc"},
        {"text start", "(2, 'noon', 200, 0, 0, NULL, NULL, 0)", "\"started_at\" holds noon"},
        {"start after the year 9999", "(2, 253402300800000, NULL, 0, 0, NULL, NULL, 0)", "started_at is out of range"},
        {"text project", "(2, 100, 200, 0, 0, 'Alpha', NULL, 0)", "\"project_id\" holds Alpha"},
    };
    for (const Case& c : cases) {
        const QString file = _stack.dir.filePath(QStringLiteral("bad-row.sqlite"));
        QFile::remove(file);
        execDirect(
            file,
            {QStringLiteral("PRAGMA user_version = 3;"),
             QStringLiteral("CREATE TABLE work_sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, started_at INTEGER, "
                            "ended_at INTEGER, active_ms INTEGER, idle_ms INTEGER, project_id INTEGER, "
                            "task_id INTEGER, created_at INTEGER);"),
             AppDatabase::projects().createStatement(), AppDatabase::tasks().createStatement(),
             QStringLiteral("INSERT INTO work_sessions VALUES (1, 100, 3600100, 3600000, 0, NULL, NULL, 0);"),
             QStringLiteral("INSERT INTO work_sessions VALUES %1;").arg(QLatin1String(c.row)),
             QStringLiteral("INSERT INTO work_sessions VALUES (3, 100, 200, -7, 0, NULL, NULL, 0);")});
        try {
            await(_backup.restoreFrom(file));
            ADD_FAILURE() << c.name << ": restored";
        } catch (const DatabaseIncompatibleError& e) {
            EXPECT_TRUE(e.cause().contains(QStringLiteral("(id 2: ")) && e.cause().contains(QLatin1String(c.named)))
                << c.name << ": " << e.cause().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(staged())) << c.name;
    }
    // The same file with its rows set right is restored.
    EXPECT_NO_THROW(await(_backup.restoreFrom(_good)));
}

TEST_F(RestoreTest, GoodBackupIsStagedAndTheOpenConnectionTakesNoMoreWrites) {
    const QByteArray liveBefore = readFile(_stack.dir.path());
    // Chosen through a link, which leads to the file itself.
    const QString link = _stack.dir.filePath(QStringLiteral("link-to-good.sqlite"));
    ASSERT_TRUE(QFile::link(_good, link));
    await(_backup.restoreFrom(link));

    EXPECT_EQ(readFile(staged()), readFile(_good));
    EXPECT_FALSE(QFileInfo::exists(staged() + QStringLiteral(".part")));
    // Refused as such, so the screens can say why and the running session can wait for the restart.
    EXPECT_THROW(addSession(_stack.database, 5000), WritesRefusedError);
    EXPECT_EQ(testing::countOf(_stack.database, QStringLiteral("work_sessions")), 3) << "reads go on";
    // A backup of the database as it still is can be taken, and writes stay refused after it.
    const QString copy = _stack.dir.filePath(QStringLiteral("after-restore.sqlite"));
    await(_backup.backupTo(copy));
    EXPECT_EQ(sessionsIn(copy), 3);
    EXPECT_THROW(addSession(_stack.database, 6000), WritesRefusedError);
    EXPECT_EQ(readFile(_stack.dir.path()), liveBefore);
}

TEST_F(RestoreTest, NextStartKeepsTheOldDatabaseAndOpensTheBackup) {
    await(_backup.restoreFrom(_good));
    const QString live = _stack.dir.path();
    const QByteArray old = readFile(live);
    // A journal that a crash left beside the old file goes with it.
    testing::writeFile(live + QStringLiteral("-journal"), {});

    applyStagedRestore(live);

    EXPECT_FALSE(QFileInfo::exists(staged()));
    EXPECT_EQ(readFile(live), readFile(_good));
    EXPECT_EQ(readFile(keptBeforeRestorePath(live)), old);
    EXPECT_FALSE(QFileInfo::exists(live + QStringLiteral("-journal")));
    EXPECT_TRUE(QFileInfo::exists(keptBeforeRestorePath(live) + QStringLiteral("-journal")));
    EXPECT_EQ(sessionsIn(live), 2);
    EXPECT_EQ(sessionsIn(keptBeforeRestorePath(live)), 3);

    // Without anything staged, a start changes nothing.
    const QByteArray restored = readFile(live);
    applyStagedRestore(live);
    EXPECT_EQ(readFile(live), restored);
}

TEST_F(RestoreTest, SwapThatCannotBeMadeLeavesTheDatabaseAndTriesAgainNextTime) {
    await(_backup.restoreFrom(_good));
    const QString live = _stack.dir.path();
    const QByteArray old = readFile(live);
    const QString folder = QFileInfo(live).absolutePath();
    {
        // A folder where nothing can be renamed or linked.
        const testing::FilePermissionsEnforced enforced;
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        applyStagedRestore(live);
        ASSERT_TRUE(
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    EXPECT_EQ(readFile(live), old);
    EXPECT_EQ(readFile(staged()), readFile(_good));

    applyStagedRestore(live);
    EXPECT_EQ(readFile(live), readFile(_good));
    EXPECT_EQ(readFile(keptBeforeRestorePath(live)), old);
}

TEST_F(RestoreTest, OlderSchemaIsRestoredAndUpgradedAtTheNextStart) {
    const QString older = _stack.dir.filePath(QStringLiteral("version-1.sqlite"));
    execDirect(older,
               {QStringLiteral("PRAGMA user_version = 1;"),
                QStringLiteral("CREATE TABLE \"work_sessions\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
                               "\"started_at\" INTEGER NOT NULL, \"ended_at\" INTEGER NULL, "
                               "\"active_ms\" INTEGER NOT NULL DEFAULT 0, \"idle_ms\" INTEGER NOT NULL DEFAULT 0, "
                               "\"project_id\" INTEGER NULL, \"created_at\" INTEGER NOT NULL);"),
                QStringLiteral("INSERT INTO work_sessions (started_at, active_ms, created_at) VALUES (11, 500, 0);")});
    await(_backup.restoreFrom(older));
    applyStagedRestore(_stack.dir.path());

    AppDatabase reopened(_stack.dir.path());
    const auto rows = testing::rowsOf(reopened,
                                      QStringLiteral("SELECT started_at, active_ms, task_id FROM work_sessions;"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].integer(u"started_at"), 11);
    EXPECT_EQ(rows[0].integer(u"active_ms"), 500);
    EXPECT_FALSE(rows[0].optionalInteger(u"task_id").has_value());
    EXPECT_EQ(testing::userVersionOf(_stack.dir.path()), AppDatabase::schemaVersion);
    EXPECT_EQ(testing::tableNames(reopened).size(), 11);
}

}  // namespace
}  // namespace zorbel
