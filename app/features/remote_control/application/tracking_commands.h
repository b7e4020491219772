#pragma once

#include <optional>

#include <QString>

#include "features/remote_control/domain/remote_command.h"
#include "features/remote_control/domain/tracker_status.h"

namespace zorbel {

class ProjectBoardController;
struct TargetName;
class TrackingController;

// What a terminal, a status bar or a key binding asks of the running instance: the same
// operations as a click in the tray or a press of the shortcut, queued behind any start or stop
// still running, with names resolved against the board.
class TrackingCommands : public TrackerOperations {
public:
    TrackingCommands(TrackingController& tracking, ProjectBoardController& board);

    // "Project" or "Project/Task". Tracking that target already goes on untouched. Not ok, with
    // why in its text, when nothing was started (later while the board is still loading).
    CommandAnswer start(const QString& name);
    // The project and the task apart (a bus call); an empty task names the project alone.
    // Returns why nothing was started, or nothing.
    QString start(const QString& project, const QString& task) override;
    void stop() override;
    void toggle() override;

    // Everything but StartedAt, which is pinned when tracking starts or resumes, not recomputed
    // each time.
    TrackerStatus status() const;
    // The names of what is being tracked; empty when none (or when it was deleted).
    QString projectName() const;
    QString taskName() const;

private:
    std::optional<CommandAnswer> boardNotReady() const;
    CommandAnswer startResolved(const TargetName& target, const QString& typed);

    TrackingController& _tracking;
    ProjectBoardController& _board;
};

}  // namespace zorbel
