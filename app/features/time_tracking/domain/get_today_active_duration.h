#pragma once

#include <QCoro/QCoroTask>

#include "core/utils/clock.h"
#include "core/utils/date_time.h"
#include "features/sessions/domain/session_repository.h"

namespace zorbel {

// Today's stored active time, and how many of today's stored rows could not be read (they are
// not in it).
struct DayActive {
    Duration active{0};
    int unreadable = 0;
    bool operator==(const DayActive&) const = default;
};

// Stored active time of the sessions started on the current local day.
class GetTodayActiveDuration {
public:
    GetTodayActiveDuration(SessionRepository& repository, const Clock& clock)
        : _repository(repository), _clock(clock) {}
    QCoro::Task<DayActive> call();

private:
    SessionRepository& _repository;
    const Clock& _clock;
};

}  // namespace zorbel
