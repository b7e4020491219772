/*
 * Runs a real tracking session on a manual clock, scripts a screen lock and unlock, and checks how
 * the resulting absence is offered to the user and what the answer does to the active time. The
 * fixture starts the session and moves time; the controller holds the offer that both the bar and
 * the notifier present. One test clicks through the bar in two languages, the other answers
 * through a fake notification server. Both compare active time before and after the answer without
 * moving the clock in between, so the differences are exact.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "await.h"
#include "core/l10n/app_localizations.h"
#include "core/platform/local_notification.h"
#include "fake_notification_server.h"
#include "features/time_tracking/application/tracking_controller.h"
#include "features/time_tracking/presentation/time_away_bar.h"
#include "features/time_tracking/presentation/time_away_notifier.h"
#include "manual_time.h"
#include "tracking_fakes.h"

namespace zorbel {
namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::drainEvents;
using testing::waitUntil;

// The offer of time away as the user meets it: the bar under the panel, and the notification
// while the window is hidden, both over the real controller on the manual clock.
class TimeAwayTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the scheduler needs the clock, and
    // the controller needs everything above it, so it stays last.
    testing::MemorySessionRepository sessions;
    testing::ScriptedIdleDetector idle;
    testing::FakeSettings settings;
    testing::ManualClock clock{DateTime::fromMillisSinceEpoch(1'773'129'600'000)};
    testing::ManualScheduler scheduler{clock};
    testing::MemoryCheckpointStore checkpoints;
    TrackingController controller{SaveWorkSession(sessions),
                                  GetTodayActiveDuration(sessions, clock),
                                  idle,
                                  settings,
                                  checkpoints,
                                  IsSessionStored(sessions),
                                  clock,
                                  scheduler};

    // Leaves a session running, so each test body starts with time already being tracked.
    void SetUp() override {
        controller.onInit();
        drainEvents();
        await(controller.toggle());
    }

    // Goes second by second and drains after each, so work queued by one tick is handled before
    // the next tick comes.
    void run(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            scheduler.advance(1s);
            drainEvents();
        }
    }

    // Ten seconds of work, then the screen locked for two minutes.
    void lockForTwoMinutes() {
        run(10);
        // Neither event moves the clock, so the absence is exactly the 120 s run between them.
        Q_EMIT idle.stream.powerEvent(PowerEvent::screenLocked);
        run(120);
        Q_EMIT idle.stream.powerEvent(PowerEvent::screenUnlocked);
    }
};

TEST_F(TimeAwayTest, TheBarOffersCountsUndoesAndGoesInBothLanguages) {
    struct Case {
        const char* language;
        QString away;
        QString count;
        QString dismiss;
        QString counted;
        QString undo;
    };
    // Both rounds use the same controller and the same running session. The dismissal that ends
    // the first round is what lets the second start with a hidden bar.
    for (const Case& c :
         {Case{"en", QStringLiteral("You were away for 2 min"), QStringLiteral("Count as work"),
               QStringLiteral("Dismiss"), QStringLiteral("Counted as work"), QStringLiteral("Undo")},
          Case{"fr", QStringLiteral("2 min d’absence"), QStringLiteral("Compter comme travail"),
               QStringLiteral("Ignorer"), QStringLiteral("Compté comme travail"), QStringLiteral("Annuler")}}) {
        SCOPED_TRACE(c.language);
        QWidget window;
        auto* focused = new QPushButton(QStringLiteral("elsewhere"), &window);
        // The 50 ms pass in real time: the bar goes away below although the manual clock stands
        // still.
        auto* bar = new TimeAwayBar(lookupAppLocalizations(QString::fromLatin1(c.language)), controller, &window, 50ms);
        bar->move(0, 40);
        window.show();
        focused->setFocus();
        EXPECT_TRUE(bar->isHidden()) << "nothing to offer yet";

        lockForTwoMinutes();
        ASSERT_TRUE(bar->isVisible());
        // Found by object name, which works in either language. The same widgets are read again
        // after each click, since the bar changes their texts in place.
        auto* text = bar->findChild<QLabel*>(QStringLiteral("timeAwayText"));
        auto* primary = bar->findChild<QPushButton*>(QStringLiteral("timeAwayPrimary"));
        auto* dismiss = bar->findChild<QPushButton*>(QStringLiteral("timeAwayDismiss"));
        ASSERT_TRUE(text && primary && dismiss);
        EXPECT_EQ(text->text(), c.away);
        EXPECT_EQ(primary->accessibleName(), c.count);
        EXPECT_EQ(dismiss->accessibleName(), c.dismiss);
        EXPECT_EQ(QApplication::focusWidget(), focused) << "the bar never takes the focus";

        // With 10 s worked in the first round, counting gives 130 s and undoing gives 10 s again.
        const Duration activeBefore = controller.activeElapsed();
        QTest::mouseClick(primary, Qt::LeftButton);
        EXPECT_EQ(controller.activeElapsed(), activeBefore + 120s);
        EXPECT_EQ(text->text(), c.counted);
        EXPECT_EQ(primary->accessibleName(), c.undo);
        EXPECT_TRUE(dismiss->isHidden());
        QTest::mouseClick(primary, Qt::LeftButton);
        EXPECT_EQ(controller.activeElapsed(), activeBefore) << "undone";
        EXPECT_EQ(text->text(), c.away);

        // Counted a second time to let the undo run out: that hides the bar but keeps the 120 s.
        QTest::mouseClick(primary, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return bar->isHidden(); })) << "the undo is offered for a while only";
        EXPECT_EQ(controller.activeElapsed(), activeBefore + 120s);

        lockForTwoMinutes();
        ASSERT_TRUE(bar->isVisible());
        QTest::mouseClick(dismiss, Qt::LeftButton);
        EXPECT_TRUE(bar->isHidden());
        EXPECT_FALSE(controller.timeAway());
    }
}

TEST_F(TimeAwayTest, HiddenInTheTrayTheOfferComesAsANotificationWhoseButtonCounts) {
    testing::FakeNotificationServer server;
    ASSERT_TRUE(server.registered());
    LocalNotification notifications(QStringLiteral("/icon.png"));
    TimeAwayNotifier notifier(controller, notifications);
    // Captured by reference, so changing it later reaches the notifier without another
    // setLocalizations call.
    bool windowShown = true;
    notifier.setLocalizations(lookupAppLocalizations(QStringLiteral("en")), [&] { return windowShown; });

    lockForTwoMinutes();
    // Drained first, so that a notification still queued could not be missed by the check for
    // none.
    drainEvents();
    EXPECT_TRUE(server.notifications.empty()) << "the window's bar shows it";

    windowShown = false;
    lockForTwoMinutes();
    ASSERT_TRUE(waitUntil([&] { return !server.notifications.empty(); }));
    const auto& shown = server.notifications.back();
    EXPECT_EQ(shown.body, QStringLiteral("You were away for 2 min"));
    EXPECT_TRUE(shown.actions.contains(QStringLiteral("Count as work")));
    const Duration activeBefore = controller.activeElapsed();
    server.invoke(1, QStringLiteral("chosen"));
    // The button's answer travels back through the event loop, so the test waits for the active
    // time to grow before checking by how much.
    ASSERT_TRUE(waitUntil([&] { return controller.activeElapsed() > activeBefore; }));
    EXPECT_EQ(controller.activeElapsed(), activeBefore + 120s);
    // A counted offer stays in the controller, marked as counted, while a dismissed one is gone.
    EXPECT_TRUE(controller.timeAway()->counted);
    drainEvents();
    EXPECT_EQ(server.notifications.size(), 1u) << "counting it announces nothing more";

    // A desktop without buttons: the offer waits in the window.
    server.withoutActions = true;
    lockForTwoMinutes();
    drainEvents();
    EXPECT_EQ(server.notifications.size(), 1u);
    // Not counted, so this is the new absence's offer and not the one counted above.
    ASSERT_TRUE(controller.timeAway());
    EXPECT_FALSE(controller.timeAway()->counted);

    await(controller.stop());
}

}  // namespace
}  // namespace zorbel
