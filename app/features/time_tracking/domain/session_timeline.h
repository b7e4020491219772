#pragma once

#include "core/utils/date_time.h"

namespace zorbel {

// Splits the wall-clock time between observations of one session segment into active and idle
// time. Idleness from missing input is only noticed once the threshold has passed, so at that
// moment the threshold's worth of time already counted as active is moved to idle; idleness
// from sleep or lock is known at once and moves nothing.
class SessionTimeline {
public:
    SessionTimeline(DateTime startedAt, Duration idleThreshold)
        : _startedAt(startedAt), _idleThreshold(idleThreshold), _lastObservedAt(startedAt) {}

    // `suspended`: asleep or locked as last reported; `inputIdle`: at least the threshold
    // without keyboard or mouse input. The gap since the previous observation is classified by
    // the state decided at that previous observation.
    void observe(DateTime now, bool suspended, bool inputIdle);

    DateTime startedAt() const { return _startedAt; }
    Duration active() const { return _active; }
    Duration idle() const { return _idle; }
    DateTime lastObservedAt() const { return _lastObservedAt; }
    bool isIdle() const { return _isIdle; }

private:
    DateTime _startedAt;
    Duration _idleThreshold;
    Duration _active{0};
    Duration _idle{0};
    DateTime _lastObservedAt;
    bool _isIdle = false;
};

}  // namespace zorbel
