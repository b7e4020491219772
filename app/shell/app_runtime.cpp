#include "shell/app_runtime.h"

#include <cstdio>
#include <utility>

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWidget>

#include "core/l10n/app_localizations.h"
#include "core/platform/desktop_shell.h"
#include "core/platform/preferences_store.h"
#include "core/platform/tray_service.h"
#include "core/platform/window_service.h"
#include "core/theme/app_theme.h"
#include "core/widgets/zorbel_app.h"
#include "database/app_database.h"
#include "engine/app_context.h"
#include "features/data_management/data/staged_restore.h"
#include "features/projects/application/project_board_controller.h"
#include "features/remote_control/application/remote_control.h"
#include "features/settings/data/launch_at_startup_autostart_service.h"
#include "features/settings/data/shared_prefs_settings_repository.h"
#include "features/time_tracking/application/tracking_controller.h"
#include "shell/app_bindings.h"
#include "shell/app_modules.h"
#include "shell/tracking_tray.h"

namespace zorbel {

void hideForGood(QWidget* window) {
    // The first frame would otherwise show the window on the way out.
    window->setAttribute(Qt::WA_DontShowOnScreen, true);
    window->hide();
}

AppRuntime::AppRuntime(engine::AppContext& context, StepObserver observer)
    : QObject(context.view()), _context(context), _observer(std::move(observer)) {}

AppRuntime::~AppRuntime() {
    _trackingTray.reset();  // it follows controllers that go with the root view
    if (_remote) _remote->stopServing();
    delete _root;
    if (_restartRequested) {
        // What the next instance must find free goes before it starts: the lock and the
        // instance socket, and the tray icon (the shortcut went with the root view).
        _shell.reset();
        _tray.reset();
        _remote.reset();
        startAgain();
    }
}

void AppRuntime::start() {
    if (!readCommandLine()) return;
    if (!claimSingleInstance()) return;
    putStagedRestoreInPlace();
    refuseIncompatibleDatabase();
    followInstanceRequests();
    openSettings();
    applyTheme();
    createDesktopShell();
    buildRootView();
    showWindow();
    createTrackingTray();
    reportUnreachableInstance();
}

bool AppRuntime::readCommandLine() {
    enter(StartupStep::commandLine);
    _arguments = _context.arguments();
    _options = LaunchOptions::parse(_arguments);
    if (_options.help) {
        std::fputs(qPrintable(LaunchOptions::helpText()), stdout);
        std::fflush(stdout);
        leaveWithoutWindow(0);
        return false;
    }
    if (_options.problem) {
        std::fprintf(stderr, "zorbel: %s\n", qPrintable(*_options.problem));
        leaveWithoutWindow(2);
        return false;
    }
    return true;
}

bool AppRuntime::claimSingleInstance() {
    enter(StartupStep::singleInstance);
    _window = std::make_unique<WindowService>(hostWindow());
    _remote = std::make_unique<RemoteControl>(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
                                              _options, _arguments, *_window,
                                              [this](int code) { leaveWithoutWindow(code); });
    return _remote->claim();
}

void AppRuntime::putStagedRestoreInPlace() {
    enter(StartupStep::stagedRestore);
    // A restore chosen in the last run takes the database's place before anything looks at it.
    applyStagedRestore(AppBindings::defaultDatabasePath());
}

void AppRuntime::refuseIncompatibleDatabase() {
    enter(StartupStep::databaseCheck);
    // A database that is not ours to change is refused before anything can write to it or
    // replace the checkpoint a newer version may still need.
    AppDatabase::verifyCompatible(AppBindings::defaultDatabasePath());
}

void AppRuntime::followInstanceRequests() {
    enter(StartupStep::instanceRequests);
    _remote->followRequests();
}

void AppRuntime::openSettings() {
    enter(StartupStep::settings);
    _preferences = std::make_unique<PreferencesStore>(PreferencesStore::defaultFilePath());
    _settings = std::make_unique<SharedPrefsSettingsRepository>(*_preferences);
    _settings->seedFirstRunDefaultsIfNeeded();

    _autostart = std::make_unique<LaunchAtStartupAutostartService>();
    _autostart->setup();
    if (_settings->revokeUnconsentedAutostartIfNeeded()) _autostart->setEnabled(false);
}

void AppRuntime::applyTheme() {
    enter(StartupStep::theme);
    AppTheme::apply(*qApp);
}

void AppRuntime::createDesktopShell() {
    enter(StartupStep::desktopShell);
    _tray = std::make_unique<TrayService>();
    _shell = std::make_unique<DesktopShell>(*_settings, *_window, *_tray, _context.assetsPath());
}

void AppRuntime::buildRootView() {
    enter(StartupStep::rootView);
    const QString language = _settings->languageCode();

    auto bindings = std::make_unique<AppBindings>(*_settings, *_autostart, *_preferences, _context.messenger(),
                                                  _context.assetsPath(), AppBindings::defaultDatabasePath(),
                                                  [this] { restart(); });
    _bindings = bindings.get();
    auto* root = new ZorbelApp(std::move(bindings), language, _context.view());
    _root = root;
    auto* layout = new QVBoxLayout(_context.view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(root);
}

void AppRuntime::showWindow() {
    enter(StartupStep::showWindow);
    // Shown only now that the dark root view exists: shown before it, the window would
    // appear empty in the toolkit's light default colours for a few frames.
    _shell->initialize();
}

void AppRuntime::createTrackingTray() {
    enter(StartupStep::trackingTray);
    AppModules& modules = _bindings->modules();
    _trackingTray = std::make_unique<TrackingTray>(*_tray, modules.tracking.controller, modules.projects.board);
    // Commands from outside and the tracker on the session bus, from now on.
    _remote->serve(modules.tracking.controller, modules.projects.board);
}

void AppRuntime::reportUnreachableInstance() {
    enter(StartupStep::unreachableInstance);
    _remote->reportUnreachable(_root->localizations());
}

void AppRuntime::enter(StartupStep step) {
    if (_observer) _observer(step);
}

QWidget* AppRuntime::hostWindow() const { return _context.view()->window(); }

void AppRuntime::leaveWithoutWindow(int code) {
    hideForGood(hostWindow());
    QCoreApplication::exit(code);
}

// The same orderly end as a quit (the running session is checkpointed as the root view goes,
// and the next start recovers it), then the program starts again once this one has let go
// of everything a second instance would find taken.
void AppRuntime::restart() {
    _restartRequested = true;
    _window->destroy();
}

void AppRuntime::startAgain() const {
    // A command that started the first launch was answered by it; the new one only starts.
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), LaunchOptions::withoutCommands(_arguments))) {
        std::fprintf(stderr, "zorbel: could not start again: start Zorbel to finish the restore\n");
    }
}

}  // namespace zorbel
