#include "features/time_tracking/application/goal_notice.h"

namespace zorbel {

void GoalNotice::judge(DateTime now, Duration total, Duration goal) {
    if (goal <= Duration::zero()) return;
    // The day of the announcement against the day of now, not of the running segment: a clock
    // set back across midnight puts now on the day before the segment's, and an announcement
    // made then would never lie on the segment's day.
    if (_notifiedDay && _notifiedDay->contains(now)) return;
    if (total < goal) return;
    _notifiedDay = LocalDayBounds::of(now);
    Q_EMIT goalReached(goal);
}

}  // namespace zorbel
