#include "features/time_tracking/domain/session_checkpoint.h"

namespace zorbel {

const char* implausibilityOf(const SessionCheckpoint& session, Duration lag) {
    if (session.activeDuration < Duration::zero() || session.idleDuration < Duration::zero())
        return "a negative duration";
    // A start later than now is no reason: the wall clock may have been set back since (a
    // clock that ran ahead corrected at boot), and the session's length is its own.
    if (session.activeDuration + session.idleDuration > session.updatedAt - session.startedAt + lag)
        return "more time counted than passed between its start and its last update";
    return nullptr;
}

}  // namespace zorbel
