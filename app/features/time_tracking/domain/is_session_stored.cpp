/*
 * Looks up the sessions in the one-millisecond span that holds the given start, then compares
 * project and task.
 */
#include "features/time_tracking/domain/is_session_stored.h"

#include <algorithm>
#include <chrono>

namespace zorbel {

QCoro::Task<bool> IsSessionStored::call(DateTime startedAt, std::optional<std::int64_t> projectId,
                                        std::optional<std::int64_t> taskId) {
    // Flooring matches the stored precision: a start at 5000.7 ms is searched as [5000, 5001).
    const DateTime from = DateTime::fromMillisSinceEpoch(startedAt.millisSinceEpochFloor());
    auto job = _repository.sessionsBetween(from, from + std::chrono::milliseconds(1));
    const std::vector<WorkSession> sessions = co_await job;
    // Two empty optionals compare equal, so a session without a project matches only a call
    // without one.
    co_return std::any_of(sessions.begin(), sessions.end(),
                          [&](const WorkSession& s) { return s.projectId == projectId && s.taskId == taskId; });
}

}  // namespace zorbel
