#pragma once

#include <cstdint>
#include <functional>

namespace zorbel {

// Stamps for changes that several computers make to the same data: a stamp packs the wall clock
// (milliseconds since the epoch) in its high 48 bits and a 16-bit counter below, so stamps compare
// as plain integers. Each stamp this clock gives is above every stamp it gave or observed before,
// even when the wall clock is set back; equal stamps of two computers are told apart by the
// computers' ids, not here. Not thread-safe: one thread owns it.
class HybridClock {
public:
    using WallMs = std::function<std::int64_t()>;

    static constexpr int kCounterBits = 16;
    static constexpr std::int64_t kCounterMask = (std::int64_t{1} << kCounterBits) - 1;

    // `wallMs` reads the wall clock in milliseconds since the epoch.
    explicit HybridClock(WallMs wallMs);

    static std::int64_t pack(std::int64_t wallMs, std::int64_t counter) { return (wallMs << kCounterBits) | counter; }
    static std::int64_t wallMsOf(std::int64_t stamp) { return stamp >> kCounterBits; }
    static std::int64_t counterOf(std::int64_t stamp) { return stamp & kCounterMask; }

    // A stamp for a change made here, now.
    std::int64_t next();
    // Takes in a stamp made elsewhere (or stored by an earlier run), so every later stamp is above
    // it. A stamp from a clock far ahead is taken as it is: refusing it would leave this
    // computer's changes losing to it for good.
    void observe(std::int64_t stamp);
    // The last stamp given or observed; -1 before the first.
    std::int64_t last() const { return _last; }

private:
    WallMs _wallMs;
    std::int64_t _last = -1;
};

}  // namespace zorbel
