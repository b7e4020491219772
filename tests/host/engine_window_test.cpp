#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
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
    EXPECT_TRUE(window.errorString().contains(QLatin1String("/nonexistent/libapp.so")))
        << qPrintable(window.errorString());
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

// A quit (a termination signal, Quit in the tray menu) may come while a dialog or a menu runs an
// event loop of its own, with the dialog on its caller's stack and the window as its parent. The
// dialog is answered "cancelled" first and the window goes once that loop has returned, so
// nothing is freed twice and the program still ends with zero.
TEST(EngineWindow, AQuitWhileADialogOrMenuIsOpenClosesItFirstAndEndsWithZero) {
    const struct {
        const char* name;
        std::function<void(QWidget*)> open;
    } cases[] = {
        {"file dialog running on the stack",
         [](QWidget* window) {
             QFileDialog dialog(window);
             dialog.setOption(QFileDialog::DontUseNativeDialog);
             EXPECT_EQ(dialog.exec(), QDialog::Rejected);
         }},
        {"message box running on the stack",
         [](QWidget* window) {
             QMessageBox box(QMessageBox::Question, QStringLiteral("Zorbel"), QStringLiteral("Sure?"),
                             QMessageBox::Yes | QMessageBox::No, window);
             box.exec();
         }},
        {"menu running on the stack",
         [](QWidget* window) {
             QMenu menu(window);
             menu.addAction(QStringLiteral("One"));
             EXPECT_EQ(menu.exec(window->mapToGlobal(QPoint(5, 5))), nullptr);
         }},
        {"modal dialog opened without a loop of its own",
         [](QWidget* window) {
             auto* dialog = new QDialog(window);
             dialog->setModal(true);
             dialog->open();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<host::EngineWindow> window = new host::EngineWindow(testProject());
        ASSERT_TRUE(window->open(QStringLiteral("Zorbel"), QPoint(10, 10), QSize(640, 480)));
        window->setQuitWhenClosed(true);
        bool returned = false;
        QTimer::singleShot(50, window, [&c, &returned, window] {
            // Comes while the dialog is up, as the termination signal's handler would.
            QTimer::singleShot(100, [window] {
                if (window) window->deleteLater();
            });
            c.open(window);
            returned = true;
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        watchdog.start(10000);
        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_TRUE(returned);
        EXPECT_TRUE(window.isNull());
        delete window.data();
    }
}
