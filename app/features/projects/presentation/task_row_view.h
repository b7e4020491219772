#pragma once

#include <QWidget>

#include "features/projects/domain/task.h"

namespace zorbel {

class AppLocalizations;
class ElapsedText;
class PlayButton;
class ProjectBoardController;
class TrackingController;

// One task under its project: a sub-item arrow, the name, today's time, start/stop and a menu
// with "Delete".
class TaskRowView : public QWidget {
    Q_OBJECT
public:
    TaskRowView(const Task& task, const AppLocalizations& l10n, ProjectBoardController& board,
                TrackingController& tracking, QWidget* parent = nullptr);

    const Task& task() const { return _task; }

private:
    Task _task;
};

}  // namespace zorbel
