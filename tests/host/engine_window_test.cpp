#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include "await.h"
#include "host/engine_window.h"

using namespace zorbel;
namespace zt = zorbel::testing;

namespace {

engine::Project testProject() {
    engine::Project project = engine::Project::fromDataFolder(QStringLiteral(ZORBEL_BUNDLE_DIR "/data"));
    project.appLibraryPath = QStringLiteral(HOST_TEST_APP);
    project.entryPointArguments = {QStringLiteral("--first"), QStringLiteral("zweites Argument é")};
    return project;
}

}  // namespace

TEST(EngineWindow, OpensHiddenAtItsOriginAndSizeAndShowsAfterTheFirstFrame) {
    QPointer<host::EngineWindow> window = new host::EngineWindow(testProject());
    ASSERT_TRUE(window->open(QStringLiteral("Zorbel"), QPoint(10, 10), QSize(1280, 720)));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zorbel"));
    EXPECT_EQ(window->geometry(), QRect(10, 10, 1280, 720));
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(zt::waitUntil([&] { return window->isVisible(); }));
    EXPECT_EQ(window->viewController()->view()->geometry(), window->rect());
    EXPECT_EQ(window->viewController()->view()->property("entryPointArguments").toStringList(),
              testProject().entryPointArguments);
    window->close();  // a close that nobody intercepts destroys the window
    ASSERT_TRUE(zt::waitUntil([&] { return window.isNull(); }));
}

TEST(EngineWindow, OpenFailsWithAReasonWhenTheApplicationCannotBeLoaded) {
    engine::Project project = testProject();
    project.appLibraryPath = QStringLiteral("/nonexistent/libapp.so");
    host::EngineWindow window(project);
    EXPECT_FALSE(window.open(QStringLiteral("Zorbel"), QPoint(10, 10), QSize(1280, 720)));
    EXPECT_TRUE(window.errorString().contains(QLatin1String("/nonexistent/libapp.so"))) << qPrintable(window.errorString());
    EXPECT_EQ(window.viewController(), nullptr);
    EXPECT_FALSE(window.isVisible());
}

TEST(EngineWindow, DestroyingTheWindowEndsTheEventLoopWithZero) {
    auto* window = new host::EngineWindow(testProject());
    ASSERT_TRUE(window->open(QStringLiteral("Zorbel"), QPoint(10, 10), QSize(1280, 720)));
    window->setQuitWhenClosed(true);
    QTimer::singleShot(50, window, [window] { window->close(); });
    // Should the window fail to end the loop, this ends it with a code the test rejects.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    watchdog.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
}
