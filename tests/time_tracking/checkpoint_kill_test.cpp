/*
 * Checks that tracked time survives a sudden kill, using real processes and real files. One
 * process tracks until SIGKILL ends it, the test reads the checkpoint left in the preferences,
 * then a second process recovers from the same two files and the test reads the sessions from the
 * database. Both processes run the TRACKING_PROBE program with a different first argument. The
 * order is fixed: recovery empties the checkpoint keys, so they must be inspected before it.
 */
#include <gtest/gtest.h>

#include <csignal>

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "await.h"
#include "core/utils/clock.h"
#include "database/app_database.h"
#include "features/sessions/data/session_local_data_source.h"
#include "features/sessions/data/session_repository_impl.h"

namespace {

using namespace std::chrono_literals;

// A tracking process killed with SIGKILL after `seconds`, then a fresh process starting over the
// same files.
class CheckpointKillTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString preferences = dir.filePath(QStringLiteral("preferences.ini"));
    QString database = dir.filePath(QStringLiteral("zorbel.sqlite"));

    // Returns the start instant the tracking process reported, in ms.
    qint64 trackAndKill(std::chrono::seconds seconds) {
        QProcess tracker;
        // The last argument is the project id, found again in the recovered session as projectId
        // 3.
        tracker.start(QStringLiteral(TRACKING_PROBE),
                      {QStringLiteral("track"), preferences, database, QStringLiteral("3")});
        EXPECT_TRUE(tracker.waitForStarted(5000));
        EXPECT_TRUE(zorbel::testing::waitUntil([&] { return tracker.canReadLine(); }, 10s));
        // The tracker reports "started <ms>". QList::value gives an empty array for a missing
        // part, so a malformed line fails the check below and yields 0 instead of reading out of
        // range.
        const QList<QByteArray> line = tracker.readLine().trimmed().split(' ');
        EXPECT_EQ(line.value(0), QByteArray("started"));
        // The condition stays false, so this simply lasts the given time while events keep being
        // handled. The result is a timeout by design and is not checked.
        zorbel::testing::waitUntil([] { return false; }, seconds);
        ::kill(static_cast<pid_t>(tracker.processId()), SIGKILL);
        tracker.waitForFinished(5000);
        // Qt reports a process ended by a signal as CrashExit; a normal exit would mean the
        // tracker had a chance to tidy up, which is not the case under test.
        EXPECT_EQ(tracker.exitStatus(), QProcess::CrashExit);
        return line.value(1).toLongLong();
    }

    void recover() {
        QProcess recovering;
        recovering.start(QStringLiteral(TRACKING_PROBE), {QStringLiteral("recover"), preferences, database});
        ASSERT_TRUE(recovering.waitForFinished(70'000));
        // A fatal failure leaves this method but not the test that called it, whose own checks
        // then still run.
        ASSERT_EQ(recovering.exitCode(), 0) << recovering.readAllStandardError().toStdString();
    }

    qint64 stored(const char* key) const {
        // Opens the file anew at each call. A missing key reads as 0.
        return QSettings(preferences, QSettings::IniFormat).value(QString::fromLatin1(key)).toLongLong();
    }
    QStringList checkpointKeys() const {
        return QSettings(preferences, QSettings::IniFormat).allKeys().filter(QStringLiteral("session_ckpt_"));
    }
    // Every session in the database file, read through the session store.
    std::vector<zorbel::WorkSession> storedSessions() const {
        zorbel::SystemClock clock;
        zorbel::AppDatabase db(database);
        zorbel::SessionRepositoryImpl repository(std::make_unique<zorbel::SessionLocalDataSource>(db), clock);
        // The range runs from the epoch to 2^50 ms, some 35,000 years later, so it takes in
        // whatever session the test stored.
        return zorbel::testing::await(repository.sessionsBetween(zorbel::DateTime::fromMillisSinceEpoch(0),
                                                                 zorbel::DateTime::fromMillisSinceEpoch(1LL << 50)));
    }
};

TEST_F(CheckpointKillTest, KilledAfter25SecondsKeepsTheCheckpointOf20Seconds) {
    const qint64 started = trackAndKill(25s);
    const qint64 checkpointStart = stored("session_ckpt_started_at_ms");
    const qint64 updated = stored("session_ckpt_updated_at_ms");
    EXPECT_NEAR(checkpointStart, started, 200);
    // Killed at 25 s, the tracker leaves what it last wrote at about 20 s; the 5 s since then are
    // lost.
    EXPECT_NEAR(updated - checkpointStart, 20'000, 1'000);
    EXPECT_NEAR(stored("session_ckpt_active_ms"), updated - checkpointStart, 1);
    EXPECT_FALSE(checkpointKeys().contains(QStringLiteral("session_ckpt_task_id")));

    recover();
    const std::vector<zorbel::WorkSession> sessions = storedSessions();
    ASSERT_EQ(sessions.size(), 1u);
    const zorbel::WorkSession& s = sessions[0];
    EXPECT_EQ(s.startedAt.millisSinceEpochFloor(), checkpointStart);
    ASSERT_TRUE(s.endedAt);
    // The recovered session ends at the last checkpoint, neither at the kill nor at the time of
    // recovery, so no unrecorded time is added.
    EXPECT_EQ(s.endedAt->millisSinceEpochFloor(), updated);
    EXPECT_NEAR(std::chrono::duration_cast<std::chrono::milliseconds>(s.activeDuration).count(), 20'000, 1'000);
    EXPECT_EQ(s.idleDuration.count(), 0);
    EXPECT_EQ(s.projectId, 3);
    EXPECT_EQ(s.taskId, std::nullopt);
    // With the keys gone, another start has no checkpoint to store a second time.
    EXPECT_TRUE(checkpointKeys().isEmpty());
}

TEST_F(CheckpointKillTest, KilledAfter5SecondsStoresNothing) {
    const qint64 started = trackAndKill(5s);
    EXPECT_NEAR(stored("session_ckpt_started_at_ms"), started, 200);
    // The start itself writes a checkpoint of zero length, and 5 s is too short for the next one.
    // The file thus has both instants, equal, with no active time.
    EXPECT_EQ(stored("session_ckpt_updated_at_ms"), stored("session_ckpt_started_at_ms"));
    EXPECT_EQ(stored("session_ckpt_active_ms"), 0);

    recover();
    // A session without length is not worth a row, yet its checkpoint is still cleared.
    EXPECT_TRUE(storedSessions().empty());
    EXPECT_TRUE(checkpointKeys().isEmpty());
}

}  // namespace
