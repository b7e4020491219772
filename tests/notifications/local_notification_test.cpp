/*
 * Drives LocalNotification against a fake server on the session bus and checks both directions:
 * what the client asks of the server, and how it reacts to the signals the server sends back. Each
 * test makes its server before the first call that needs one, and reads the server's records after
 * waiting for them. Replies and signals cross the bus asynchronously, so the tests wait for a
 * condition or drain events before checking that something did not happen twice.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <QtGlobal>

#include "await.h"
#include "core/platform/local_notification.h"
#include "core/utils/async.h"
#include "fake_notification_server.h"

namespace zorbel {
namespace {

using testing::await;
using testing::waitUntil;

// Collects the warnings written while it lives.
class WarningLog {
public:
    // A message handler is a plain function pointer, so the lambda can capture nothing and the
    // lines have to be static. They are cleared here so that an earlier log's lines do not show
    // up. Only one log should live at a time, as all would share the list. Messages of other types
    // are swallowed meanwhile.
    WarningLog() {
        _lines.clear();
        _previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg) _lines << text;
        });
    }
    ~WarningLog() { qInstallMessageHandler(_previous); }
    const QStringList& lines() const { return _lines; }

private:
    static inline QStringList _lines;
    QtMessageHandler _previous = nullptr;
};

const QString kIcon = QStringLiteral(ZORBEL_BUNDLE_DIR "/data/assets/logo/logo.png");

TEST(LocalNotification, FirstNotificationInitialisesTheServiceOnce) {
    testing::FakeNotificationServer server;
    ASSERT_TRUE(server.registered());
    LocalNotification notifications(kIcon);
    // Lets calls made by the constructor reach the server, so that the zero count below means
    // something.
    testing::drainEvents();
    EXPECT_FALSE(notifications.isInitialized());
    EXPECT_EQ(server.serverInformationCalls, 0) << "nothing happens at start-up";

    await(notifications.showNotification(QStringLiteral("Daily goal reached 🎉"),
                                         QStringLiteral("You've hit your work-time goal for today.")));
    await(notifications.showNotification(
        QStringLiteral("Objectif atteint 🎉"),
        QStringLiteral("Vous avez atteint votre objectif de temps de travail du jour.")));
    EXPECT_TRUE(notifications.isInitialized());
    // The information call may arrive after the notifications are shown, so it is waited for
    // first. Draining afterwards gives a second call the chance to appear before the count is
    // checked.
    ASSERT_TRUE(waitUntil([&] { return server.serverInformationCalls > 0; }));
    testing::drainEvents();
    EXPECT_EQ(server.serverInformationCalls, 1);

    ASSERT_EQ(server.notifications.size(), 2u);
    const auto& first = server.notifications[0];
    EXPECT_EQ(first.appName, QStringLiteral("Zorbel"));
    EXPECT_EQ(first.icon, kIcon);
    EXPECT_EQ(first.summary, QStringLiteral("Daily goal reached 🎉"));
    EXPECT_EQ(first.body, QStringLiteral("You've hit your work-time goal for today."));
    EXPECT_EQ(first.replacesId, 0u);
    // In the notification protocol, -1 leaves the display time to the server.
    EXPECT_EQ(first.expireTimeout, -1);
    // Desktops group and allow notifications by the desktop entry named here.
    for (const auto& shown : server.notifications)
        EXPECT_EQ(shown.hints, (QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("dev.zorbel.Zorbel")}}));
    EXPECT_EQ(server.notifications[1].summary, QStringLiteral("Objectif atteint 🎉"));
    EXPECT_EQ(server.notifications[1].body,
              QStringLiteral("Vous avez atteint votre objectif de temps de travail du jour."));

    // A tap dismisses the notification.
    server.click(1);
    // The click goes to the client as a signal and returns as a CloseNotification call, so the id
    // shows up only after a round trip.
    ASSERT_TRUE(waitUntil([&] { return !server.closed.empty(); }));
    EXPECT_EQ(server.closed, std::vector<uint>{1});
}

// Covers a server that answers with an error, then a bus without a server. The second
// LocalNotification is kept through its failures and used again once a server exists, which shows
// that a failed attempt does not block later ones.
TEST(LocalNotification, FailuresReachTheCallerAndStopNothing) {
    {
        testing::FakeNotificationServer server;
        ASSERT_TRUE(server.registered());
        server.failNotify = true;
        LocalNotification notifications(kIcon);
        EXPECT_ANY_THROW(await(notifications.showNotification(QStringLiteral("t"), QStringLiteral("b"))));
    }
    // No notification service on the bus at all.
    LocalNotification notifications(kIcon);
    EXPECT_ANY_THROW(await(notifications.showNotification(QStringLiteral("t"), QStringLiteral("b"))));
    // Callers start it without waiting: the failure is reported on the console, and a later
    // notification still goes out once the service is there.
    {
        // The handler has to be in place before the detached call starts, or its warning could be
        // missed.
        WarningLog log;
        startDetached(notifications.showNotification(QStringLiteral("t"), QStringLiteral("b")), "notification");
        ASSERT_TRUE(waitUntil([&] { return !log.lines().isEmpty(); }));
        EXPECT_TRUE(log.lines().first().startsWith(QLatin1String("zorbel: notification failed: ")))
            << qPrintable(log.lines().join('\n'));
    }
    testing::FakeNotificationServer server;
    ASSERT_TRUE(server.registered());
    await(notifications.showNotification(QStringLiteral("after"), QStringLiteral("b")));
    ASSERT_EQ(server.notifications.size(), 1u);
    EXPECT_EQ(server.notifications[0].summary, QStringLiteral("after"));
}

TEST(LocalNotification, AButtonRunsItsActionOnceAndAServerWithoutButtonsShowsNothing) {
    testing::FakeNotificationServer server;
    ASSERT_TRUE(server.registered());
    LocalNotification notifications(kIcon);
    int chosen = 0;
    EXPECT_TRUE(await(notifications.showNotificationWithAction(QStringLiteral("Zorbel"),
                                                               QStringLiteral("You were away for 25 min"),
                                                               QStringLiteral("Count as work"), [&] { ++chosen; })));
    ASSERT_EQ(server.notifications.size(), 1u);
    // Actions are a flat list of key and label pairs. The "default" key stands for a click on the
    // notification itself and has an empty label; "chosen" is the button.
    EXPECT_EQ(
        server.notifications[0].actions,
        (QStringList{QStringLiteral("default"), QString(), QStringLiteral("chosen"), QStringLiteral("Count as work")}));
    // This key was not offered, so it must not run the action. The final count of 1 covers this
    // signal as well as the repeated one.
    server.invoke(1, QStringLiteral("elsewhere"));
    server.invoke(1, QStringLiteral("chosen"));
    server.invoke(1, QStringLiteral("chosen"));  // a second signal for the same choice
    ASSERT_TRUE(waitUntil([&] { return !server.closed.empty(); }));
    testing::drainEvents();
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(server.closed, std::vector<uint>{1});

    // A click on the notification itself only dismisses it.
    EXPECT_TRUE(await(notifications.showNotificationWithAction(QStringLiteral("Zorbel"), QStringLiteral("b"),
                                                               QStringLiteral("Count as work"), [&] { ++chosen; })));
    // This is the second Notify call on this server, so its id is 2.
    server.click(2);
    ASSERT_TRUE(waitUntil([&] { return server.closed.size() == 2; }));
    EXPECT_EQ(chosen, 1);

    // The flag changes on a running server, so the client has to ask for the capabilities again.
    // It then returns false without calling Notify, and the count below stays at 2.
    server.withoutActions = true;
    EXPECT_FALSE(await(notifications.showNotificationWithAction(QStringLiteral("Zorbel"), QStringLiteral("b"),
                                                                QStringLiteral("Count as work"), [&] { ++chosen; })));
    EXPECT_EQ(server.notifications.size(), 2u);
}

}  // namespace
}  // namespace zorbel
