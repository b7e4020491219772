/*
 * Carries out requests from outside the window on the tracking and the board, and reads both back
 * as one status. Either form of start first needs a loaded board, then a name that resolves to a
 * target, and then hands the play to a detached operation. An answer therefore says that a request
 * was accepted, not how it ended. Nothing is cached: names and times are read anew from the two
 * controllers, which are held by reference and must outlive this object.
 */
#include "features/remote_control/application/tracking_commands.h"

#include <chrono>

#include "core/utils/async.h"
#include "features/projects/application/project_board_controller.h"
#include "features/projects/domain/target_name.h"
#include "features/time_tracking/application/tracking_controller.h"

namespace zorbel {

TrackingCommands::TrackingCommands(TrackingController& tracking, ProjectBoardController& board)
    : _tracking(tracking), _board(board) {}

CommandAnswer TrackingCommands::start(const QString& name) {
    if (const auto notReady = boardNotReady()) return *notReady;
    return startResolved(TargetName::resolve(name, _board.projects(), _board.tasksByProject()), name);
}

// The bus gets the text alone, so "later" and "error" look the same there, and an empty string
// means accepted. A task of spaces counts as none when the name is quoted back: "Work" and
// "Design" give "Work/Design", "Work" and " " give "Work".
QString TrackingCommands::start(const QString& project, const QString& task) {
    if (const auto notReady = boardNotReady()) return notReady->text;
    const QString typed = task.trimmed().isEmpty() ? project : project + u'/' + task;
    return startResolved(TargetName::resolve(project, task, _board.projects(), _board.tasksByProject()), typed).text;
}

// Early in a start, or when the store could not be read, an empty board would make every name
// look unknown.
std::optional<CommandAnswer> TrackingCommands::boardNotReady() const {
    // Checked first, so a load error matters only while the board has not loaded.
    if (_board.hasLoaded()) return std::nullopt;
    if (!_board.loadError().isEmpty())
        return CommandAnswer{false, QStringLiteral("the projects could not be read: ") + _board.loadError()};
    // Marked later, unlike the read error above: an instance launched for this start stays up to
    // be asked again instead of leaving.
    return CommandAnswer{false, QStringLiteral("Zorbel is still loading its projects: try again"), true};
}

CommandAnswer TrackingCommands::startResolved(const TargetName& target, const QString& typed) {
    if (target.problem != TargetName::Problem::none) return {false, TargetName::describe(target.problem, typed)};
    // A play on what runs would stop it, as a second click does; asked by name, it goes on.
    if (_tracking.isTrackingTarget(target.projectId, target.taskId)) return {};
    startDetached(_tracking.playTarget(target.projectId, target.taskId), "starting tracking on request");
    return {};
}

void TrackingCommands::stop() { startDetached(_tracking.stop(), "stopping tracking on request"); }

void TrackingCommands::toggle() { startDetached(_tracking.toggle(), "toggling tracking on request"); }

QString TrackingCommands::projectName() const {
    const auto projectId = _tracking.currentProjectId();
    if (!projectId) return {};
    for (const Project& project : _board.projects())
        if (project.id == *projectId) return project.name;
    return {};
}

QString TrackingCommands::taskName() const {
    const auto projectId = _tracking.currentProjectId();
    const auto taskId = _tracking.currentTaskId();
    // Tasks are looked up within their project, so both ids are needed.
    if (!projectId || !taskId) return {};
    for (const Task& task : _board.tasksOf(*projectId))
        if (task.id == *taskId) return task.name;
    return {};
}

TrackerStatus TrackingCommands::status() const {
    using std::chrono::duration_cast;
    using std::chrono::seconds;
    TrackerStatus status;
    status.running = true;
    status.answering = true;
    status.tracking = _tracking.isRunning();
    status.paused = _tracking.status() == TrackingStatus::paused;
    if (status.tracking) {
        status.project = projectName();
        status.task = taskName();
        // Cut to whole seconds, not rounded: 1999 ms gives 1.
        status.elapsedSeconds = duration_cast<seconds>(_tracking.activeElapsed()).count();
    }
    status.todaySeconds = duration_cast<seconds>(_tracking.todayTotal()).count();
    // Stored sessions only: the running one counts from StartedAt on the client's side.
    status.storedTodaySeconds = duration_cast<seconds>(_tracking.todayActive()).count();
    return status;
}

}  // namespace zorbel
