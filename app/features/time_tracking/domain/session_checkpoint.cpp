/*
 * Tests a checkpoint rule by rule and answers the first one it breaks.
 */
#include "features/time_tracking/domain/session_checkpoint.h"

namespace zorbel {

const char* implausibilityOf(const SessionCheckpoint& session, DateTime now, Duration lag) {
    if (session.activeDuration < Duration::zero() || session.idleDuration < Duration::zero())
        return "a negative duration";
    if (session.startedAt > now) return "a start in the future";
    // With a start at 10:00:00, an update at 10:10:00 and a lag of 5 s, 605 s counted still passes
    // and 606 s does not. Negative durations are ruled out first, as one could hide an excess in
    // the other.
    if (session.activeDuration + session.idleDuration > session.updatedAt - session.startedAt + lag)
        return "more time counted than passed between its start and its last update";
    return nullptr;
}

}  // namespace zorbel
