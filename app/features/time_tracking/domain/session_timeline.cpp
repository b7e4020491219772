#include "features/time_tracking/domain/session_timeline.h"

#include <algorithm>

namespace zorbel {

void SessionTimeline::observe(DateTime now, bool suspended, bool inputIdle) {
    // A clock that stood still or was set back adds nothing; counting restarts from `now`.
    const Duration gap = now - _lastObservedAt;
    if (gap > Duration::zero()) (_isIdle ? _idle : _active) += gap;

    const bool idleNow = suspended || inputIdle;
    if (!_isIdle && idleNow) {
        if (inputIdle && !suspended) {
            // Bounded by `active`, so a segment started while the user was already away never
            // shows negative active time.
            const Duration shift = std::min(_idleThreshold, _active);
            _active -= shift;
            _idle += shift;
        }
        _isIdle = true;
    } else if (_isIdle && !idleNow) {
        _isIdle = false;
    }
    _lastObservedAt = now;
}

}  // namespace zorbel
