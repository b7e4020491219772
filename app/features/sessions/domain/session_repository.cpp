#include "features/sessions/domain/session_repository.h"
#include "core/utils/duration_sum.h"

namespace zorbel {

QCoro::Task<SessionsRead> SessionRepository::readSessionsBetween(DateTime from, DateTime to) {
    auto job = sessionsBetween(from, to);
    co_return SessionsRead{co_await job, 0};
}

QCoro::Task<void> SessionRepository::visitSessionsBetween(DateTime from, DateTime to, SessionVisitor& visitor) {
    auto job = readSessionsBetween(from, to);
    const SessionsRead read = co_await job;
    visitor.begin(static_cast<std::int64_t>(read.sessions.size()) + read.unreadable);
    for (const WorkSession& session : read.sessions) {
        if (!visitor.visit(session)) break;
    }
    visitor.end();
}

std::pair<DateTime, DateTime> SessionRepository::dayOf(DateTime day) {
    const LocalDate date = day.localDate();
    // The next calendar day's midnight, so a daylight-saving day spans 23 or 25 hours.
    return {DateTime::startOfLocalDay(date), DateTime::startOfLocalDay(date.addDays(1))};
}

Duration SessionRepository::totalActive(const std::vector<WorkSession>& sessions) {
    Duration total{0};
    for (const WorkSession& session : sessions) total = addSaturating(total, session.activeDuration);
    return total;
}

}  // namespace zorbel
