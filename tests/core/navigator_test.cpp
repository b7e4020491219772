#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QtTest/QTest>

#include "core/di/service_registry.h"
#include "core/widgets/navigator.h"

using namespace zorbel;

namespace {

struct ScreenController : Lifecycle {
    void onClose() override { ++closes; }
    static inline int closes = 0;
};

class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenController::closes = 0;
        registry.putFactory<ScreenController>([] { return std::make_unique<ScreenController>(); });
        navigator.setHome("home", [](Navigator&) { return new QLabel("home"); });
    }
    // A screen that looks up its controller while it is built, as real screens do.
    Navigator::Builder screenUsingController() {
        return [this](Navigator&) {
            controllerSeen = &registry.find<ScreenController>();
            return new QLabel("settings");
        };
    }
    ServiceRegistry registry;
    Navigator navigator{registry};
    ScreenController* controllerSeen = nullptr;
};

TEST_F(NavigatorTest, PushingTheKindOnTopAgainDoesNothing) {
    navigator.push("settings", screenUsingController());
    navigator.push("settings", screenUsingController());
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_EQ(navigator.topKind(), "settings");
    EXPECT_EQ(navigator.count(), 2);
}

TEST_F(NavigatorTest, BackDisposesTheScreensControllerAndTheNextVisitGetsAFreshOne) {
    navigator.push("settings", screenUsingController());
    ASSERT_TRUE(registry.isBuilt<ScreenController>());
    navigator.back();
    EXPECT_EQ(ScreenController::closes, 1);
    EXPECT_FALSE(registry.isBuilt<ScreenController>());
    EXPECT_EQ(navigator.topKind(), "home");

    navigator.push("settings", screenUsingController());
    EXPECT_TRUE(registry.isBuilt<ScreenController>());
    navigator.back();
    navigator.back();  // the home screen stays
    EXPECT_EQ(navigator.depth(), 1);
}

TEST_F(NavigatorTest, EscapeGoesBackFromAPushedScreenOnly) {
    navigator.resize(380, 600);
    navigator.show();
    navigator.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&navigator));
    QLineEdit* field = nullptr;
    navigator.push("settings", [&field](Navigator&) {
        auto* screen = new QWidget;
        field = new QLineEdit(screen);
        return screen;
    });
    field->setFocus();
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
    QWidget* oldTop = navigator.currentWidget();
    navigator.rebuildAll();
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_NE(navigator.currentWidget(), oldTop);
    EXPECT_EQ(controllerSeen, before);
    EXPECT_EQ(ScreenController::closes, 0);
    navigator.back();
    EXPECT_EQ(ScreenController::closes, 1) << "the rebuilt screen still owns its controller's lifetime";
}

}  // namespace
