#include "shell/app_runtime.h"

#include <cstdio>
#include <optional>
#include <utility>

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDateTime>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "core/l10n/app_localizations.h"
#include "core/l10n/language_switcher.h"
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
#include "features/remote_control/application/command_launch.h"
#include "features/remote_control/application/tracking_commands.h"
#include "features/remote_control/data/single_instance.h"
#include "features/remote_control/data/tracker_bus_service.h"
#include "features/remote_control/domain/tracker_status.h"
#include "features/settings/data/launch_at_startup_autostart_service.h"
#include "features/settings/data/shared_prefs_settings_repository.h"
#include "features/time_tracking/application/tracking_controller.h"
#include "shell/app_bindings.h"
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
    _bus.reset();
    _commands.reset();
    if (_singleInstance) _singleInstance->setCommandHandler({});
    delete _root;
    if (_restartRequested) {
        // What the next instance must find free goes before it starts: the lock and the
        // instance socket, and the tray icon (the shortcut went with the root view).
        _shell.reset();
        _tray.reset();
        _singleInstance.reset();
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

    _singleInstance = std::make_unique<SingleInstance>(
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    if (_options.stop || _options.status) {
        askRunningInstance();
        return false;
    }
    if (_options.start || _options.toggle) {
        askOrLaunchForCommand();
        return false;
    }
    // On Wayland the launcher hands this launch a token that lets a window take focus; it is
    // the running instance's window that should.
    const SingleInstance::Role role = _singleInstance->claim(SingleInstance::Request::show,
                                                             qEnvironmentVariable("XDG_ACTIVATION_TOKEN"));
    if (role == SingleInstance::Role::secondary) {
        // The running instance shows itself (or toggles tracking, staying where it is); this
        // one leaves without ever showing a window.
        _window->destroy();
        return false;
    }
    return true;
}

// A command ends the launch with one line and its exit code; it never shows a window here.
void AppRuntime::askOrLaunchForCommand() {
    const auto command = _options.start ? RemoteCommand::start : RemoteCommand::toggle;
    const QString argument = _options.start.value_or(QString());
    std::optional<CommandAnswer> answer;
    try {
        answer = _singleInstance->ask(command, argument);
    } catch (const InstanceUnreachableError& e) {
        std::fprintf(stderr, "zorbel: %s\n", e.what());
        leaveWithoutWindow(1);
        return;
    }
    if (answer) {
        if (!answer->ok) std::fprintf(stderr, "zorbel: %s\n", qPrintable(answer->text));
        leaveWithoutWindow(answer->ok ? 0 : 1);
        return;
    }
    // None runs: one is started on its own, as any launch would start it, and asked; this launch
    // returns once it tracks, so a script may go on.
    const LaunchOutcome outcome = launchAndAsk(*_singleInstance, command, argument,
                                               [this] { return launchForCommand(); });
    if (outcome.exitCode != 0) std::fprintf(stderr, "zorbel: %s\n", qPrintable(outcome.problem));
    leaveWithoutWindow(outcome.exitCode);
}

std::optional<qint64> AppRuntime::launchForCommand() const {
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setArguments(LaunchOptions::withoutCommands(_arguments)
                         << QStringLiteral("--") + LaunchOptions::launchedByCommandOption());
    // The new instance outlives this launch: it holds neither end of a pipe that a script reads
    // this one's output through.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid)) return std::nullopt;
    return pid;
}

void AppRuntime::askRunningInstance() {
    std::optional<CommandAnswer> answer;
    try {
        answer = _singleInstance->ask(_options.stop ? RemoteCommand::stop : RemoteCommand::status);
    } catch (const InstanceUnreachableError& e) {
        std::fprintf(stderr, "zorbel: %s\n", e.what());
        // A status bar polls: a Zorbel that does not answer is a state to show, not a failure.
        if (_options.status) {
            printStatus(TrackerStatus::notAnswering());
            return;
        }
        leaveWithoutWindow(1);
        return;
    }
    if (_options.stop) {
        // Nothing runs, so nothing tracks: what was asked holds.
        if (answer && !answer->ok) std::fprintf(stderr, "zorbel: %s\n", qPrintable(answer->text));
        leaveWithoutWindow(answer && !answer->ok ? 1 : 0);
        return;
    }
    std::optional<TrackerStatus> status = TrackerStatus{};
    if (answer) {
        status = answer->ok ? TrackerStatus::fromJson(answer->text.toUtf8()) : std::nullopt;
        if (!status) {
            std::fprintf(stderr, "zorbel: %s\n",
                         answer->ok ? "the running Zorbel sent a status this version cannot read"
                                    : qPrintable(answer->text));
            leaveWithoutWindow(1);
            return;
        }
    }
    printStatus(*status);
}

void AppRuntime::printStatus(const TrackerStatus& status) {
    const QByteArray line = _options.json ? status.toJson() : status.humanLine().toUtf8();
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    leaveWithoutWindow(0);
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
    connect(_singleInstance.get(), &SingleInstance::showRequested, this, [this](const QString& activationToken) {
        _window->show();
        _window->focus(activationToken);
    });
    connect(_singleInstance.get(), &SingleInstance::toggleTrackingRequested, this, [this] { toggleTracking(); });
    _singleInstance->setCommandHandler(
        [this](RemoteCommand command, const QString& argument) { return answerCommand(command, argument); });
}

CommandAnswer AppRuntime::answerCommand(RemoteCommand command, const QString& argument) {
    if (!_commands) return {false, QStringLiteral("Zorbel is still starting: try again"), true};
    switch (command) {
    case RemoteCommand::start: {
        const CommandAnswer answer = _commands->start(argument);
        if (_options.launchedByCommand && !answer.later) {
            // Started only for that start: when it is refused, nothing was asked of this instance
            // but to track, and it goes (once its answer is out).
            if (!answer.ok && !_servedLaunchingCommand) QTimer::singleShot(0, this, [this] { leaveWithoutWindow(1); });
            _servedLaunchingCommand = true;
        }
        return answer;
    }
    case RemoteCommand::stop: _commands->stop(); return {};
    case RemoteCommand::status: return {true, QString::fromUtf8(_commands->status().toJson())};
    case RemoteCommand::toggle: toggleTracking(); return {};
    }
    return {};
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
    ServiceRegistry& registry = _root->registry();
    _commands = std::make_unique<TrackingCommands>(registry.find<TrackingController>(),
                                                   registry.find<ProjectBoardController>());
    _trackingTray = std::make_unique<TrackingTray>(*_tray, registry.find<TrackingController>(),
                                                   registry.find<ProjectBoardController>());
    offerOnTheBus();
}

void AppRuntime::offerOnTheBus() {
    _bus = std::make_unique<TrackerBusService>(*_commands, QDBusConnection::sessionBus());
    if (!_bus->problem().isEmpty())
        qWarning("zorbel: the tracker is not on the session bus: %s", qPrintable(_bus->problem()));
    ServiceRegistry& registry = _root->registry();
    auto& tracking = registry.find<TrackingController>();
    auto& board = registry.find<ProjectBoardController>();
    connect(&tracking, &TrackingController::statusChanged, this, [this] { publishOnTheBus(); });
    connect(&tracking, &TrackingController::currentTargetChanged, this, [this] { publishOnTheBus(); });
    connect(&tracking, &TrackingController::todayActiveChanged, this, [this] { publishOnTheBus(); });
    // Every second: announced only when the running time jumped against the wall clock.
    connect(&tracking, &TrackingController::activeElapsedChanged, this, [this] {
        if (pinStartedAt()) publishOnTheBus();
    });
    connect(&board, &ProjectBoardController::projectsChanged, this, [this] { publishOnTheBus(); });
    connect(&board, &ProjectBoardController::tasksChanged, this, [this] { publishOnTheBus(); });
    publishOnTheBus();
}

bool AppRuntime::pinStartedAt() {
    if (!_bus || !_root) return false;
    const auto& tracking = _root->registry().find<TrackingController>();
    return _busStartedAt.follow(
        tracking.isRunning(), QDateTime::currentMSecsSinceEpoch(),
        std::chrono::duration_cast<std::chrono::milliseconds>(tracking.activeElapsed()).count());
}

void AppRuntime::publishOnTheBus() {
    if (!_bus || !_root) return;
    pinStartedAt();
    TrackerStatus state = _commands->status();
    state.startedAtMs = state.tracking ? _busStartedAt.ms() : 0;
    _bus->publish(state);
}

void AppRuntime::reportUnreachableInstance() {
    enter(StartupStep::unreachableInstance);
    if (!_singleInstance->listenError().isEmpty())
        showUnreachable(_root->registry().find<LanguageSwitcher>().localizations(), _singleInstance->listenError());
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

// Later launches would fail with nothing shown here: the user hears it from this one.
void AppRuntime::showUnreachable(const AppLocalizations& l10n, const QString& reason) {
    auto* box = new QMessageBox(QMessageBox::Warning, l10n.appTitle(), l10n.instanceUnreachable(reason),
                                QMessageBox::Ok, _context.view()->window());
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

void AppRuntime::toggleTracking() {
    if (_commands) _commands->toggle();
}

}  // namespace zorbel
