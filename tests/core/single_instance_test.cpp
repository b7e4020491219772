#include <gtest/gtest.h>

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

TEST(SingleInstance, SeparateConfigDirectoriesDoNotInterfere) {
    QTemporaryDir a, b;
    SingleInstance first(a.path());
    SingleInstance other(b.path());
    EXPECT_EQ(first.claim(), SingleInstance::Role::primary);
    EXPECT_EQ(other.claim(), SingleInstance::Role::primary);
}
