#pragma once

#include "core/utils/date_time.h"

namespace zorbel {

// Splits the wall-clock time between observations of one session segment into active and idle
// time. Idleness from missing input is only noticed once the threshold has passed, so at that
// moment the time without input that was counted as active (at most the threshold's worth) is
// moved to idle. That holds whether or not a sleep or a lock came in between: time without input
// is idle by the same rule either way. Sleep and lock themselves are known at once and make the
// time from then on idle without moving anything.
class SessionTimeline {
public:
    SessionTimeline(DateTime startedAt, Duration idleThreshold)
        : _startedAt(startedAt), _idleThreshold(idleThreshold), _lastObservedAt(startedAt) {}

    // A poll: `suspended` is asleep or locked as last reported, `inputIdleFor` the time since the
    // last keyboard or mouse input. The gap since the previous observation is classified by the
    // state decided at that previous observation.
    void observe(DateTime now, bool suspended, Duration inputIdleFor);
    // A sleep, wake, lock or unlock at `now`: the gap up to it is classified by the state before
    // it, the time after it by the new one. Nothing is known about input here, so the input side
    // of the state stays as the last poll left it.
    void setSuspended(DateTime now, bool suspended);

    DateTime startedAt() const { return _startedAt; }
    Duration active() const { return _active; }
    Duration idle() const { return _idle; }
    DateTime lastObservedAt() const { return _lastObservedAt; }
    bool isIdle() const { return _isIdle; }

private:
    // Adds the positive gap up to `now`; `inputInGap` tells whether input came during it.
    void _account(DateTime now, bool inputInGap, Duration inputIdleFor);

    DateTime _startedAt;
    Duration _idleThreshold;
    Duration _active{0};
    Duration _idle{0};
    DateTime _lastObservedAt;
    bool _isIdle = false;
    bool _suspended = false;
    bool _inputIdle = false;
    // Active time counted since the last input: what a missing-input detection moves.
    Duration _activeSinceInput{0};
    Duration _lastInputIdleFor{0};
    // The current stretch without input has already been moved, so it is not moved twice.
    bool _inputIdleMoved = false;
};

}  // namespace zorbel
