#pragma once

#include <optional>

#include "core/utils/clock.h"
#include "core/utils/date_time.h"

namespace zorbel {

// Splits the time between observations of one session segment into active and idle time.
// Durations come from the monotonic and boot-time clocks, never from the wall clock: a clock set
// forward or back moves where the segment sits on the calendar, not how long it lasted. What
// the boot-time clock runs ahead of the monotonic one, the machine spent suspended: idle, whether
// or not a sleep was announced.
//
// Idleness from missing input is only noticed once the threshold has passed, so at that moment
// the time without input that was counted as active (at most the threshold's worth) is moved to
// idle. That holds whether or not a sleep or a lock came in between: time without input is idle
// by the same rule either way. Sleep and lock themselves are known at once and make the time from
// then on idle without moving anything.
class SessionTimeline {
public:
    SessionTimeline(ClockReading startedAt, Duration idleThreshold)
        : _startedAt(startedAt.wall), _idleThreshold(idleThreshold), _lastObservedAt(startedAt) {}

    // A poll: `suspended` is asleep or locked as last reported, `inputIdleFor` the time since the
    // last keyboard or mouse input as the system tells it: exact, or coarse while input keeps
    // coming (a second or so over, or nothing at all, depending on the source). The gap since the
    // previous observation is classified by the state decided at that previous observation.
    void observe(const ClockReading& now, bool suspended, Duration inputIdleFor);
    // A sleep, wake, lock or unlock at `now`: the gap up to it is classified by the state before
    // it, the time after it by the new one. Nothing is known about input here, so the input side
    // of the state stays as the last poll left it.
    void setSuspended(const ClockReading& now, bool suspended);

    DateTime startedAt() const { return _startedAt; }
    Duration active() const { return _active; }
    Duration idle() const { return _idle; }
    const ClockReading& lastObservedAt() const { return _lastObservedAt; }
    bool isIdle() const { return _isIdle; }

    // A stretch away from the machine: from the moment the segment turned idle (input missing
    // past the threshold, a lock, a sleep) to the moment it turned active again.
    struct AwayStretch {
        // The idle time counted for it, the threshold's worth moved back included.
        Duration idle{0};
        // How long it lasted on the boot-time clock, from its start to its end.
        Duration length{0};
        // Whether missing input made it idle at some point, rather than only a lock or sleep.
        bool inputMissing = false;
    };
    // The stretch whose end the last observation or event saw, or nothing when it did not end one.
    const std::optional<AwayStretch>& endedStretch() const { return _endedStretch; }

    // Moves up to `amount` of idle time to active, or back: the user says what a stretch away
    // was. Active plus idle stays the same, and neither goes below zero. Returns what moved.
    Duration moveIdleToActive(Duration amount);
    Duration moveActiveToIdle(Duration amount);

private:
    // Adds the gap up to `now`.
    void _account(const ClockReading& now);
    // Narrows the active time since the last input by what a poll says of that input.
    void _boundActiveSinceInput(Duration inputIdleFor);
    // Follows the away stretch across a change of `_isIdle`; `idleBefore` is the idle time from
    // before the observation or event that may have changed it.
    void _followStretch(bool wasIdle, Duration idleBefore);

    DateTime _startedAt;
    Duration _idleThreshold;
    Duration _active{0};
    Duration _idle{0};
    ClockReading _lastObservedAt;
    bool _isIdle = false;
    bool _suspended = false;
    bool _inputIdle = false;
    // Active time counted since the last input, at most: what a missing-input detection moves.
    Duration _activeSinceInput{0};
    // When the segment last turned idle.
    ClockReading _idleSince;
    // The current stretch without input has already been moved, so it is not moved twice.
    bool _inputIdleMoved = false;

    // The idle time and boot-time reading when the current stretch away began.
    Duration _stretchIdleStart{0};
    Duration _stretchStartedAt{0};
    bool _stretchInputMissing = false;
    std::optional<AwayStretch> _endedStretch;
};

}  // namespace zorbel
