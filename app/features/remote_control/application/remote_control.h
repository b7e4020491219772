#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "features/remote_control/domain/launch_options.h"
#include "features/remote_control/domain/remote_command.h"
#include "features/remote_control/domain/started_at_pin.h"

namespace zorbel {

class AppLocalizations;
class ProjectBoardController;
class SingleInstance;
class TrackerBusService;
struct TrackerStatus;
class TrackingCommands;
class TrackingController;
class WindowService;

// Zorbel driven from outside its window: the one instance per user and what later launches ask
// of it (show the window, --toggle, --start NAME, --stop, --status), and the tracker on the
// session bus. The shell creates it at the single-instance step and calls one method at each
// later step of the start-up that concerns it.
class RemoteControl : public QObject {
public:
    // Leaves this launch with an exit code, without ever showing its window.
    using Leave = std::function<void(int exitCode)>;

    // lockDirectory: where the lock lives (the per-user configuration folder). `arguments` are
    // the program's, given again to a Zorbel started for a command.
    RemoteControl(const QString& lockDirectory, LaunchOptions options, QStringList arguments, WindowService& window,
                  Leave leave, QObject* parent = nullptr);
    ~RemoteControl() override;

    // This launch becomes the one instance, or hands its request to the running one: a plain
    // launch asks it to show itself, a command is asked of it (or of one started for it when none
    // runs) and its answer printed. Whether the start-up goes on. Throws when the lock cannot be
    // taken or the running instance does not take a show request.
    bool claim();
    // Later launches' requests reach this window; their commands are answered as still starting
    // until serve() is called.
    void followRequests();
    // Commands and bus calls are carried out on this tracking and this board from now on, and
    // their state is published on the session bus whenever it changes.
    void serve(TrackingController& tracking, ProjectBoardController& board);
    // A warning over the window when later launches cannot reach this one: they would fail with
    // nothing shown here.
    void reportUnreachable(const AppLocalizations& l10n);
    // Before the tracking and the board go: the bus and the commands go first, and later launches'
    // commands are answered as still starting again. This instance keeps its lock and socket
    // until it is destroyed.
    void stopServing();

private:
    // --stop and --status: asked of the running instance, never starting one.
    void askRunningInstance();
    void printStatus(const TrackerStatus& status);
    // --start and --toggle: asked of the running instance, or of one started for them.
    void askOrLaunchForCommand();
    std::optional<qint64> launchForCommand() const;

    CommandAnswer answerCommand(RemoteCommand command, const QString& argument);
    void toggleTracking();
    void publishOnTheBus();
    // Whether StartedAt moved.
    bool pinStartedAt();

    LaunchOptions _options;
    QStringList _arguments;
    WindowService& _window;
    Leave _leave;
    // Launched for a command: whether its start was answered yet.
    bool _servedLaunchingCommand = false;
    std::unique_ptr<SingleInstance> _singleInstance;
    std::unique_ptr<TrackingCommands> _commands;
    std::unique_ptr<TrackerBusService> _bus;
    StartedAtPin _busStartedAt;
    // Gone with the root view, which may go first.
    QPointer<TrackingController> _tracking;
};

}  // namespace zorbel
