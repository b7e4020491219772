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

    // `total` is the time tracked on `day` up to `now`; no goal (zero) is never reached.
    void judge(DateTime now, const LocalDayBounds& day, Duration total, Duration goal);
    // The running session went on into a new day: an announcement made while the old day's
    // segment was still being stored belongs to the old day.
    void dayRolledOver() { _notifiedAt.reset(); }

Q_SIGNALS:
    void goalReached(zorbel::Duration goal);

private:
    // Kept in memory only: a restart announces a goal already reached again.
    std::optional<DateTime> _notifiedAt;
};

}  // namespace zorbel
