#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include <QObject>
#include <QString>

#include "core/di/lifecycle.h"
#include "core/utils/date_time.h"
#include "core/utils/qcoro_task.h"
#include "features/projects/domain/project.h"
#include "features/projects/domain/task.h"

namespace zorbel {

class Clock;
class PreferencesStore;
class ProjectRepository;
class Scheduler;
class SessionRepository;
class TaskRepository;
class TrackingController;

// The state behind the project board: the active projects, their tasks, and today's stored active
// time of each. Every value is replaced whole, so a view never sees a half-built map. The running
// session is not in the totals; the views add it from the tracking controller. A failed query is
// tried once more after a short wait; if that fails too, `loadError` says why until the next load.
class ProjectBoardController : public QObject, public Lifecycle {
    Q_OBJECT
public:
    ProjectBoardController(ProjectRepository& projects, TaskRepository& tasks, SessionRepository& sessions,
                           TrackingController& tracking, const Clock& clock, Scheduler& scheduler,
                           QObject* parent = nullptr);

    // By name, numbers in names by their value ("Task 2" before "Task 10"); tasks likewise.
    const std::vector<Project>& projects() const { return _projects; }
    const std::map<std::int64_t, std::vector<Task>>& tasksByProject() const { return _tasksByProject; }
    const std::map<std::int64_t, std::int64_t>& todayMsByProject() const { return _todayMsByProject; }
    const std::map<std::int64_t, std::int64_t>& todayMsByTask() const { return _todayMsByTask; }

    std::vector<Task> tasksOf(std::int64_t projectId) const;
    Duration projectToday(std::int64_t projectId) const;
    Duration taskToday(std::int64_t taskId) const;
    // Why the last load (or refresh of today's totals) failed; empty while one runs and after
    // one succeeded.
    const QString& loadError() const { return _loadError; }
    // Projects and tasks have been read at least once: before that, no name can be looked up.
    bool hasLoaded() const { return _hasLoaded; }

    // Which cards the user folded, kept across restarts when a preferences store is given
    // (under kCollapsedKey: the folded projects' ids, comma-separated); every card is open
    // until folded. Shared by the board of the home screen and the full page.
    static constexpr const char* kCollapsedKey = "board_collapsed_projects";
    void rememberExpandedIn(PreferencesStore& preferences);
    bool isExpanded(std::int64_t projectId) const { return !_collapsed.contains(projectId); }
    void setExpanded(std::int64_t projectId, bool expanded);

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
    void loadErrorChanged();
    // The latest load has ended, read or failed.
    void loadFinished();

private:
    void _setLoadError(const QString& reason);

    ProjectRepository& _projectRepository;
    TaskRepository& _taskRepository;
    SessionRepository& _sessions;
    TrackingController& _tracking;
    const Clock& _clock;
    Scheduler& _scheduler;

    std::vector<Project> _projects;
    std::map<std::int64_t, std::vector<Task>> _tasksByProject;
    std::map<std::int64_t, std::int64_t> _todayMsByProject;
    std::map<std::int64_t, std::int64_t> _todayMsByTask;
    QString _loadError;
    std::set<std::int64_t> _collapsed;
    PreferencesStore* _preferences = nullptr;
    // Incremented by every load (and every refresh of the totals); one that a later one has
    // superseded drops its results.
    std::uint64_t _loadGeneration = 0;
    bool _hasLoaded = false;
    std::uint64_t _todayGeneration = 0;
};

}  // namespace zorbel
