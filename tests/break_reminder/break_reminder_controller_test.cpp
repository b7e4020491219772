/*
 * Runs the reminder controller with a real tracking controller over fakes for storage, idle time,
 * settings, sound and notifications. Time is virtual: a test starts tracking, moves the clock with
 * runUntil() and compares the exact moments at which the sound played, the countdown changed or a
 * notification appeared. The fixture begins at 9:00 local time in eye-rest mode with tracking
 * stopped. Notifications appear only after giveTexts() has attached a notifier; without it a
 * reminder is just a sound.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "await.h"
#include "core/l10n/app_localizations.h"
#include "core/platform/reminder_sound.h"
#include "features/break_reminder/presentation/break_reminder_controller.h"
#include "features/break_reminder/presentation/reminder_notifier.h"
#include "features/time_tracking/application/tracking_controller.h"
#include "manual_time.h"
#include "tracking_fakes.h"

namespace zorbel {
namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::drainEvents;

// Records the virtual time of each reminder instead of playing anything, so a test can check both
// how many there were and when they came.
class CountingSound final : public ReminderSound {
public:
    std::vector<DateTime> played;
    // Must be set before the first reminder, since playReminder() reads it unchecked; SetUp() does
    // so before it builds the controllers.
    const Clock* clock = nullptr;
    bool disposed = false;
    QCoro::Task<void> playReminder() override {
        played.push_back(clock->now());
        co_return;
    }
    QCoro::Task<void> dispose() override {
        disposed = true;
        co_return;
    }
};

DateTime local(int hour, int minute, int second = 0) {
    return DateTime::fromLocal(LocalDate{2026, 3, 10}, hour, minute, second);
}

class BreakReminderTest : public ::testing::Test {
protected:
    testing::ManualClock clock{local(9, 0)};
    // Works on the clock above, so it is declared after it; advancing the scheduler is how the
    // tests move time.
    testing::ManualScheduler scheduler{clock};
    testing::MemorySessionRepository sessions;
    testing::MemoryCheckpointStore checkpoints;
    testing::ScriptedIdleDetector idle;
    testing::FakeSettings settings;
    testing::RecordingNotification notifications;
    CountingSound sound;
    std::unique_ptr<TrackingController> tracking;
    std::unique_ptr<BreakReminderController> reminders;
    std::unique_ptr<ReminderNotifier> notifier;
    std::vector<int> countdown;

    void SetUp() override {
        sound.clock = &clock;
        // Chosen before the controllers exist, so they start in this mode; a test that changes it
        // later has to call applySettingsChange().
        settings.mode = ReminderMode::eyeRest;
        tracking = std::make_unique<TrackingController>(SaveWorkSession(sessions),
                                                        GetTodayActiveDuration(sessions, clock), idle, settings,
                                                        checkpoints, IsSessionStored(sessions), clock, scheduler);
        tracking->onInit();
        reminders = std::make_unique<BreakReminderController>(settings, sound, *tracking, scheduler);
        reminders->onInit();
        // Connected after onInit(), so the list holds only the changes signalled from here on.
        QObject::connect(reminders.get(), &BreakReminderController::eyeRestCountdownChanged,
                         [this](int s) { countdown.push_back(s); });
        drainEvents();
    }

    void TearDown() override {
        // The reminders were built on a reference to the tracking controller, so they go first.
        reminders.reset();
        tracking.reset();
    }

    // The reminders worded and shown as the home screen has them.
    void giveTexts(const char* language = "en") {
        // Wired to the controller that SetUp() built; reminders due before this call leave no
        // notification behind.
        notifier = std::make_unique<ReminderNotifier>(*reminders, notifications);
        notifier->setLocalizations(lookupAppLocalizations(QString::fromLatin1(language)));
    }

    // Virtual time, a second at a time, with the event loop drained so ticks complete.
    void runUntil(DateTime t) {
        while (clock.now() < t) {
            // The last step is cut short to land exactly on `t`. Single seconds matter: one large
            // jump would not let the work started by each tick finish before the next. A time
            // already reached returns at once.
            scheduler.advance(std::min<Duration>(1s, t - clock.now()));
            drainEvents();
        }
    }

    std::vector<QString> titles() const {
        std::vector<QString> result;
        for (const auto& shown : notifications.shown) result.push_back(shown.title);
        return result;
    }
};

TEST_F(BreakReminderTest, EyeRestEveryIntervalWithATwentySecondCountdown) {
    giveTexts();
    await(tracking->toggle());
    // One second short of the 20-minute interval, to show that the reminder does not come early.
    runUntil(local(9, 19, 59));
    EXPECT_TRUE(notifications.shown.empty());
    runUntil(local(9, 20));
    ASSERT_EQ(notifications.shown.size(), 1u);
    EXPECT_EQ(notifications.shown[0].title, "Rest your eyes");
    EXPECT_EQ(notifications.shown[0].text, "Look ~6 m (20 ft) away for 20 seconds.");
    EXPECT_EQ(sound.played, std::vector<DateTime>{local(9, 20)});
    EXPECT_EQ(reminders->eyeRestCountdown(), 20);
    runUntil(local(9, 20, 20));
    // The whole list is compared, 20 down to 0, so a skipped or repeated second fails, and so does
    // a change signalled before 9:20.
    std::vector<int> expected;
    for (int s = 20; s >= 1; --s) expected.push_back(s);
    expected.push_back(0);
    EXPECT_EQ(countdown, expected);
    // The second interval runs from the reminder at 9:20, not from the end of its countdown at
    // 9:20:20.
    runUntil(local(9, 40));
    EXPECT_EQ(sound.played, (std::vector<DateTime>{local(9, 20), local(9, 40)}));
}

TEST_F(BreakReminderTest, APauseRestartsTheIntervalInFull) {
    await(tracking->toggle());
    runUntil(local(9, 10));
    // Away from 9:10: the automatic pause comes at 9:15 (threshold 300 s)...
    idle.idle = [this] { return std::chrono::duration<double>(clock.now() - local(9, 10)).count(); };
    // Idle time reaches 300 s at 9:15:00; the extra second leaves room for the check that notices
    // it.
    runUntil(local(9, 15, 1));
    EXPECT_EQ(tracking->status(), TrackingStatus::paused);
    runUntil(local(9, 18));
    // ...and input is back at 9:18.
    idle.idle = [] { return 0.0; };
    runUntil(local(9, 18, 1));
    EXPECT_EQ(tracking->status(), TrackingStatus::running);
    // A full 20 minutes from the return at 9:18 ends at 9:38. Had the ten minutes before the pause
    // counted, the sound would have come earlier.
    runUntil(local(9, 38, 5));
    ASSERT_EQ(sound.played.size(), 1u) << "nothing at 9:20";
    // A range rather than one moment, because the return may be noticed up to a second after 9:18.
    EXPECT_GE(sound.played[0], local(9, 38));
    EXPECT_LE(sound.played[0], local(9, 38, 1));
    EXPECT_TRUE(notifications.shown.empty()) << "no texts yet: the sound only";
}

TEST_F(BreakReminderTest, PomodoroAlternatesFocusAndBreak) {
    settings.mode = ReminderMode::pomodoro;
    // The controller was initialised in eye-rest mode and has to be told of the change.
    reminders->applySettingsChange();
    giveTexts();
    await(tracking->toggle());
    EXPECT_EQ(reminders->phase(), PomodoroPhase::work);
    EXPECT_TRUE(notifications.shown.empty()) << "no notification at the first focus phase";
    runUntil(local(9, 25));
    EXPECT_EQ(reminders->phase(), PomodoroPhase::breakTime);
    runUntil(local(9, 30));
    EXPECT_EQ(reminders->phase(), PomodoroPhase::work);
    // Focus lasts 25 minutes and the break 5, so the changes fall at 9:25, 9:30 and 9:55.
    runUntil(local(9, 55));
    EXPECT_EQ(titles(), (std::vector<QString>{"Break time", "Back to work", "Break time"}));
    EXPECT_EQ(sound.played, (std::vector<DateTime>{local(9, 25), local(9, 30), local(9, 55)}));

    // Stopping during the break clears the phase; starting again begins a full focus phase.
    await(tracking->stop());
    EXPECT_EQ(reminders->phase(), PomodoroPhase::none);
    runUntil(local(10, 0));
    await(tracking->toggle());
    EXPECT_EQ(reminders->phase(), PomodoroPhase::work);
    // Counted from the restart at 10:00, the new focus phase is still running one second before
    // its 25 minutes are up.
    runUntil(local(10, 24, 59));
    EXPECT_EQ(reminders->phase(), PomodoroPhase::work);
    runUntil(local(10, 25));
    EXPECT_EQ(reminders->phase(), PomodoroPhase::breakTime);
}

TEST_F(BreakReminderTest, TheNotifierWordsEachReminderInTheLanguageInForce) {
    struct Case {
        ReminderKind kind;
        const char* title;
        const char* text;
    };
    giveTexts("fr");
    for (const Case& c : {Case{ReminderKind::eyeRest, "Reposez vos yeux", "Regardez à ~6 m pendant 20 secondes."},
                          Case{ReminderKind::breakStart, "C'est la pause", "Éloignez-vous et récupérez."},
                          Case{ReminderKind::focusStart, "Reprise du travail", "Nouvelle session de concentration."}}) {
        SCOPED_TRACE(c.title);
        // Emptied for each case, so the size check below counts this reminder alone.
        notifications.shown.clear();
        // Raises the signal directly, so the wording is tested without tracking or the passing of
        // time.
        Q_EMIT reminders->reminderDue(c.kind);
        drainEvents();
        ASSERT_EQ(notifications.shown.size(), 1u);
        EXPECT_EQ(notifications.shown[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(notifications.shown[0].text, QString::fromUtf8(c.text));
    }
}

TEST_F(BreakReminderTest, SettingChangesRestartTheCycleOnlyWhileActive) {
    await(tracking->toggle());
    runUntil(local(9, 10));
    settings.mode = ReminderMode::pomodoro;
    reminders->applySettingsChange();
    EXPECT_EQ(reminders->phase(), PomodoroPhase::work) << "a focus phase starts at once";
    // The eye-rest reminder would have been due now, 20 minutes after the start.
    runUntil(local(9, 20));
    EXPECT_TRUE(sound.played.empty()) << "the eye-rest cycle is gone";
    settings.work = 10min;
    reminders->applySettingsChange();
    // Ten minutes from the change at 9:20. The earlier 25-minute phase, begun at 9:10, would have
    // lasted until 9:35.
    runUntil(local(9, 30));
    EXPECT_EQ(sound.played, std::vector<DateTime>{local(9, 30)}) << "a full new focus phase";

    await(tracking->stop());
    settings.mode = ReminderMode::off;
    // Applied while tracking is stopped; the new mode takes effect at the next start.
    reminders->applySettingsChange();
    await(tracking->toggle());
    runUntil(local(11, 0));
    EXPECT_EQ(reminders->phase(), PomodoroPhase::none);
    EXPECT_EQ(reminders->eyeRestCountdown(), 0);
    // Still the one sound from 9:30: ninety minutes with reminders off added none.
    EXPECT_EQ(sound.played.size(), 1u);
}

// Hand-edited values never make a timer spin: at least a minute between reminders.
TEST_F(BreakReminderTest, ABelowAMinuteIntervalRunsEveryMinute) {
    settings.eyeRest = 0min;
    reminders->applySettingsChange();
    await(tracking->toggle());
    runUntil(local(9, 3));
    // An interval of zero is treated as one minute, so three minutes bring exactly three sounds.
    EXPECT_EQ(sound.played, (std::vector<DateTime>{local(9, 1), local(9, 2), local(9, 3)}));
}

TEST_F(BreakReminderTest, CloseStopsTheTimersAndReleasesTheSound) {
    await(tracking->toggle());
    // Tracking keeps running, so the silence that follows comes from closing the reminders and not
    // from a stop.
    reminders->onClose();
    // Well past 9:20, when the first reminder would have sounded.
    runUntil(local(9, 30));
    EXPECT_TRUE(sound.played.empty());
    EXPECT_TRUE(sound.disposed);
}

}  // namespace
}  // namespace zorbel
