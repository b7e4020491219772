#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "features/remote_control/domain/launch_options.h"

class QWidget;

namespace zorbel {

namespace engine {
class AppContext;
}  // namespace engine

class AppBindings;
class DesktopShell;
class LaunchAtStartupAutostartService;
class PreferencesStore;
class RemoteControl;
class SharedPrefsSettingsRepository;
class TrackingTray;
class TrayService;
class WindowService;
class ZorbelApp;

// The steps of the start-up, in the order they run.
enum class StartupStep {
    commandLine,  // --help and an option we do not know end the launch here
    singleInstance,  // a later launch hands its request to the running one and ends here
    stagedRestore,  // a restore chosen in the last run takes the database's place
    databaseCheck,  // a database that is not ours to change ends the launch here
    instanceRequests,  // later launches' requests reach this window and this tracking
    settings,  // preferences, first-run defaults, the autostart entry
    theme,
    desktopShell,  // tray icon and window behaviour, the window still hidden
    rootView,  // the screens and every service under them
    showWindow,
    trackingTray,
    unreachableInstance,  // later launches could not reach this one: say so
};

// For a launch that ends before the main window ever shows: a request for help, a command line
// we do not understand, or a start-up that cannot go on.
void hideForGood(QWidget* window);

// Everything the entry point creates before the root view; it lives as long as the engine's
// view, which is its parent.
class AppRuntime : public QObject {
public:
    // Told as each step begins.
    using StepObserver = std::function<void(StartupStep)>;

    explicit AppRuntime(engine::AppContext& context, StepObserver observer = {});
    // The root view and everything under it go first: its controllers still use the settings and
    // preferences held here while they are torn down (a session open at quit is checkpointed).
    ~AppRuntime() override;

    // Runs the steps in order; returns once the window shows, or as soon as this launch has
    // nothing more to do. Throws when the start-up cannot go on (a database that is not ours
    // included), with nothing shown.
    void start();

private:
    // Each answers whether the start-up goes on.
    bool readCommandLine();
    bool claimSingleInstance();

    void putStagedRestoreInPlace();
    void refuseIncompatibleDatabase();
    void followInstanceRequests();
    void openSettings();
    void applyTheme();
    void createDesktopShell();
    void buildRootView();
    void showWindow();
    void createTrackingTray();
    void reportUnreachableInstance();

    void enter(StartupStep step);
    QWidget* hostWindow() const;
    void leaveWithoutWindow(int code);

    void restart();
    void startAgain() const;

    engine::AppContext& _context;
    StepObserver _observer;
    QStringList _arguments;
    LaunchOptions _options;
    bool _restartRequested = false;
    std::unique_ptr<WindowService> _window;
    std::unique_ptr<RemoteControl> _remote;
    std::unique_ptr<PreferencesStore> _preferences;
    std::unique_ptr<SharedPrefsSettingsRepository> _settings;
    std::unique_ptr<LaunchAtStartupAutostartService> _autostart;
    std::unique_ptr<TrayService> _tray;
    std::unique_ptr<DesktopShell> _shell;
    std::unique_ptr<TrackingTray> _trackingTray;
    QPointer<ZorbelApp> _root;
    // Owned by the root view.
    AppBindings* _bindings = nullptr;
};

}  // namespace zorbel
