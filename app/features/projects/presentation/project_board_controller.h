#pragma once

#include <cstdint>
#include <map>
#include <vector>

// moc cannot parse the C++20 library headers QCoro pulls in.
#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif
#include <QObject>

#include "core/di/lifecycle.h"
#include "core/utils/date_time.h"
#include "features/projects/domain/project.h"
#include "features/projects/domain/task.h"

namespace zorbel {

class Clock;
class ProjectRepository;
class SessionRepository;
class TaskRepository;
class TrackingController;

// The state behind the project board: the active projects, their tasks, and today's stored active
// time of each. Every value is replaced whole, so a view never sees a half-built map. The running
// session is not in the totals; the views add it from the tracking controller.
class ProjectBoardController : public QObject, public Lifecycle {
    Q_OBJECT
public:
    ProjectBoardController(ProjectRepository& projects, TaskRepository& tasks, SessionRepository& sessions,
                           TrackingController& tracking, const Clock& clock, QObject* parent = nullptr);

    // In the store's name order.
    const std::vector<Project>& projects() const { return _projects; }
    const std::map<std::int64_t, std::vector<Task>>& tasksByProject() const { return _tasksByProject; }
    const std::map<std::int64_t, std::int64_t>& todayMsByProject() const { return _todayMsByProject; }
    const std::map<std::int64_t, std::int64_t>& todayMsByTask() const { return _todayMsByTask; }

    std::vector<Task> tasksOf(std::int64_t projectId) const;
    Duration projectToday(std::int64_t projectId) const;
    Duration taskToday(std::int64_t taskId) const;

    QCoro::Task<void> load();
    QCoro::Task<void> refreshToday();
    QCoro::Task<void> createProject(QString name);
    QCoro::Task<void> createTask(std::int64_t projectId, QString name);
    QCoro::Task<void> deleteProject(Project project);
    QCoro::Task<void> deleteTask(Task task);
    QCoro::Task<void> playProject(std::int64_t projectId);
    QCoro::Task<void> playTask(std::int64_t projectId, std::int64_t taskId);

    void onInit() override;

Q_SIGNALS:
    void projectsChanged();
    void tasksChanged();
    // Either map of today's totals was replaced.
    void todayChanged();

private:
    ProjectRepository& _projectRepository;
    TaskRepository& _taskRepository;
    SessionRepository& _sessions;
    TrackingController& _tracking;
    const Clock& _clock;

    std::vector<Project> _projects;
    std::map<std::int64_t, std::vector<Task>> _tasksByProject;
    std::map<std::int64_t, std::int64_t> _todayMsByProject;
    std::map<std::int64_t, std::int64_t> _todayMsByTask;
};

}  // namespace zorbel
