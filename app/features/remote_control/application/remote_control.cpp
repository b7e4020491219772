#include "features/remote_control/application/remote_control.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDateTime>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include "core/l10n/app_localizations.h"
#include "core/platform/window_service.h"
#include "features/projects/application/project_board_controller.h"
#include "features/remote_control/application/command_launch.h"
#include "features/remote_control/application/tracking_commands.h"
#include "features/remote_control/data/single_instance.h"
#include "features/remote_control/data/tracker_bus_service.h"
#include "features/remote_control/domain/tracker_status.h"
#include "features/time_tracking/application/tracking_controller.h"

namespace zorbel {

RemoteControl::RemoteControl(const QString& lockDirectory, LaunchOptions options, QStringList arguments,
                             WindowService& window, Leave leave, QObject* parent)
    : QObject(parent),
      _options(std::move(options)),
      _arguments(std::move(arguments)),
      _window(window),
      _leave(std::move(leave)),
      _singleInstance(std::make_unique<SingleInstance>(lockDirectory)) {}

RemoteControl::~RemoteControl() = default;

bool RemoteControl::claim() {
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
        _window.destroy();
        return false;
    }
    return true;
}

// A command ends the launch with one line and its exit code; it never shows a window here.
void RemoteControl::askOrLaunchForCommand() {
    const auto command = _options.start ? RemoteCommand::start : RemoteCommand::toggle;
    const QString argument = _options.start.value_or(QString());
    std::optional<CommandAnswer> answer;
    try {
        answer = _singleInstance->ask(command, argument);
    } catch (const InstanceUnreachableError& e) {
        std::fprintf(stderr, "zorbel: %s\n", e.what());
        _leave(1);
        return;
    }
    if (answer) {
        if (!answer->ok) std::fprintf(stderr, "zorbel: %s\n", qPrintable(answer->text));
        _leave(answer->ok ? 0 : 1);
        return;
    }
    // None runs: one is started on its own, as any launch would start it, and asked; this launch
    // returns once it tracks, so a script may go on.
    const LaunchOutcome outcome = launchAndAsk(*_singleInstance, command, argument,
                                               [this] { return launchForCommand(); });
    if (outcome.exitCode != 0) std::fprintf(stderr, "zorbel: %s\n", qPrintable(outcome.problem));
    _leave(outcome.exitCode);
}

std::optional<qint64> RemoteControl::launchForCommand() const {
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

void RemoteControl::askRunningInstance() {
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
        _leave(1);
        return;
    }
    if (_options.stop) {
        // Nothing runs, so nothing tracks: what was asked holds.
        if (answer && !answer->ok) std::fprintf(stderr, "zorbel: %s\n", qPrintable(answer->text));
        _leave(answer && !answer->ok ? 1 : 0);
        return;
    }
    std::optional<TrackerStatus> status = TrackerStatus{};
    if (answer) {
        status = answer->ok ? TrackerStatus::fromJson(answer->text.toUtf8()) : std::nullopt;
        if (!status) {
            std::fprintf(stderr, "zorbel: %s\n",
                         answer->ok ? "the running Zorbel sent a status this version cannot read"
                                    : qPrintable(answer->text));
            _leave(1);
            return;
        }
    }
    printStatus(*status);
}

void RemoteControl::printStatus(const TrackerStatus& status) {
    const QByteArray line = _options.json ? status.toJson() : status.humanLine().toUtf8();
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    _leave(0);
}

void RemoteControl::followRequests() {
    connect(_singleInstance.get(), &SingleInstance::showRequested, this, [this](const QString& activationToken) {
        _window.show();
        _window.focus(activationToken);
    });
    connect(_singleInstance.get(), &SingleInstance::toggleTrackingRequested, this, [this] { toggleTracking(); });
    _singleInstance->setCommandHandler(
        [this](RemoteCommand command, const QString& argument) { return answerCommand(command, argument); });
}

CommandAnswer RemoteControl::answerCommand(RemoteCommand command, const QString& argument) {
    if (!_commands) return {false, QStringLiteral("Zorbel is still starting: try again"), true};
    switch (command) {
    case RemoteCommand::start: {
        const CommandAnswer answer = _commands->start(argument);
        if (_options.launchedByCommand && !answer.later) {
            // Started only for that start: when it is refused, nothing was asked of this instance
            // but to track, and it goes (once its answer is out).
            if (!answer.ok && !_servedLaunchingCommand) QTimer::singleShot(0, this, [this] { _leave(1); });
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

void RemoteControl::toggleTracking() {
    if (_commands) _commands->toggle();
}

void RemoteControl::serve(TrackingController& tracking, ProjectBoardController& board) {
    _tracking = &tracking;
    _commands = std::make_unique<TrackingCommands>(tracking, board);
    _bus = std::make_unique<TrackerBusService>(*_commands, QDBusConnection::sessionBus());
    if (!_bus->problem().isEmpty())
        qWarning("zorbel: the tracker is not on the session bus: %s", qPrintable(_bus->problem()));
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

bool RemoteControl::pinStartedAt() {
    if (!_bus || !_tracking) return false;
    return _busStartedAt.follow(
        _tracking->isRunning(), QDateTime::currentMSecsSinceEpoch(),
        std::chrono::duration_cast<std::chrono::milliseconds>(_tracking->activeElapsed()).count());
}

void RemoteControl::publishOnTheBus() {
    if (!_bus || !_tracking) return;
    pinStartedAt();
    TrackerStatus state = _commands->status();
    state.startedAtMs = state.tracking ? _busStartedAt.ms() : 0;
    _bus->publish(state);
}

void RemoteControl::stopServing() {
    _bus.reset();
    _commands.reset();
    _tracking.clear();
    _singleInstance->setCommandHandler({});
}

void RemoteControl::reportUnreachable(const AppLocalizations& l10n) {
    const QString reason = _singleInstance->listenError();
    if (reason.isEmpty()) return;
    auto* box = new QMessageBox(QMessageBox::Warning, l10n.appTitle(), l10n.instanceUnreachable(reason),
                                QMessageBox::Ok, _window.window());
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

}  // namespace zorbel
