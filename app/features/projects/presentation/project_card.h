#pragma once

#include <functional>
#include <vector>

#include <QFrame>

#include "features/projects/domain/project.h"
#include "features/projects/domain/task.h"

class QToolButton;
class QVBoxLayout;

namespace zorbel {

class AppLocalizations;
class ProjectBoardController;
class TrackingController;

// One project: a header with the expand arrow, the name, today's time, start/stop and a menu
// ("Add task", "Delete"), and below it, while expanded, its tasks. Only the task list is rebuilt
// when the board's tasks change, and only when this project's tasks did.
class ProjectCard : public QFrame {
    Q_OBJECT
public:
    // `taskShown`, when given, keeps only the tasks it accepts (the board's filter).
    ProjectCard(const Project& project, bool expanded, const AppLocalizations& l10n, ProjectBoardController& board,
                TrackingController& tracking, QWidget* parent = nullptr,
                std::function<bool(const Task&)> taskShown = {});

    const Project& project() const { return _project; }
    bool expanded() const { return _expanded; }
    void setExpanded(bool expanded);

Q_SIGNALS:
    void expandedChanged(bool expanded);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _showTasks();

    Project _project;
    bool _expanded;
    const AppLocalizations& _l10n;
    ProjectBoardController& _board;
    TrackingController& _tracking;
    QToolButton* _expandButton;
    QWidget* _tasksBox;
    QVBoxLayout* _tasksLayout;
    std::function<bool(const Task&)> _taskShown;
    std::vector<Task> _shownTasks;
    bool _tasksShown = false;
};

}  // namespace zorbel
