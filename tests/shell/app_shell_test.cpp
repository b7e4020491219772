/*
 * Exercises the desktop window shell and the application root over a real settings file. Both
 * fixtures build on one that owns the directory, the store and the settings repository. The first
 * initialises a shell around a fresh window before each test, then closes the window or triggers
 * tray entries and watches what becomes of it. The second builds an app on request and judges its
 * language by a caption found on the screen then on top.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include "await.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/language_switcher.h"
#include "core/platform/desktop_shell.h"
#include "core/platform/preferences_store.h"
#include "core/platform/update_checker.h"
#include "core/widgets/navigator.h"
#include "core/widgets/zorbel_app.h"
#include "engine/binary_messenger.h"
#include "features/settings/data/launch_at_startup_autostart_service.h"
#include "features/settings/data/shared_prefs_settings_repository.h"
#include "shell/app_bindings.h"
#include "shell/app_modules.h"

using namespace zorbel;

namespace {

// Real settings over a real INI file in a temporary directory.
class WithSettings : public ::testing::Test {
protected:
    // The order of these members matters: preferences takes its path from dir, and settings works
    // on preferences. Destruction runs the other way, so the directory goes last.
    QTemporaryDir dir;
    PreferencesStore preferences{dir.filePath("preferences.ini")};
    SharedPrefsSettingsRepository settings{preferences};
};

class DesktopShellTest : public WithSettings {
protected:
    void SetUp() override {
        window = new QWidget;
        // Differs from the 440 x 720 expected in the first test, so that check passes only if the
        // shell sets the size itself.
        window->resize(1280, 720);
        windowService = std::make_unique<WindowService>(window);
        shell = std::make_unique<DesktopShell>(settings, *windowService, tray, dir.filePath("no-assets"));
        shell->initialize();
    }
    // The QPointer turns null once the window is destroyed, so after a test that ended in a real
    // close this deletes null, which does nothing. A plain pointer would be deleted twice.
    void TearDown() override { delete window.data(); }

    QPointer<QWidget> window;
    std::unique_ptr<WindowService> windowService;
    TrayService tray;
    std::unique_ptr<DesktopShell> shell;
};

TEST_F(DesktopShellTest, InitialiseShowsTheSizedTitledWindowEvenWithoutATrayIcon) {
    // The offscreen platform has no tray and the asset folder does not exist: start-up goes on.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(440, 720));
    EXPECT_EQ(window->minimumSize(), QSize(380, 600));
    EXPECT_EQ(window->windowTitle(), "Zorbel");
    EXPECT_TRUE(windowService->isPreventClose());

    ASSERT_NE(tray.menu(), nullptr);
    const auto actions = tray.menu()->actions();
    // Later tests pick entries by position: 0 shows the window, 1 is the separator, 2 quits.
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), "Zorbel");
    EXPECT_EQ(actions[0]->objectName(), "show");
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), "Quit");
    EXPECT_EQ(actions[2]->objectName(), "quit");
}

// The offscreen platform has no tray: closing to it would leave no way back, so the window is
// minimised instead (the end-to-end desktop test covers the hide with a real tray).
TEST_F(DesktopShellTest, CloseFollowsTheSettingReadAtEachClose) {
    ASSERT_FALSE(TrayService::isAvailable());
    settings.setCloseToTray(true);
    window->close();
    // Lets work queued by the close run first, so the checks see the settled state.
    zorbel::testing::drainEvents();
    ASSERT_FALSE(window.isNull()) << "closing to the tray must keep the window";
    EXPECT_TRUE(window->isVisible()) << "without a tray the window must not vanish";
    EXPECT_TRUE(window->isMinimized());

    tray.menu()->actions()[0]->trigger();  // "Zorbel" shows it again
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());

    // The same shell goes on without a new initialize(), so a value remembered from start-up would
    // keep the window here.
    settings.setCloseToTray(false);
    window->close();
    EXPECT_TRUE(zorbel::testing::waitUntil([&] { return window.isNull(); })) << "the window must be destroyed";
}

TEST_F(DesktopShellTest, QuitEndsTheProgramEvenWithCloseToTrayOn) {
    settings.setCloseToTray(true);
    // With this setting on, an ordinary close keeps the window, so its destruction shows that
    // quitting goes past the setting.
    tray.menu()->actions()[2]->trigger();
    EXPECT_TRUE(zorbel::testing::waitUntil([&] { return window.isNull(); }));
}

TEST_F(DesktopShellTest, MinimisedWindowIsRestoredByTheTray) {
    window->showMinimized();
    // Calls the handler directly, as there is no tray icon to press here.
    shell->onTrayLeftPressed();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
}

class ZorbelAppTest : public WithSettings {
protected:
    std::unique_ptr<ZorbelApp> makeApp(const QString& language) {
        auto made = std::make_unique<AppBindings>(settings, autostart, preferences, *messengers.second,
                                                  dir.filePath("assets"), dir.filePath("zorbel.sqlite"));
        // Taken before the move below, which leaves made empty.
        bindings = made.get();
        return std::make_unique<ZorbelApp>(std::move(made), language);
    }
    // Searches the current screen on each call, because a language change rebuilds the widgets. A
    // missing label gives an empty string, which fails the comparison instead of crashing.
    static QString todayCaption(ZorbelApp& app) {
        auto* label = app.navigator().currentWidget()->findChild<QLabel*>("todayCaption");
        return label ? label->text() : QString();
    }
    LaunchAtStartupAutostartService autostart;
    std::pair<std::unique_ptr<engine::BinaryMessenger>, std::unique_ptr<engine::BinaryMessenger>> messengers =
        engine::BinaryMessenger::createPair();
    // Owned by the app last made.
    AppBindings* bindings = nullptr;
};

TEST_F(ZorbelAppTest, LanguageSettingAppliesFromTheFirstFrameAndSwitchesWithoutRestart) {
    auto app = makeApp("fr");
    EXPECT_EQ(todayCaption(*app), "AUJOURD'HUI");
    EXPECT_EQ(ZorbelApp::localizationsOf(app->navigator().currentWidget()).languageName(), "fr");

    // A pushed screen stays where it is while everything is rebuilt in the other language.
    app->navigator().push("settings", [](ScreenScope&) -> Navigator::Builder {
        return [](Navigator&) { return new QLabel("settings"); };
    });
    // The address is kept to compare after the switch: an equal address means the same object.
    UpdateChecker* checker = &bindings->modules().updates;
    // The switch a settings controller makes: through the registered service.
    app->languages().apply("en");
    EXPECT_EQ(app->navigator().depth(), 2);
    EXPECT_EQ(&bindings->modules().updates, checker) << "what the root built survives a language change";
    // Uncovers the first screen, which lay beneath the pushed one during the switch; its caption
    // must have changed too.
    app->navigator().back();
    EXPECT_EQ(todayCaption(*app), "TODAY");
}

TEST_F(ZorbelAppTest, UnknownLanguageDisplaysInEnglishAndTheRootHoldsTheStartUpInstances) {
    auto app = makeApp("klingon");
    EXPECT_EQ(todayCaption(*app), "TODAY");
    // Compares addresses, not values: a second repository over the same file could hold equal
    // values and still be the wrong instance.
    EXPECT_EQ(&bindings->modules().settingsStore, &settings);
    EXPECT_EQ(&bindings->modules().autostart, &autostart);
}

}  // namespace
