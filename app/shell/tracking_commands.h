#pragma once

#include <optional>

#include <QString>

#include "core/platform/instance_status.h"
#include "core/platform/tracker_bus_service.h"

namespace zorbel {

class ProjectBoardController;
struct TargetName;
class TrackingController;

// What a terminal, a status bar or a key binding asks of the running instance: the same
// operations as a click in the tray or a press of the shortcut, queued behind any start or stop
// still running, with names resolved against the board.
class TrackingCommands : public TrackerOperations {
public:
    struct Outcome {
        bool ok = true;
        // Why nothing was started, one line; empty when it was.
        QString problem;
        // Nothing was started yet because the board is still loading: asking again may work.
        bool later = false;
    };

    TrackingCommands(TrackingController& tracking, ProjectBoardController& board);

    // "Project" or "Project/Task". Tracking that target already goes on untouched.
    Outcome start(const QString& name);
    // The project and the task apart (a bus call); an empty task names the project alone.
    // Returns why nothing was started, or nothing.
    QString start(const QString& project, const QString& task) override;
    void stop() override;
    void toggle() override;

    InstanceStatus status() const;
    // StartedAt is given: it is pinned when tracking starts or resumes, not recomputed each time.
    TrackerState busState(qint64 startedAtMs) const;
    // The names of what is being tracked; empty when none (or when it was deleted).
    QString projectName() const;
    QString taskName() const;

private:
    std::optional<Outcome> boardNotReady() const;
    Outcome startResolved(const TargetName& target, const QString& typed);

    TrackingController& _tracking;
    ProjectBoardController& _board;
};

}  // namespace zorbel
