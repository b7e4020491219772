/*
 * Checks when the daily goal is announced and in which words. GoalNotice is given the time, the
 * day's total and the goal at each look, and emits goalReached; the tests collect those signals
 * and compare them with the looks expected to announce. GoalNotifier listens to the same signal
 * and turns it into a notification once it has been given a language. An announcement silences
 * later ones for the same local date, so tests that need several must change the day or call
 * dayRolledOver.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "await.h"
#include "core/l10n/app_localizations.h"
#include "features/goals/presentation/goal_notifier.h"
#include "features/time_tracking/application/goal_notice.h"
#include "tracking_fakes.h"

namespace zorbel {
namespace {

using namespace std::chrono_literals;

DateTime local(int day, int hour, int minute = 0, int second = 0) {
    return DateTime::fromLocal(LocalDate{2026, 3, day}, hour, minute, second);
}

class GoalNoticeTest : public ::testing::Test {
protected:
    GoalNotice notice;
    std::vector<Duration> reached;

    static void SetUpTestSuite() {
        // Which date an instant belongs to depends on the time zone, so it is fixed before any
        // test converts a local time. tzset makes the C library take up the new value.
        setenv("TZ", "Europe/Paris", 1);
        tzset();
    }

    void SetUp() override {
        QObject::connect(&notice, &GoalNotice::goalReached, [this](Duration goal) { reached.push_back(goal); });
    }
};

TEST_F(GoalNoticeTest, TheGoalIsAnnouncedWhenReachedAndOncePerDay) {
    // One look at the clock and the total, with whether that look must announce the goal.
    struct Judged {
        DateTime now;
        Duration total;
        Duration goal;
        bool announced;
    };
    struct Case {
        const char* name;
        std::vector<Judged> judged;
    };
    // A goal of 0 means none, so even 10 h stays silent. In the clock case the goal is announced
    // on the 11th, then on the 10th, then on the 11th again: what counts is the last date
    // announced, not every date so far. Raising the goal from 8 h to 9 h brings no second
    // announcement that day.
    const std::vector<Case> cases{
        {"no goal", {{local(10, 9), 10h, 0s, false}}},
        {"below, then at the goal", {{local(10, 9), 8h - 1s, 8h, false}, {local(10, 9, 1), 8h, 8h, true}}},
        {"beyond the goal at the first look", {{local(10, 9), 9h, 8h, true}}},
        {"again the same day, after a stop and a new start",
         {{local(10, 9), 8h, 8h, true}, {local(10, 9, 1), 8h + 1min, 8h, false}, {local(10, 23, 59), 10h, 8h, false}}},
        {"the next day from zero",
         {{local(10, 9), 8h, 8h, true}, {local(11, 0), 1s, 8h, false}, {local(11, 8), 8h, 8h, true}}},
        {"the clock set back across midnight: once on each date the clock shows, not at every look",
         {{local(11, 0, 5), 8h, 8h, true},
          {local(10, 23, 55), 8h, 8h, true},
          {local(10, 23, 56), 8h + 1s, 8h, false},
          {local(10, 23, 59), 8h + 4s, 8h, false},
          {local(11, 0, 1), 8h + 6s, 8h, true},
          {local(11, 0, 2), 8h + 7s, 8h, false}}},
        {"a goal raised after it was announced", {{local(10, 9), 8h, 8h, true}, {local(10, 10), 9h, 9h, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new notice for each case, as the date remembered from the previous one would silence
        // this one.
        GoalNotice fresh;
        std::vector<Duration> announced;
        QObject::connect(&fresh, &GoalNotice::goalReached, [&](Duration goal) { announced.push_back(goal); });
        std::vector<Duration> expected;
        for (const Judged& j : c.judged) {
            fresh.judge(j.now, j.total, j.goal);
            if (j.announced) expected.push_back(j.goal);
        }
        EXPECT_EQ(announced, expected);
    }
}

// The old day's segment was still being stored after midnight when the goal was reached: that
// announcement was for the old day, and the new day gets its own.
TEST_F(GoalNoticeTest, AnAnnouncementMadeAfterMidnightForTheOldDayDoesNotCountForTheNewOne) {
    // At 00:01 on the 11th the total still belongs to the 10th, but the notice can only go by the
    // clock and marks the 11th as announced.
    notice.judge(local(11, 0, 1), 8h, 8h);
    ASSERT_EQ(reached.size(), 1u);
    // Forgets that mark. Without this call the look at 09:00 on the same date would stay silent
    // and the count would remain 1.
    notice.dayRolledOver();
    notice.judge(local(11, 9), 8h, 8h);
    EXPECT_EQ(reached.size(), 2u);
}

TEST_F(GoalNoticeTest, TheNotifierWordsTheNoticeInTheLanguageInForce) {
    testing::RecordingNotification notifications;
    GoalNotifier notifier(notice, notifications);
    notice.judge(local(10, 9), 8h, 8h);
    // Events are drained before looking, so a notification that was merely queued would be caught
    // too.
    testing::drainEvents();
    EXPECT_TRUE(notifications.shown.empty()) << "no words before the home screen hands them over";

    struct Case {
        const char* language;
        const char* title;
        const char* text;
    };
    // The 10th was used up by the silent announcement above. Each language takes a day of its own,
    // because a second goal on the same date would not be announced.
    int day = 11;
    for (const Case& c :
         {Case{"en", "Daily goal reached 🎉", "You've hit your work-time goal for today."},
          Case{"fr", "Objectif atteint 🎉", "Vous avez atteint votre objectif de temps de travail du jour."}}) {
        SCOPED_TRACE(c.language);
        notifications.shown.clear();
        // The language is replaced on a living notifier, so the second round also shows that the
        // new words take over from the old.
        notifier.setLocalizations(lookupAppLocalizations(QString::fromLatin1(c.language)));
        notice.judge(local(day, 9), 8h, 8h);
        testing::drainEvents();
        ASSERT_EQ(notifications.shown.size(), 1u);
        EXPECT_EQ(notifications.shown[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(notifications.shown[0].text, QString::fromUtf8(c.text));
        ++day;
    }
}

}  // namespace
}  // namespace zorbel
