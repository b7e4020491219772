#pragma once

#include <QtGlobal>

namespace zorbel {

// StartedAt for a running time: now minus the running time, pinned, so that it stays put while
// the running time keeps pace with the wall clock, and moves only when the two part (time
// counted as work, the split at midnight, a pause and its end, the wall clock stepped).
class StartedAtPin {
public:
    // Less than this is the moment between the tick's reading of the clocks and this one.
    static constexpr qint64 kSlackMs = 1000;

    // Follows a new reading of the running time; whether the pin moved. Zero when not tracking.
    bool follow(bool tracking, qint64 wallNowMs, qint64 elapsedMs);
    qint64 ms() const { return _ms; }

private:
    qint64 _ms = 0;
};

}  // namespace zorbel
