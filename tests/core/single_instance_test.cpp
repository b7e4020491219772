#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "await.h"
#include "core/platform/single_instance.h"

using namespace zorbel;

TEST(SingleInstance, SecondClaimAsksTheFirstToShowItself) {
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    int shows = 0;
    QObject::connect(&first, &SingleInstance::showRequested, [&] { ++shows; });

    // The second launch blocks while it talks to the first, as a separate process would; the
    // first answers from its own thread's event loop here, so run the claim on a helper thread.
    SingleInstance::Role secondRole = SingleInstance::Role::primary;
    std::atomic<bool> done = false;
    std::thread launcher([&] {
        SingleInstance second(dir.path());
        secondRole = second.claim();
        done = true;
    });
    EXPECT_TRUE(zorbel::testing::waitUntil([&] { return done.load(); }));
    launcher.join();
    EXPECT_EQ(secondRole, SingleInstance::Role::secondary);
    EXPECT_TRUE(zorbel::testing::waitUntil([&] { return shows == 1; }));
}

// A later launch on Wayland hands over its xdg-activation token with the show request; anything
// that is not one printable word stays behind, and the request still shows the window.
TEST(SingleInstance, TheShowRequestCarriesTheLaunchersActivationToken) {
    const struct {
        QString sent, received;
    } cases[] = {
        {QStringLiteral("sway-launch-7_a.b:c"), QStringLiteral("sway-launch-7_a.b:c")},
        {QString(), QString()},
        {QStringLiteral("two words"), QString()},
        {QStringLiteral("line\ntoggle"), QString()},
        {QString(2000, QLatin1Char('x')), QString()},
    };
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    QStringList shows;
    int toggles = 0;
    QObject::connect(&first, &SingleInstance::showRequested, [&](const QString& token) { shows << token; });
    QObject::connect(&first, &SingleInstance::toggleTrackingRequested, [&] { ++toggles; });
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.sent.left(40)));
        shows.clear();
        std::atomic<bool> done = false;
        std::thread launcher([&] {
            SingleInstance second(dir.path());
            second.claim(SingleInstance::Request::show, c.sent);
            done = true;
        });
        EXPECT_TRUE(zorbel::testing::waitUntil([&] { return done.load(); }));
        launcher.join();
        EXPECT_TRUE(zorbel::testing::waitUntil([&] { return !shows.isEmpty(); }));
        zorbel::testing::drainEvents();
        EXPECT_EQ(shows, QStringList{c.received});
    }
    // A token never turns a toggle into a show, nor a show into a toggle.
    EXPECT_EQ(toggles, 0);
}

TEST(SingleInstance, SeparateConfigDirectoriesDoNotInterfere) {
    QTemporaryDir a, b;
    SingleInstance first(a.path());
    SingleInstance other(b.path());
    EXPECT_EQ(first.claim(), SingleInstance::Role::primary);
    EXPECT_EQ(other.claim(), SingleInstance::Role::primary);
}
