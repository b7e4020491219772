/*
 * Implements session storage over a plain vector, along with the delayed part of the idle query
 * and a listener count. Saving and the idle query first pass a latch, so a test can hold them
 * pending; the other session operations finish without waiting.
 */
#include "tracking_fakes.h"

namespace zorbel::testing {

QCoro::Task<void> MemorySessionRepository::saveSession(WorkSession session) {
    auto wait = saveLatch.pass();
    co_await wait;
    // The flag is read after the wait, so a test can still choose failure while the save is held.
    if (failSaves) throw std::runtime_error("disk full");
    sessions.push_back(session);
}

QCoro::Task<void> MemorySessionRepository::updateSession(WorkSession session) {
    for (WorkSession& s : sessions)
        if (s.id == session.id) {
            s = session;
            co_return;
        }
    throw std::runtime_error("no such session");
}

QCoro::Task<void> MemorySessionRepository::removeSession(std::int64_t id) {
    const auto before = sessions.size();
    std::erase_if(sessions, [id](const WorkSession& s) { return s.id == id; });
    if (sessions.size() == before) throw std::runtime_error("no such session");
    co_return;
}

QCoro::Task<void> MemorySessionRepository::restoreSession(WorkSession session) {
    sessions.push_back(session);
    co_return;
}

QCoro::Task<std::vector<WorkSession>> MemorySessionRepository::sessionsBetween(DateTime from, DateTime to) {
    std::vector<WorkSession> result;
    for (const WorkSession& s : sessions)
        if (s.startedAt >= from && s.startedAt < to) result.push_back(s);
    co_return result;
}

QCoro::Task<Duration> MemorySessionRepository::activeDurationForDay(DateTime day) {
    const DateTime from = day.localMidnight();
    // The end is the next local day's start, not 24 hours on, because a clock change makes a day
    // shorter or longer. A session begun at 23:50 counts in full for that day.
    const DateTime to = DateTime::startOfLocalDay(day.localDate().addDays(1));
    Duration total{0};
    for (const WorkSession& s : sessions)
        if (s.startedAt >= from && s.startedAt < to) total += s.activeDuration;
    co_return total;
}

// receivers() is protected in QObject, so the count has to come from a subclass.
int CountingPowerEventStream::listenerCount() const { return receivers(SIGNAL(powerEvent(zorbel::PowerEvent))); }

QCoro::Task<double> ScriptedIdleDetector::answer() {
    auto wait = queryLatch.pass();
    co_await wait;
    if (failAsynchronously) throw std::runtime_error("host did not answer");
    // Like the failure flag, idle() is consulted only once the latch lets the query through.
    co_return idle();
}

}  // namespace zorbel::testing
