/*
 * Checks the screen stack: pushing, going back, the Escape key, rebuilding, and the lifetime of
 * the controllers that belong to a screen. Each pushed route first makes its controllers in a
 * ScreenScope and then returns a builder for the widget, so widgets can be replaced while
 * controllers stay. The fake controller writes its init, close and destroy steps to a shared
 * journal, from which the tests read the order of events.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QtTest/QTest>

#include "core/widgets/navigator.h"
#include "core/widgets/screen_scope.h"

using namespace zorbel;

namespace {

// Being a QObject lets a QPointer notice its destruction, and being a Lifecycle gives it the init
// and close calls. The counter and journal are static so that they can still be read after the
// controllers are gone, which is why SetUp must reset them.
struct ScreenController : QObject, Lifecycle {
    explicit ScreenController(std::string name) : name(std::move(name)) {}
    ~ScreenController() override { journal.push_back("destroy " + name); }
    void onInit() override { journal.push_back("init " + name); }
    void onClose() override {
        ++closes;
        journal.push_back("close " + name);
    }
    std::string name;
    static inline int closes = 0;
    static inline std::vector<std::string> journal;
};

class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenController::closes = 0;
        ScreenController::journal.clear();
        // The home screen is the bottom of the stack and counts towards depth(), so one push gives
        // a depth of 2.
        navigator.setHome("home", [](Navigator&) { return new QLabel("home"); });
    }
    // A screen that makes its controllers as it is pushed and uses them each time it is built,
    // as real screens do.
    Navigator::Route screenUsingController() {
        // The outer function runs once for a push and makes the controller; the returned builder
        // runs again at every rebuild. The builder may hold a reference because the scope owns the
        // controller until the screen goes.
        return [this](ScreenScope& scope) -> Navigator::Builder {
            auto& controller = scope.own(std::make_unique<ScreenController>("screen"));
            ++controllersMade;
            return [this, &controller](Navigator&) {
                controllerSeen = &controller;
                return new QLabel("settings");
            };
        };
    }
    Navigator navigator;
    // A plain pointer set at each build and not cleared when the controller is destroyed.
    ScreenController* controllerSeen = nullptr;
    int controllersMade = 0;
};

TEST_F(NavigatorTest, PushingTheKindOnTopAgainDoesNothing) {
    navigator.push("settings", screenUsingController());
    navigator.push("settings", screenUsingController());
    // The second route was not even run: had it been, a second controller would have been made and
    // counted.
    EXPECT_EQ(controllersMade, 1);
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_EQ(navigator.topKind(), "settings");
    EXPECT_EQ(navigator.count(), 2);
}

TEST_F(NavigatorTest, BackDisposesTheScreensControllerAndTheNextVisitGetsAFreshOne) {
    navigator.push("settings", screenUsingController());
    // The QPointer turns null when the controller is destroyed, so it shows that back() deletes
    // the controller as well as closing it. No events are processed in between, so this must
    // happen before back() returns.
    QPointer<ScreenController> first = controllerSeen;
    ASSERT_TRUE(first);
    navigator.back();
    EXPECT_EQ(ScreenController::closes, 1);
    EXPECT_FALSE(first);
    EXPECT_EQ(navigator.topKind(), "home");

    navigator.push("settings", screenUsingController());
    EXPECT_TRUE(controllerSeen);
    EXPECT_EQ(controllersMade, 2) << "the next visit makes a fresh one";
    navigator.back();
    navigator.back();  // the home screen stays
    EXPECT_EQ(navigator.depth(), 1);
}

TEST_F(NavigatorTest, EscapeGoesBackFromAPushedScreenOnly) {
    navigator.resize(380, 600);
    navigator.show();
    navigator.activateWindow();
    // Keyboard focus needs an active window, so the test stops here if the window does not become
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&navigator));
    QLineEdit* field = nullptr;
    // The builder runs during push(), so field is set by the time the call returns.
    navigator.push("settings", [&field](ScreenScope&) -> Navigator::Builder {
        return [&field](Navigator&) {
            auto* screen = new QWidget;
            field = new QLineEdit(screen);
            return screen;
        };
    });
    field->setFocus();
    // The key is sent to the focused child and not to the navigator, as when a user presses Escape
    // while typing.
    QTest::keyClick(field, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(navigator.topKind(), "home");
    QTest::keyClick(navigator.currentWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(navigator.depth(), 1) << "the home screen stays";
}

TEST_F(NavigatorTest, RebuildKeepsTheStackAndItsControllers) {
    navigator.push("settings", screenUsingController());
    ScreenController* before = controllerSeen;
    // Kept only to compare addresses; the rebuild may delete this widget, so it must not be used
    // afterwards.
    QWidget* oldTop = navigator.currentWidget();
    navigator.rebuildAll();
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_NE(navigator.currentWidget(), oldTop);
    // The builder ran again and stored the same controller, so only the widget was replaced.
    EXPECT_EQ(controllerSeen, before);
    EXPECT_EQ(ScreenController::closes, 0);
    navigator.back();
    EXPECT_EQ(ScreenController::closes, 1) << "the rebuilt screen still owns its controller's lifetime";
}

TEST_F(NavigatorTest, AScreensControllersAreInitialisedAsItOpensAndToldThenDestroyedNewestFirstAsItGoes) {
    navigator.push("statistics", [](ScreenScope& scope) -> Navigator::Builder {
        scope.own(std::make_unique<ScreenController>("first"));
        scope.own(std::make_unique<ScreenController>("second"));
        return [](Navigator&) { return new QLabel("statistics"); };
    });
    EXPECT_EQ((std::vector<std::string>{"init first", "init second"}), ScreenController::journal);
    navigator.back();
    // Each controller is closed and destroyed before the next one is closed, so a later controller
    // can still use an earlier one while it closes.
    EXPECT_EQ((std::vector<std::string>{"init first", "init second", "close second", "destroy second", "close first",
                                        "destroy first"}),
              ScreenController::journal);
}

}  // namespace
