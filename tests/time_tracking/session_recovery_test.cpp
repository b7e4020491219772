/*
 * Checks that sessions left over from an earlier run reach the repository exactly once. Recovery
 * moves the checkpoint in with the waiting sessions, then goes through them: one already stored is
 * dropped, an implausible one is set aside, and the rest are saved and forgotten. A session whose
 * save fails stays waiting for a later retry. The repository and the checkpoint store are
 * in-memory fakes, whose contents the tests fill in beforehand and inspect afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "await.h"
#include "features/time_tracking/application/session_recovery.h"
#include "tracking_fakes.h"

namespace zorbel {
namespace {

using namespace std::chrono_literals;
using testing::await;

DateTime local(int hour, int minute = 0) { return DateTime::fromLocal(LocalDate{2026, 3, 10}, hour, minute); }

class SessionRecoveryTest : public ::testing::Test {
protected:
    testing::MemorySessionRepository sessions;
    testing::MemoryCheckpointStore checkpoints;
    // Must come after the two fakes it works on. The 10 s are the margin by which counted time may
    // exceed a session's span.
    SessionRecovery recovery{SaveWorkSession(sessions), IsSessionStored(sessions), checkpoints, 10s};
    int problemChanges = 0;

    static void SetUpTestSuite() {
        setenv("TZ", "Europe/Paris", 1);
        tzset();
    }

    void SetUp() override {
        QObject::connect(&recovery, &SessionRecovery::problemChanged, [this] { ++problemChanges; });
    }

    void waiting(const SessionCheckpoint& session) {
        // Keyed by start in milliseconds, so a second session with the same start replaces the
        // first.
        checkpoints.unsavedSessions[session.startedAt.millisSinceEpochFloor()] = session;
    }
};

// The last run died while tracking and left sessions waiting: one trusted, one already stored
// (a crash between storing it and forgetting it), one that cannot be what was tracked.
TEST_F(SessionRecoveryTest, WhatTheLastRunLeftIsStoredOnceAndWhatFailsWaitsForTheNextTry) {
    const SessionCheckpoint crashed{local(8), local(8, 30), 25min, 5min, 3, 4};
    const SessionCheckpoint trusted{local(7), local(7, 10), 10min, 0s, 1, std::nullopt};
    const SessionCheckpoint alreadyStored{local(6), local(6, 10), 10min, 0s, 2, std::nullopt};
    // Active and idle time add up to 11 min in a span of 10 min, well over the 10 s margin.
    const SessionCheckpoint moreThanItsSpan{local(10), local(10, 10), 10min, 1min, std::nullopt, std::nullopt};
    checkpoints.stored = crashed;
    for (const SessionCheckpoint& s : {trusted, alreadyStored, moreThanItsSpan}) waiting(s);
    sessions.sessions = {WorkSession{1, local(6), local(6, 10), 10min, 0s, 2, std::nullopt}};
    // Saves fail at first, which separates what recovery settles without saving from what has to
    // wait.
    sessions.failSaves = true;

    await(recovery.recover());
    EXPECT_FALSE(checkpoints.stored) << "the checkpoint joined the waiting sessions";
    std::vector<SessionCheckpoint> left;
    for (const auto& [start, session] : checkpoints.unsavedSessions) left.push_back(session);
    // Two sessions remain, in order of start. The stored one was dropped without a save, and the
    // implausible one was set aside although the database was failing.
    EXPECT_EQ(left, (std::vector<SessionCheckpoint>{trusted, crashed}));
    EXPECT_EQ(checkpoints.setAside, QStringList{QStringLiteral("unsaved")});
    EXPECT_EQ(recovery.problem(), QStringLiteral("memory"));
    EXPECT_EQ(sessions.sessions.size(), 1u);

    sessions.failSaves = false;
    await(recovery.retry());
    EXPECT_TRUE(checkpoints.unsavedSessions.empty());
    ASSERT_EQ(sessions.sessions.size(), 3u);
    EXPECT_EQ(sessions.sessions[1].startedAt, trusted.startedAt);
    EXPECT_EQ(sessions.sessions[2].startedAt, crashed.startedAt);
    // The session ends when the checkpoint was last updated, as nothing is known of the time after
    // it.
    EXPECT_EQ(sessions.sessions[2].endedAt, crashed.updatedAt);
    EXPECT_EQ(sessions.sessions[2].activeDuration, 25min);
    EXPECT_EQ(sessions.sessions[2].idleDuration, 5min);
    EXPECT_EQ(sessions.sessions[2].taskId, 4);

    // A further try with nothing waiting must neither store again nor set anything aside again.
    await(recovery.retry());
    EXPECT_EQ(sessions.sessions.size(), 3u);
    EXPECT_EQ(checkpoints.setAside.size(), 1);
    EXPECT_EQ(problemChanges, 1) << "the screen hears of the problem once";
}

// A start and a stop each try the waiting sessions while the database is idle: two tries at once
// must not both find a session not stored yet and store it twice.
TEST_F(SessionRecoveryTest, TwoTriesAtOnceStoreAWaitingSessionOnce) {
    waiting(SessionCheckpoint{local(8), local(8, 30), 30min, 0s, std::nullopt, std::nullopt});
    // Holds the first save midway, so the second try begins while the session is still waiting and
    // not yet stored.
    sessions.saveLatch.closed = true;
    auto first = recovery.retry();
    auto second = recovery.retry();
    // Opened once both tries have been started; opened earlier, the first could finish before the
    // second and they would not overlap.
    sessions.saveLatch.open();
    await(std::move(first));
    await(std::move(second));
    EXPECT_EQ(sessions.sessions.size(), 1u);
    EXPECT_TRUE(checkpoints.unsavedSessions.empty());
}

}  // namespace
}  // namespace zorbel
