#include "features/time_tracking/domain/get_today_active_duration.h"

namespace zorbel {

QCoro::Task<Duration> GetTodayActiveDuration::call() { return _repository.activeDurationForDay(_clock.now()); }

}  // namespace zorbel
