#include "features/time_tracking/domain/session_timeline.h"

#include <algorithm>

namespace zorbel {
namespace {

// Shorter than any suspension, longer than any wait between reading the two clocks.
constexpr Duration kShortestUnannouncedSuspension = std::chrono::seconds(1);

// The time the machine ran between two readings; the input-idle counter runs on the same time.
Duration runningBetween(const ClockReading& from, const ClockReading& to) {
    return std::max(to.monotonic - from.monotonic, Duration::zero());
}

}  // namespace

void SessionTimeline::_account(const ClockReading& now) {
    const Duration running = runningBetween(_lastObservedAt, now);
    // Asleep without notice (no sleep signal, a paused virtual machine): nobody worked then. The
    // boot-time clock is read just after the monotonic one, so it also runs ahead or behind by
    // the moments between the two reads; that much belongs to the gap, or a working user would
    // collect idle microseconds tick after tick.
    const Duration booted = now.boottime - _lastObservedAt.boottime;
    const Duration ahead = booted - running;
    const bool unannouncedSuspension = ahead >= kShortestUnannouncedSuspension;
    const bool readingSlack = !unannouncedSuspension && ahead > -kShortestUnannouncedSuspension;
    const Duration gap = readingSlack ? std::max(booted, Duration::zero()) : running;
    if (gap > Duration::zero()) {
        if (_isIdle) {
            _idle += gap;
        } else {
            _active += gap;
            _activeSinceInput += gap;
        }
    }
    if (unannouncedSuspension) _idle += ahead;
    _lastObservedAt = now;
}

void SessionTimeline::_boundActiveSinceInput(Duration inputIdleFor) {
    // The active time counted since the last input is never longer than the time since that
    // input, less what ran while the segment was idle (all of it when the input came later).
    // Only that much is read from an answer: a source that answers the same second while input
    // keeps coming still caps what a detection moves, and the exact answers it gives once input
    // has stopped (behind a lock as well) narrow it to the truth.
    Duration bound = inputIdleFor;
    if (_isIdle) bound -= runningBetween(_idleSince, _lastObservedAt);
    _activeSinceInput = std::clamp(_activeSinceInput, Duration::zero(), std::max(bound, Duration::zero()));
}

void SessionTimeline::observe(const ClockReading& now, bool suspended, Duration inputIdleFor) {
    const bool wasIdle = _isIdle;
    const Duration idleBefore = _idle;
    inputIdleFor = std::max(inputIdleFor, Duration::zero());
    _account(now);
    _boundActiveSinceInput(inputIdleFor);

    _inputIdle = inputIdleFor >= _idleThreshold;
    if (_inputIdle && !_inputIdleMoved) {
        // Bounded by what was counted active since the last input, so a segment started while
        // the user was already away, or time already idle through a lock, is never moved twice.
        const Duration shift = std::min({_idleThreshold, _activeSinceInput, _active});
        _active -= shift;
        _idle += shift;
        _activeSinceInput = Duration::zero();
        _inputIdleMoved = true;
    } else if (!_inputIdle) {
        _inputIdleMoved = false;
    }
    _suspended = suspended;
    _isIdle = _suspended || _inputIdle;
    _followStretch(wasIdle, idleBefore);
}

void SessionTimeline::setSuspended(const ClockReading& now, bool suspended) {
    const bool wasIdle = _isIdle;
    const Duration idleBefore = _idle;
    _account(now);
    _suspended = suspended;
    _isIdle = _suspended || _inputIdle;
    _followStretch(wasIdle, idleBefore);
}

void SessionTimeline::_followStretch(bool wasIdle, Duration idleBefore) {
    _endedStretch.reset();
    if (!wasIdle && _isIdle) {
        _idleSince = _lastObservedAt;
        _stretchIdleStart = idleBefore;
        _stretchStartedAt = _lastObservedAt.boottime;
        _stretchInputMissing = false;
    }
    if (_isIdle) _stretchInputMissing = _stretchInputMissing || _inputIdle;
    if (wasIdle && !_isIdle) {
        // What was counted active, or moved, meanwhile (a choice made during the stretch) only
        // ever lowers it: never more than its own idle time.
        _endedStretch = AwayStretch{std::max(_idle - _stretchIdleStart, Duration::zero()),
                                    std::max(_lastObservedAt.boottime - _stretchStartedAt, Duration::zero()),
                                    _stretchInputMissing};
    }
}

Duration SessionTimeline::moveIdleToActive(Duration amount) {
    const Duration moved = std::clamp(amount, Duration::zero(), _idle);
    _idle -= moved;
    _active += moved;
    return moved;
}

Duration SessionTimeline::moveActiveToIdle(Duration amount) {
    const Duration moved = std::clamp(amount, Duration::zero(), _active);
    _active -= moved;
    _idle += moved;
    return moved;
}

}  // namespace zorbel
