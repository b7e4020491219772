#pragma once

#include <optional>

#include <QObject>

#include "core/utils/date_time.h"
#include "features/time_tracking/application/day_watcher.h"

namespace zorbel {

// Judges the time tracked today against the daily goal and announces the goal reached once per
// local day. The announcement is an event: the presentation words it and tells the user.
class GoalNotice : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // `total` is the time tracked today up to `now`; no goal (zero) is never reached.
    void judge(DateTime now, Duration total, Duration goal);
    // The running session went on into a new day: an announcement made while the old day's
    // segment was still being stored belongs to the old day.
    void dayRolledOver() { _notifiedDay.reset(); }

Q_SIGNALS:
    void goalReached(zorbel::Duration goal);

private:
    // The local day on which the goal was last announced, looked up once then: every tick
    // compares against it. Kept in memory only: a restart announces a goal already reached again.
    std::optional<LocalDayBounds> _notifiedDay;
};

}  // namespace zorbel
