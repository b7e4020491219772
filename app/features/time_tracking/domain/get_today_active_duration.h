#pragma once

#include <QCoro/QCoroTask>

#include "core/utils/clock.h"
#include "core/utils/date_time.h"
#include "features/time_tracking/domain/session_repository.h"

namespace zorbel {

// Stored active time of the sessions started on the current local day.
class GetTodayActiveDuration {
public:
    GetTodayActiveDuration(SessionRepository& repository, const Clock& clock)
        : _repository(repository), _clock(clock) {}
    QCoro::Task<Duration> call();

private:
    SessionRepository& _repository;
    const Clock& _clock;
};

}  // namespace zorbel
