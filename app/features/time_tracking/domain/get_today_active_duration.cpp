/*
 * Reads the clock once, so both bounds belong to the same day even when midnight passes during the
 * call, then totals the sessions that could be read.
 */
#include "features/time_tracking/domain/get_today_active_duration.h"

namespace zorbel {

QCoro::Task<DayActive> GetTodayActiveDuration::call() {
    const auto [start, end] = SessionRepository::dayOf(_clock.now());
    auto job = _repository.readSessionsBetween(start, end);
    const SessionsRead read = co_await job;
    co_return DayActive{SessionRepository::totalActive(read.sessions), read.unreadable};
}

}  // namespace zorbel
