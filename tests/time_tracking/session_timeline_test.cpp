#include <gtest/gtest.h>

#include <vector>

#include "features/time_tracking/domain/session_timeline.h"

namespace zorbel {
namespace {

using std::chrono::seconds;

const DateTime kStart = DateTime::fromMillisSinceEpoch(1'780'000'000'000);

// One observation: seconds after the start, and what the caller reports.
struct Step {
    double at;
    bool suspended;
    bool inputIdle;
};

struct TimelineCase {
    const char* name;
    std::vector<Step> steps;
    Duration active;
    Duration idle;
    bool isIdle;
};

DateTime at(double secondsAfterStart) {
    return kStart + Duration(static_cast<std::int64_t>(secondsAfterStart * 1'000'000));
}

// Observations once a second from `from` to `to` (inclusive), all with the same report.
void everySecond(std::vector<Step>& steps, int from, int to, bool suspended, bool inputIdle) {
    for (int t = from; t <= to; ++t) steps.push_back({static_cast<double>(t), suspended, inputIdle});
}

std::vector<TimelineCase> cases() {
    std::vector<TimelineCase> result;
    {
        // Works 10 minutes, leaves; the threshold passes at 900 s, returns 20 minutes after the
        // last input (at 1800 s).
        TimelineCase c{"walk away and come back", {}, seconds(600), seconds(1200), false};
        everySecond(c.steps, 1, 899, false, false);
        everySecond(c.steps, 900, 1799, false, true);
        c.steps.push_back({1800, false, false});
        result.push_back(c);
    }
    {
        TimelineCase c{"detection moves the threshold's worth", {}, seconds(600), seconds(300), true};
        everySecond(c.steps, 1, 899, false, false);
        c.steps.push_back({900, false, true});
        result.push_back(c);
    }
    {
        // Already away for 200 s at the start: input idle is reported after 100 s.
        TimelineCase c{"shift bounded by active", {}, seconds(0), seconds(100), true};
        everySecond(c.steps, 1, 99, false, false);
        c.steps.push_back({100, false, true});
        result.push_back(c);
    }
    {
        // The gap before the observation that sees the suspension is still active; an hour of
        // sleep afterwards is idle and nothing already counted moves.
        TimelineCase c{"suspension moves nothing", {}, seconds(61), seconds(3600), true};
        everySecond(c.steps, 1, 60, false, false);
        c.steps.push_back({61, true, false});
        c.steps.push_back({3661, true, false});
        result.push_back(c);
    }
    {
        TimelineCase c{"suspension ends while input still idle", {}, seconds(11), seconds(19), true};
        everySecond(c.steps, 1, 10, false, false);
        c.steps.push_back({11, true, false});
        c.steps.push_back({20, false, true});  // woke up, still no input: no second shift
        c.steps.push_back({30, false, true});
        result.push_back(c);
    }
    {
        TimelineCase c{"input idle and suspension together", {}, seconds(400), seconds(0), true};
        c.steps.push_back({400, true, true});
        result.push_back(c);
    }
    {
        // Clock set back an hour at 100 s: nothing added there; counting resumes from the new
        // reference.
        TimelineCase c{"clock set back", {}, seconds(101), seconds(0), false};
        everySecond(c.steps, 1, 100, false, false);
        c.steps.push_back({100 - 3600, false, false});
        c.steps.push_back({101 - 3600, false, false});
        result.push_back(c);
    }
    {
        TimelineCase c{"same instant adds nothing, state still changes", {}, seconds(0), seconds(0), true};
        c.steps.push_back({0, true, false});
        c.steps.push_back({0, true, false});
        result.push_back(c);
    }
    {
        TimelineCase c{"user back switches to active without a move", {}, seconds(5), seconds(3), false};
        c.steps.push_back({2, true, false});  // 2 s active, now suspended
        c.steps.push_back({5, false, false}); // 3 s idle, back
        c.steps.push_back({8, false, false}); // 3 s active
        result.push_back(c);
    }
    return result;
}

TEST(SessionTimeline, EdgeCases) {
    for (const TimelineCase& c : cases()) {
        SCOPED_TRACE(c.name);
        SessionTimeline timeline(kStart, seconds(300));
        Duration positiveGaps{0};
        DateTime last = kStart;
        for (const Step& step : c.steps) {
            timeline.observe(at(step.at), step.suspended, step.inputIdle);
            if (at(step.at) > last) positiveGaps += at(step.at) - last;
            last = at(step.at);
            ASSERT_GE(timeline.active().count(), 0);
            ASSERT_GE(timeline.idle().count(), 0);
        }
        EXPECT_EQ(timeline.active(), c.active);
        EXPECT_EQ(timeline.idle(), c.idle);
        EXPECT_EQ(timeline.isIdle(), c.isIdle);
        EXPECT_EQ(timeline.active() + timeline.idle(), positiveGaps);
        EXPECT_EQ(timeline.lastObservedAt(), at(c.steps.back().at));
        EXPECT_EQ(timeline.startedAt(), kStart);
    }
}

}  // namespace
}  // namespace zorbel
