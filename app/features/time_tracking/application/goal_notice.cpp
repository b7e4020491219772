/*
 * Each call must pass three checks before its instant is recorded and the signal goes out.
 */
#include "features/time_tracking/application/goal_notice.h"

namespace zorbel {

void GoalNotice::judge(DateTime now, const LocalDayBounds& day, Duration total, Duration goal) {
    if (goal <= Duration::zero()) return;
    if (_notifiedAt && day.contains(*_notifiedAt)) return;
    if (total < goal) return;
    // Set before emitting, so a slot that calls judge again for this day returns early.
    _notifiedAt = now;
    Q_EMIT goalReached(goal);
}

}  // namespace zorbel
