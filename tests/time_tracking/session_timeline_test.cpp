#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "features/time_tracking/domain/session_timeline.h"

namespace zorbel {
namespace {

using std::chrono::seconds;

const DateTime kStart = DateTime::fromMillisSinceEpoch(1'780'000'000'000);

// One thing the timeline is told, `at` seconds of running time after the start: a poll with the
// suspension flag and the seconds since the last input, or a sleep/lock (true) or wake/unlock
// (false) event. By then the machine has been suspended for `slept` seconds in all (the boot-time
// clock runs that far ahead of the monotonic one), and the wall clock has been set `wallSetBy`
// seconds forward (or back).
struct Step {
    enum Kind { poll, event } kind;
    double at;
    bool suspended;
    double inputIdleFor = 0;
    double slept = 0;
    double wallSetBy = 0;
};

Step pollAt(double at, double inputIdleFor, bool suspended = false) {
    return {Step::poll, at, suspended, inputIdleFor};
}
Step eventAt(double at, bool suspended) { return {Step::event, at, suspended}; }
Step afterSleep(Step step, double slept) { return step.slept = slept, step; }
Step afterWallSet(Step step, double by) { return step.wallSetBy = by, step; }

struct TimelineCase {
    const char* name;
    std::vector<Step> steps;
    Duration active;
    Duration idle;
    bool isIdle;
};

Duration secondsOf(double s) { return Duration(std::llround(s * 1e6)); }

// The clocks' readings at a step; both durations count from the segment's start.
ClockReading readingOf(const Step& step) {
    return {kStart + secondsOf(step.at + step.slept + step.wallSetBy), secondsOf(step.at),
            secondsOf(step.at + step.slept)};
}

// Polls once a second from `from` to `to` (inclusive); the last input was at `lastInput`
// (input at every poll while the user works, so pass the poll's own instant then).
void everySecond(std::vector<Step>& steps, int from, int to, double lastInput, bool suspended = false) {
    for (int t = from; t <= to; ++t) steps.push_back(pollAt(t, t - std::min<double>(lastInput, t), suspended));
}
void working(std::vector<Step>& steps, int from, int to) {
    for (int t = from; t <= to; ++t) steps.push_back(pollAt(t, 0));
}

std::vector<TimelineCase> cases() {
    std::vector<TimelineCase> result;
    {
        // Works 10 minutes, leaves; the threshold passes at 900 s, returns at 1800 s.
        TimelineCase c{"walk away and come back", {}, seconds(600), seconds(1200), false};
        working(c.steps, 1, 600);
        everySecond(c.steps, 601, 1799, 600);
        c.steps.push_back(pollAt(1800, 0));
        result.push_back(c);
    }
    {
        TimelineCase c{"detection moves the threshold's worth", {}, seconds(600), seconds(300), true};
        working(c.steps, 1, 600);
        everySecond(c.steps, 601, 900, 600);
        result.push_back(c);
    }
    {
        // Already away for 200 s at the start: input idle is reported after 100 s.
        TimelineCase c{"shift bounded by the segment's active time", {}, seconds(0), seconds(100), true};
        everySecond(c.steps, 1, 100, -200);
        result.push_back(c);
    }
    {
        // No input from the start, the screen locks at 299 s, 600 s more: all of it is time away.
        TimelineCase c{"lock just before the threshold", {}, seconds(0), seconds(900), true};
        everySecond(c.steps, 1, 299, 0);
        c.steps.push_back(eventAt(299, true));
        everySecond(c.steps, 300, 900, 0, true);
        result.push_back(c);
    }
    {
        // The lock comes right after typing: the lock screen's time is idle, the work before
        // it stays active, also once the idle counter passes the threshold behind the lock.
        TimelineCase c{"lock right after input", {}, seconds(100), seconds(600), false};
        working(c.steps, 1, 100);
        c.steps.push_back(eventAt(100, true));
        everySecond(c.steps, 101, 699, 100, true);
        c.steps.push_back(eventAt(700, false));
        c.steps.push_back(pollAt(700, 0));
        result.push_back(c);
    }
    {
        // Input stopped at 100 s, sleep at 200 s for an hour; the idle counter does not run in
        // sleep, so it passes the threshold 200 s after waking. Same result as without the sleep:
        // everything after the last input is idle.
        TimelineCase c{"sleep while already without input", {}, seconds(100), seconds(3900), true};
        working(c.steps, 1, 100);
        everySecond(c.steps, 101, 199, 100);
        c.steps.push_back(eventAt(200, true));
        c.steps.push_back(eventAt(3800, false));
        for (int t = 3801; t <= 4000; ++t) c.steps.push_back(pollAt(t, 100 + (t - 3800)));
        result.push_back(c);
    }
    {
        // The event splits the accounting at its instant, however late the next poll comes.
        TimelineCase c{"sleep right after the sleep notice", {}, secondsOf(11.1), secondsOf(29.9), false};
        working(c.steps, 1, 10);
        c.steps.push_back(eventAt(10.1, true));
        c.steps.push_back(eventAt(40, false));
        c.steps.push_back(pollAt(41, 0));
        result.push_back(c);
    }
    {
        TimelineCase c{"input idle and suspension together", {}, seconds(100), seconds(300), true};
        working(c.steps, 1, 100);
        everySecond(c.steps, 101, 399, 100);
        c.steps.push_back(pollAt(400, 300, true));
        result.push_back(c);
    }
    {
        // The wall clock set an hour back, then forward, while the user works: only the time
        // that ran is counted.
        TimelineCase c{"wall clock set back and forward", {}, seconds(102), seconds(0), false};
        working(c.steps, 1, 100);
        c.steps.push_back(afterWallSet(pollAt(101, 0), -3600));
        c.steps.push_back(afterWallSet(pollAt(102, 0), 3600));
        result.push_back(c);
    }
    {
        // Suspended for two hours without a notice: the monotonic clock stood still, the
        // boot-time clock did not, and the idle counter shows only the seconds since waking.
        TimelineCase c{"unannounced suspend", {}, seconds(62), seconds(7200), false};
        working(c.steps, 1, 60);
        c.steps.push_back(afterSleep(pollAt(61, 0.5), 7200));
        c.steps.push_back(afterSleep(pollAt(62, 0), 7200));
        result.push_back(c);
    }
    {
        // Announced, and then really suspended: the notice makes the rest of the gap idle, the
        // suspension itself is idle once, not twice.
        TimelineCase c{"announced sleep counted once", {}, secondsOf(11.1), secondsOf(7200.9), false};
        working(c.steps, 1, 10);
        c.steps.push_back(eventAt(10.1, true));
        c.steps.push_back(afterSleep(eventAt(11, false), 7200));
        c.steps.push_back(afterSleep(pollAt(12, 0), 7200));
        result.push_back(c);
    }
    {
        // Input stopped at 100 s; the idle counter passes the threshold at 400 s of running
        // time, an unannounced sleep of an hour lying in between: no second move.
        TimelineCase c{"unannounced suspend while without input", {}, seconds(100), seconds(3600 + 300), true};
        working(c.steps, 1, 100);
        everySecond(c.steps, 101, 200, 100);
        for (int t = 201; t <= 400; ++t) c.steps.push_back(afterSleep(pollAt(t, t - 100), 3600));
        result.push_back(c);
    }
    {
        // The boot-time clock is read after the monotonic one: it runs ahead by a few
        // microseconds at one tick and not at the next. A user at work stays without idle time.
        TimelineCase c{"clock reads microseconds apart", {}, seconds(600), seconds(0), false};
        for (int t = 1; t <= 600; ++t) c.steps.push_back(afterSleep(pollAt(t, 0), t % 2 == 1 ? 7e-6 : 0));
        result.push_back(c);
    }
    {
        TimelineCase c{"same instant adds nothing, state still changes", {}, seconds(0), seconds(0), true};
        c.steps.push_back(pollAt(0, 0, true));
        c.steps.push_back(pollAt(0, 0, true));
        result.push_back(c);
    }
    {
        TimelineCase c{"user back switches to active without a move", {}, seconds(5), seconds(3), false};
        c.steps.push_back(pollAt(2, 0, true));  // 2 s active, now suspended
        c.steps.push_back(pollAt(5, 0));  // 3 s idle, back
        c.steps.push_back(pollAt(8, 0));  // 3 s active
        result.push_back(c);
    }
    return result;
}

TEST(SessionTimeline, EdgeCases) {
    for (const TimelineCase& c : cases()) {
        SCOPED_TRACE(c.name);
        SessionTimeline timeline(ClockReading{kStart, Duration::zero(), Duration::zero()}, seconds(300));
        for (const Step& step : c.steps) {
            if (step.kind == Step::poll)
                timeline.observe(readingOf(step), step.suspended, secondsOf(step.inputIdleFor));
            else
                timeline.setSuspended(readingOf(step), step.suspended);
            ASSERT_GE(timeline.active().count(), 0);
            ASSERT_GE(timeline.idle().count(), 0);
        }
        EXPECT_EQ(timeline.active(), c.active);
        EXPECT_EQ(timeline.idle(), c.idle);
        EXPECT_EQ(timeline.isIdle(), c.isIdle);
        // Everything since the start is counted once, suspensions included, and nothing else.
        EXPECT_EQ(timeline.active() + timeline.idle(), readingOf(c.steps.back()).boottime);
        EXPECT_EQ(timeline.lastObservedAt().wall, readingOf(c.steps.back()).wall);
        EXPECT_EQ(timeline.startedAt(), kStart);
    }
}

// What each idle source of the host answers at a poll, given the real time since the last input.
// While input keeps coming (the mouse moves every fifth of a second) the real time is under
// 0.2 s at any poll.
using SourceAnswer = double (*)(double sinceInput);

// Asked at every poll, millisecond resolution: the screen-saver extension's ms_since_user_input,
// Mutter's GetIdletime and the freedesktop screen saver's GetSessionIdleTime.
double exactToTheMillisecond(double sinceInput) { return std::floor(sinceInput * 1000) / 1000; }
// The IDLETIME alarm: while input keeps coming the server is not asked and the answer is the
// input window, 1.2 s; once input has stopped for that long the alarm has fired and the server
// gives the exact time.
double x11IdleAlarm(double sinceInput) { return sinceInput < 1.2 ? 1.2 : exactToTheMillisecond(sinceInput); }

struct SourceCase {
    const char* source;
    SourceAnswer answer;
    // The Wayland protocols only say "idle" after a second without input and "resumed" at the
    // next input; the host reads them at the next poll. Their answer is then 0 while input comes,
    // and from the poll that saw "idle" on, one second plus the time since that poll.
    bool idleProtocol = false;
};

const SourceCase kSources[] = {
    {"MIT-SCREEN-SAVER extension", exactToTheMillisecond},
    {"X11 IDLETIME alarm", x11IdleAlarm},
    {"org.gnome.Mutter.IdleMonitor", exactToTheMillisecond},
    {"org.freedesktop.ScreenSaver", exactToTheMillisecond},
    {"ext-idle-notify-v1", nullptr, true},
    {"org_kde_kwin_idle", nullptr, true},
};

// Steady input for 24 s and none for the next 25 s, locked (or not) right after the last input;
// then unlocked, steady input again for 5 s. Polls every second, threshold 10 s (the real
// program's reproduction). The work on both sides is active; the 25 s between are idle.
TEST(SessionTimeline, WorkBeforeALockOrAPauseStaysActiveWhateverTheSource) {
    constexpr double kLastInput = 23.9, kAwayFrom = 24.0, kBack = 49.0, kEnd = 54.0;
    for (const bool locked : {true, false}) {
        for (const SourceCase& source : kSources) {
            SCOPED_TRACE(std::string(source.source) + (locked ? ", locked" : ", away without a lock"));
            SessionTimeline timeline(ClockReading{kStart, Duration::zero(), Duration::zero()}, seconds(10));
            std::optional<double> idleSeenAt;
            const auto poll = [&](double t, bool suspended) {
                const double sinceInput = t < kLastInput ? 0.1 : t < kBack ? t - kLastInput : 0.1;
                double answer = 0;
                if (!source.idleProtocol) {
                    answer = source.answer(sinceInput);
                } else if (sinceInput >= 1.0) {
                    if (!idleSeenAt) idleSeenAt = t;
                    answer = 1.0 + (t - *idleSeenAt);
                } else {
                    idleSeenAt.reset();
                }
                timeline.observe(readingOf(pollAt(t, 0)), suspended, secondsOf(answer));
            };
            for (int t = 1; t < kAwayFrom; ++t) poll(t, false);
            if (locked) timeline.setSuspended(readingOf(eventAt(kAwayFrom, true)), true);
            for (int t = 25; t < kBack; ++t) poll(t, locked);
            if (locked) timeline.setSuspended(readingOf(eventAt(kBack, false)), false);
            for (int t = 49; t <= kEnd; ++t) poll(t, false);

            EXPECT_FALSE(timeline.isIdle());
            EXPECT_NEAR(std::chrono::duration<double>(timeline.active()).count(), 29.0, 0.5);
            EXPECT_NEAR(std::chrono::duration<double>(timeline.idle()).count(), 25.0, 0.5);
            EXPECT_EQ(timeline.active() + timeline.idle(), secondsOf(kEnd));
        }
    }
}

}  // namespace
}  // namespace zorbel
