#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "await.h"
#include "core/platform/preferences_store.h"
#include "database/device_identity.h"
#include "features/projects/data/project_repository_impl.h"
#include "features/sessions/data/session_repository_impl.h"
#include "features/sync/application/sync_engine.h"
#include "manual_time.h"
#include "storage_test_support.h"

namespace zorbel {
namespace {

using namespace std::chrono_literals;
using testing::await;

const DateTime kMonday = DateTime::fromMillisSinceEpoch(1'700'000'000'000);

// One computer: a home of its own (database and preferences) and the engine over them, as the
// program builds them.
struct Computer {
    explicit Computer(const QString& home)
        : home(home),
          preferences(QDir(home).filePath(QStringLiteral("preferences.ini"))),
          database(QDir(home).filePath(QStringLiteral("zorbel.sqlite")), syncDeviceId(preferences)),
          projects(std::make_unique<ProjectLocalDataSource>(database), clock),
          sessions(std::make_unique<SessionLocalDataSource>(database), clock),
          engine(database, preferences, clock) {
        engine.reconfigure();
    }

    std::int64_t project(const QString& name) {
        await(projects.create(Project{{}, name, {}, false}));
        for (const Project& project : await(projects.allProjects()))
            if (project.name == name) return *project.id;
        throw std::runtime_error("the project just made is not there");
    }
    void session(std::optional<std::int64_t> project, DateTime start, Duration active) {
        await(sessions.saveSession(WorkSession{std::nullopt, start, start + active, active, 0s, project, {}}));
    }
    // Rounds until the journal is written and what the folder holds is applied.
    void sync() { await(engine.syncNow()); }

    // What the user sees of the data, without local ids: projects by name, then each session's
    // instants, time and project.
    QStringList dump() {
        QStringList lines;
        for (const SqlRow& row :
             testing::rowsOf(database, QStringLiteral("SELECT name, archived FROM projects ORDER BY name, archived;")))
            lines << QStringLiteral("project %1 %2").arg(row.text(u"name")).arg(row.integer(u"archived"));
        for (const SqlRow& row : testing::rowsOf(
                 database,
                 QStringLiteral("SELECT s.started_at, s.ended_at, s.active_ms, COALESCE(p.name, '') AS project FROM "
                                "work_sessions s LEFT JOIN projects p ON p.id = s.project_id ORDER BY "
                                "s.started_at, s.active_ms;")))
            lines << QStringLiteral("session %1 %2 %3 %4")
                         .arg(row.integer(u"started_at"))
                         .arg(row.integer(u"ended_at"))
                         .arg(row.integer(u"active_ms"))
                         .arg(row.text(u"project"));
        return lines;
    }

    QString home;
    testing::ManualClock clock{kMonday};
    PreferencesStore preferences;
    AppDatabase database;
    ProjectRepositoryImpl projects;
    SessionRepositoryImpl sessions;
    SyncEngine engine;
};

bool hasProblem(const SyncStatus& status, SyncProblem::Kind kind) {
    return std::any_of(status.problems.begin(), status.problems.end(),
                       [kind](const SyncProblem& problem) { return problem.kind == kind; });
}

// Every line of every journal in the folder, by computer folder: what was written, and how often.
std::map<QString, int> journalLines(const QString& folder) {
    std::map<QString, int> lines;
    QDirIterator files(QDir(folder).filePath(QStringLiteral("Zorbel")), {QStringLiteral("journal-*.log")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString device = QFileInfo(file.fileName()).dir().dirName();
        lines[device] += file.readAll().count('\n');
    }
    return lines;
}

class SyncEngineTest : public ::testing::Test {
protected:
    QString homeOf(const char* name) {
        const QString path = _root.filePath(QLatin1String(name));
        QDir().mkpath(path);
        return path;
    }
    QString folder() const { return _root.filePath(QStringLiteral("shared")); }
    void makeFolder() { ASSERT_TRUE(QDir().mkpath(folder())); }
    // Both computers take turns until neither has anything new.
    static void converge(Computer& a, Computer& b) {
        for (int round = 0; round < 3; ++round) {
            a.sync();
            b.sync();
        }
    }

    QTemporaryDir _root;
};

TEST_F(SyncEngineTest, OffWhileNoFolderIsSetAndTheFolderIsNeverTouched) {
    Computer a(homeOf("a"));
    a.project(QStringLiteral("Writing"));
    a.sync();
    EXPECT_FALSE(a.engine.status().enabled);
    EXPECT_FALSE(QFileInfo::exists(folder()));
    EXPECT_EQ(testing::countOf(a.database, QStringLiteral("sync_cursors")), 0);
}

// Two computers with histories of their own meet: each keeps everything of both, a project made
// on both under one name is one, and changes follow from then on in both directions; a restart
// writes nothing twice.
TEST_F(SyncEngineTest, TwoComputersWithDataConvergeAndFollowEachOtherAcrossRestarts) {
    makeFolder();
    {
        Computer a(homeOf("a"));
        Computer b(homeOf("b"));
        const std::int64_t writing = a.project(QStringLiteral("Writing"));
        a.session(writing, kMonday, 25min);
        const std::int64_t reading = b.project(QStringLiteral("Reading"));
        b.session(reading, kMonday + 1h, 40min);
        b.session(b.project(QStringLiteral("Writing")), kMonday + 2h, 10min);
        b.session(std::nullopt, kMonday + 3h, 5min);

        QSignalSpy applied(&b.engine, &SyncEngine::remoteChangesApplied);
        ASSERT_TRUE(a.engine.setFolder(folder()));
        ASSERT_TRUE(b.engine.setFolder(folder()));
        converge(a, b);
        EXPECT_GE(applied.count(), 1);
        EXPECT_EQ(a.dump(), b.dump());
        EXPECT_EQ(a.dump().filter(QStringLiteral("project ")).size(), 2) << a.dump().join('\n').toStdString();
        EXPECT_EQ(a.dump().filter(QStringLiteral("session ")).size(), 4);
        EXPECT_EQ(a.engine.status().otherComputers, 1);
        EXPECT_TRUE(a.engine.status().lastSync.has_value());
        EXPECT_TRUE(a.engine.status().problems.empty());

        // A session added on one shows on the other, and its deletion follows.
        a.session(writing, kMonday + 5h, 15min);
        converge(a, b);
        EXPECT_EQ(a.dump(), b.dump());
        const auto added = await(b.sessions.sessionsBetween(kMonday + 5h, kMonday + 6h));
        ASSERT_EQ(added.size(), 1u);
        await(b.sessions.removeSession(*added.front().id));
        converge(a, b);
        EXPECT_EQ(a.dump(), b.dump());
        EXPECT_TRUE(await(a.sessions.sessionsBetween(kMonday + 5h, kMonday + 6h)).empty());
    }
    const std::map<QString, int> before = journalLines(folder());
    {
        Computer a(homeOf("a"));
        Computer b(homeOf("b"));
        converge(a, b);
        EXPECT_EQ(a.dump(), b.dump());
        EXPECT_EQ(a.dump().filter(QStringLiteral("session ")).size(), 4);
        EXPECT_EQ(journalLines(folder()), before) << "a restart appends nothing already written";
        // Journal seq is outbox seq: each computer's journal holds its outbox, once.
        const QString aId = a.database.deviceId();
        EXPECT_EQ(journalLines(folder()).at(aId), testing::countOf(a.database, QStringLiteral("sync_outbox")));
    }
}

// A crash after the journal was appended and before its last seq was stored: the next start takes
// the journal's own last seq, so nothing is appended twice and nothing is left out.
TEST_F(SyncEngineTest, ACrashBetweenTheAppendAndStoringItsSeqWritesNothingTwice) {
    makeFolder();
    const QString home = homeOf("a");
    QString id;
    {
        Computer a(home);
        a.session(a.project(QStringLiteral("Writing")), kMonday, 25min);
        a.engine.setFolder(folder());
        a.sync();
        id = a.database.deviceId();
    }
    const int written = journalLines(folder()).at(id);
    ASSERT_GE(written, 2);
    testing::execDirect(QDir(home).filePath(QStringLiteral("zorbel.sqlite")),
                        {QStringLiteral("UPDATE sync_state SET value = 1 WHERE key = 'last_written_seq';")});
    Computer a(home);
    a.session(a.project(QStringLiteral("Reading")), kMonday + 1h, 5min);
    a.sync();
    EXPECT_TRUE(a.engine.status().problems.empty());
    EXPECT_EQ(journalLines(folder()).at(id), testing::countOf(a.database, QStringLiteral("sync_outbox")));
    EXPECT_EQ(journalLines(folder()).at(id), written + 2) << "the new project and session, once each";
}

// The folder goes (an unmounted share): tracking goes on, the status says so, and everything made
// meanwhile goes over once it is back.
TEST_F(SyncEngineTest, AMissingFolderIsReportedAndCaughtUpWhenItComesBack) {
    makeFolder();
    Computer a(homeOf("a"));
    Computer b(homeOf("b"));
    a.engine.setFolder(folder());
    b.engine.setFolder(folder());
    converge(a, b);

    const QString away = folder() + QStringLiteral(".away");
    ASSERT_TRUE(QDir().rename(folder(), away));
    a.session(a.project(QStringLiteral("Offline")), kMonday, 30min);
    a.sync();
    EXPECT_TRUE(hasProblem(a.engine.status(), SyncProblem::Kind::FolderMissing));
    EXPECT_EQ(await(a.sessions.sessionsBetween(kMonday, kMonday + 1h)).size(), 1u) << "the local store is untouched";

    ASSERT_TRUE(QDir().rename(away, folder()));
    converge(a, b);
    EXPECT_FALSE(hasProblem(a.engine.status(), SyncProblem::Kind::FolderMissing));
    EXPECT_EQ(a.dump(), b.dump());
    EXPECT_EQ(b.dump().filter(QStringLiteral("Offline")).size(), 2);
}

// A home folder copied to another computer claims the same id: the copy finds lines in its
// journal that it did not write, takes a new id, says so, and loses nothing it made.
TEST_F(SyncEngineTest, ACopiedHomeIsDetectedAndSyncsAsANewComputer) {
    makeFolder();
    const QString homeA = homeOf("a");
    const QString homeC = homeOf("c");
    {
        Computer a(homeA);
        a.session(a.project(QStringLiteral("Writing")), kMonday, 20min);
        a.engine.setFolder(folder());
        a.sync();
    }
    for (const char* file : {"zorbel.sqlite", "preferences.ini"})
        ASSERT_TRUE(QFile::copy(QDir(homeA).filePath(QLatin1String(file)), QDir(homeC).filePath(QLatin1String(file))));
    Computer a(homeA);
    a.session(a.project(QStringLiteral("After the copy, on A")), kMonday + 1h, 10min);
    a.sync();

    Computer c(homeC);
    const QString copiedId = c.database.deviceId();
    ASSERT_EQ(copiedId, a.database.deviceId());
    c.session(c.project(QStringLiteral("After the copy, on C")), kMonday + 2h, 10min);
    c.sync();
    EXPECT_TRUE(hasProblem(c.engine.status(), SyncProblem::Kind::Cloned));
    EXPECT_NE(c.database.deviceId(), copiedId);
    EXPECT_EQ(syncDeviceId(c.preferences), c.database.deviceId()) << "the new id is kept";
    converge(a, c);
    EXPECT_EQ(a.dump(), c.dump());
    EXPECT_EQ(a.dump().filter(QStringLiteral("session ")).size(), 3);
    EXPECT_FALSE(hasProblem(a.engine.status(), SyncProblem::Kind::Cloned));
    EXPECT_EQ(a.engine.status().otherComputers, 1);
}

}  // namespace
}  // namespace zorbel
