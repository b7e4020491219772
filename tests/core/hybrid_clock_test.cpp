/*
 * Checks that HybridClock gives strictly rising stamps whatever the wall clock does. A stamp packs
 * wall milliseconds and a counter into one integer, and the counter tells apart stamps made within
 * the same millisecond. The tests move a fake wall clock forward, backward and below zero, fill
 * the counter, and feed in a stamp from a clock that runs ahead.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "core/utils/hybrid_clock.h"

namespace zorbel {
namespace {

// A wall clock moved by hand.
struct HandClock {
    std::int64_t ms = 1'700'000'000'000;
    // The callback captures this object, so a HandClock must stay where it was made for as long as
    // its clock is used.
    HybridClock clock{[this] { return ms; }};
};

TEST(HybridClockTest, AStampCarriesTheWallClockAndCountsChangesWithinOneMillisecond) {
    HandClock hand;
    const std::int64_t first = hand.clock.next();
    EXPECT_EQ(HybridClock::wallMsOf(first), hand.ms);
    EXPECT_EQ(HybridClock::counterOf(first), 0);
    const std::int64_t second = hand.clock.next();
    EXPECT_EQ(HybridClock::wallMsOf(second), hand.ms);
    EXPECT_EQ(HybridClock::counterOf(second), 1);

    hand.ms += 5;
    const std::int64_t later = hand.clock.next();
    EXPECT_EQ(later, HybridClock::pack(hand.ms, 0));
}

TEST(HybridClockTest, StampsKeepRisingWhenTheWallClockIsSetBack) {
    HandClock hand;
    const std::int64_t before = hand.clock.next();
    hand.ms -= 3'600'000;  // an hour back
    std::int64_t previous = before;
    for (int i = 0; i < 10; ++i) {
        const std::int64_t stamp = hand.clock.next();
        EXPECT_GT(stamp, previous);
        EXPECT_EQ(HybridClock::wallMsOf(stamp), HybridClock::wallMsOf(before)) << "held at the last time seen";
        previous = stamp;
    }
    // Once the wall clock passes the last stamp again, stamps follow it.
    hand.ms += 3'600'000 + 1;
    // The wall clock is now one millisecond past the held one, so the counter starts again at 0.
    EXPECT_EQ(hand.clock.next(), HybridClock::pack(hand.ms, 0));
}

TEST(HybridClockTest, AFullCounterCarriesIntoTheNextMillisecond) {
    HandClock hand;
    std::int64_t stamp = 0;
    // The loop takes kCounterMask + 1 stamps; the first has counter 0, so the last has counter
    // kCounterMask.
    for (std::int64_t i = 0; i <= HybridClock::kCounterMask; ++i) stamp = hand.clock.next();
    EXPECT_EQ(stamp, HybridClock::pack(hand.ms, HybridClock::kCounterMask));
    const std::int64_t carried = hand.clock.next();
    EXPECT_GT(carried, stamp);
    // The counter has no room left, so the stamp moves one millisecond ahead of a wall clock that
    // has not moved.
    EXPECT_EQ(carried, HybridClock::pack(hand.ms + 1, 0));
    // The wall clock reaching that millisecond does not give the same stamp twice.
    hand.ms += 1;
    EXPECT_EQ(hand.clock.next(), HybridClock::pack(hand.ms, 1));
}

TEST(HybridClockTest, StampsFollowAnObservedStampFromAClockAhead) {
    HandClock hand;
    const std::int64_t remote = HybridClock::pack(hand.ms + 60'000, 7);
    hand.clock.observe(remote);
    // The remote stamp is a minute ahead with counter 7, so the next stamps keep its millisecond
    // and count 8, then 9.
    EXPECT_EQ(hand.clock.next(), remote + 1);
    // An older stamp observed changes nothing.
    hand.clock.observe(HybridClock::pack(hand.ms - 1, 0));
    EXPECT_EQ(hand.clock.next(), remote + 2);
}

TEST(HybridClockTest, AWallClockBeforeTheEpochStampsAsTheEpoch) {
    HandClock hand;
    hand.ms = -5;
    // A negative time is raised to 0, and the counter still separates the two stamps.
    EXPECT_EQ(hand.clock.next(), HybridClock::pack(0, 0));
    EXPECT_EQ(hand.clock.next(), HybridClock::pack(0, 1));
}

}  // namespace
}  // namespace zorbel
