/*
 * Keeps the project board's data in memory and carries out the user's changes to it. A load reads
 * the projects, then the tasks, then today's totals, and announces each part as it arrives;
 * creating or deleting something writes to the repository and then loads again instead of patching
 * the lists. The work runs in coroutines that can outlast the controller or be overtaken by a
 * newer run, so after each wait they check that they still count before touching any member.
 * Deleting what is being tracked stops the tracker first. Which cards are folded is separate
 * state, written to the preferences at each change.
 */
#include "features/projects/application/project_board_controller.h"

#include <QPointer>

#include "core/platform/preferences_store.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/retry_once.h"
#include "features/projects/domain/names.h"
#include "features/projects/domain/project_repository.h"
#include "features/projects/domain/task_repository.h"
#include "features/sessions/domain/session_repository.h"
#include "features/time_tracking/application/tracking_controller.h"

namespace zorbel {
namespace {

// Without its surrounding blanks, and no longer than a name may be (nor ending in a blank the cut
// left).
QString boardName(const QString& typed) { return cappedName(typed.trimmed()).trimmed(); }

}  // namespace

// Keeps references to all that is passed in, so those objects must outlive the controller. Nothing
// is read yet; `onInit()` starts the first load.
ProjectBoardController::ProjectBoardController(ProjectRepository& projects, TaskRepository& tasks,
                                               SessionRepository& sessions, TrackingController& tracking,
                                               const Clock& clock, Scheduler& scheduler, QObject* parent)
    : QObject(parent),
      _projectRepository(projects),
      _taskRepository(tasks),
      _sessions(sessions),
      _tracking(tracking),
      _clock(clock),
      _scheduler(scheduler) {
    // Today's totals belong to one calendar day: past midnight yesterday's must not stay on show.
    connect(&_tracking, &TrackingController::dayChanged, this,
            [this] { startDetached(refreshToday(), "refreshing today's project totals"); });
}

// Replaces the folded set with the stored one and keeps the store for later writes, so it must
// outlive the controller. No signal is sent, so a view that has already asked `isExpanded()` is
// not told.
void ProjectBoardController::rememberExpandedIn(PreferencesStore& preferences) {
    _preferences = &preferences;
    _collapsed.clear();
    const QString stored = preferences.getString(QString::fromLatin1(kCollapsedKey)).value_or(QString());
    for (const QString& id : stored.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 value = id.toLongLong(&ok);
        // Parts that are not numbers are passed over: "3,x,17" folds projects 3 and 17.
        if (ok) _collapsed.insert(value);
    }
}

// The set holds the folded projects, so expanding one removes it. A call that changes nothing
// returns early and writes nothing.
void ProjectBoardController::setExpanded(std::int64_t projectId, bool expanded) {
    if (isExpanded(projectId) == expanded) return;
    if (expanded)
        _collapsed.erase(projectId);
    else
        _collapsed.insert(projectId);
    // Without a store, folding still works but lasts only as long as this object.
    if (!_preferences) return;
    QStringList ids;
    // The set is sorted, so the text does not depend on the order of folding: 17 and then 3 still
    // gives "3,17".
    for (const std::int64_t id : _collapsed) ids << QString::number(id);
    // A failed write stays pending in the store and goes out with its next one; folding a card
    // is not worth a message.
    _preferences->setString(QString::fromLatin1(kCollapsedKey), ids.join(u','));
}

void ProjectBoardController::onInit() { startDetached(load(), "loading the project board"); }

// Returns a copy, which stays valid when a later load replaces the map. A project that is unknown
// or has no tasks gives an empty list.
std::vector<Task> ProjectBoardController::tasksOf(std::int64_t projectId) const {
    const auto it = _tasksByProject.find(projectId);
    return it == _tasksByProject.end() ? std::vector<Task>{} : it->second;
}

// A project without stored time today has no entry in the map, so a missing one reads as zero.
Duration ProjectBoardController::projectToday(std::int64_t projectId) const {
    const auto it = _todayMsByProject.find(projectId);
    return it == _todayMsByProject.end() ? Duration{0} : std::chrono::milliseconds(it->second);
}

Duration ProjectBoardController::taskToday(std::int64_t taskId) const {
    const auto it = _todayMsByTask.find(taskId);
    return it == _todayMsByTask.end() ? Duration{0} : std::chrono::milliseconds(it->second);
}

// Signals real changes only, so the reset at the start of each load is silent when there was no
// error.
void ProjectBoardController::_setLoadError(const QString& reason) {
    if (_loadError == reason) return;
    _loadError = reason;
    Q_EMIT loadErrorChanged();
}

// Publishes in steps, so a failure halfway leaves the new projects beside the tasks of the load
// before. The totals are read only when both lists came through.
QCoro::Task<void> ProjectBoardController::load() {
    // The board controller may go with a screen; the store's answers may come back after that.
    QPointer<ProjectBoardController> self(this);
    const std::uint64_t generation = ++_loadGeneration;
    // If a second load starts while the first waits, the counter goes from 1 to 2 and the first
    // finds its own 1 outdated. `self` is tested first, because the counter is gone along with the
    // controller.
    const std::function<bool()> current = [self, generation] { return self && self->_loadGeneration == generation; };
    _setLoadError({});
    std::exception_ptr error;
    try {
        auto projectsJob = retryOnce(_scheduler, "loading the projects", current,
                                     [this] { return _projectRepository.activeProjects(); });
        std::vector<Project> projects = co_await projectsJob;
        if (!current()) co_return;
        sortByName(projects);
        _projects = std::move(projects);
        Q_EMIT projectsChanged();

        auto tasksJob = retryOnce(_scheduler, "loading the tasks", current,
                                  [this] { return _taskRepository.activeTasks(); });
        std::vector<Task> tasks = co_await tasksJob;
        if (!current()) co_return;
        std::map<std::int64_t, std::vector<Task>> grouped;
        for (Task& task : tasks) grouped[task.projectId].push_back(std::move(task));
        for (auto& [projectId, group] : grouped) sortByName(group);
        _tasksByProject = std::move(grouped);
        _hasLoaded = true;
        Q_EMIT tasksChanged();
    } catch (...) {
        // Only kept for now: whether this load is still the latest is checked before the error is
        // shown, so an overtaken load cannot report its failure over a newer one.
        error = std::current_exception();
    }
    if (!current()) co_return;
    if (error) {
        _setLoadError(failureReason(error));
        // Sent after a failure as well, so whoever waits for the end of the load is not left
        // waiting.
        Q_EMIT loadFinished();
        co_return;
    }
    auto refresh = refreshToday();
    co_await refresh;
    // A failed refresh has already set the error itself and does not throw, so the load still ends
    // here. An overtaken load stays silent.
    if (current()) Q_EMIT loadFinished();
}

// Counts its runs apart from `load()`, so a refresh at midnight or after a switch of target does
// not cancel a load that is still reading the lists.
QCoro::Task<void> ProjectBoardController::refreshToday() {
    QPointer<ProjectBoardController> self(this);
    const std::uint64_t generation = ++_todayGeneration;
    const std::function<bool()> current = [self, generation] { return self && self->_todayGeneration == generation; };
    // Read once, so both ends of the range come from the same instant even if midnight passes
    // meanwhile.
    const DateTime now = _clock.now();
    std::vector<WorkSession> sessions;
    std::exception_ptr error;
    try {
        // At 14:30:00 the range runs from 00:00:00 to 14:30:01. Both ends are captured by value,
        // so a second try asks for the same range.
        auto job = retryOnce(_scheduler, "loading today's project totals", current,
                             [this, from = now.localMidnight(), to = now + std::chrono::seconds(1)] {
                                 return _sessions.sessionsBetween(from, to);
                             });
        sessions = co_await job;
    } catch (...) {
        error = std::current_exception();
    }
    if (!current()) co_return;
    // Stale totals would pass for today's: the board says it could not read them instead.
    if (error) {
        _setLoadError(failureReason(error));
        co_return;
    }
    std::map<std::int64_t, std::int64_t> byProject;
    std::map<std::int64_t, std::int64_t> byTask;
    for (const WorkSession& session : sessions) {
        const std::int64_t ms = truncatedMillis(session.activeDuration);
        // A session of 600000 ms on project 3 and task 8 adds to both totals; one without a task
        // adds to the project alone, so a project can show more than its tasks together.
        if (session.projectId) byProject[*session.projectId] += ms;
        if (session.taskId) byTask[*session.taskId] += ms;
    }
    // Both maps are replaced before the single signal, so a view never combines new project totals
    // with old task totals.
    _todayMsByProject = std::move(byProject);
    _todayMsByTask = std::move(byTask);
    Q_EMIT todayChanged();
}

// A name that is blank after trimming does nothing. If the repository fails, the exception goes on
// to the caller and the board is not reloaded.
QCoro::Task<void> ProjectBoardController::createProject(QString name) {
    const QString trimmed = boardName(name);
    if (trimmed.isEmpty()) co_return;
    QPointer<ProjectBoardController> self(this);
    auto job = _projectRepository.create(Project{std::nullopt, trimmed, std::nullopt, false});
    co_await job;
    // The controller may have been destroyed during the wait, and `load()` is a call on it.
    if (!self) co_return;
    auto reload = load();
    co_await reload;
}

QCoro::Task<void> ProjectBoardController::createTask(std::int64_t projectId, QString name) {
    const QString trimmed = boardName(name);
    if (trimmed.isEmpty()) co_return;
    QPointer<ProjectBoardController> self(this);
    auto job = _taskRepository.create(Task{std::nullopt, projectId, trimmed, false});
    co_await job;
    if (!self) co_return;
    auto reload = load();
    co_await reload;
}

// The order matters: stop the tracker, remove the project, make the tracker forget it, then
// reload. An exception from the stop or the removal ends the sequence there, so a project is not
// removed when its running session could not be stopped.
QCoro::Task<void> ProjectBoardController::deleteProject(Project project) {
    if (!project.id) co_return;
    QPointer<ProjectBoardController> self(this);
    // Saved while it still names the project, so the delete detaches it like every other session.
    if (_tracking.isRunning() && _tracking.currentProjectId() == project.id) {
        auto stopping = _tracking.stop();
        co_await stopping;
        if (!self) co_return;
    }
    auto job = _projectRepository.remove(*project.id);
    co_await job;
    if (!self) co_return;
    // Otherwise the main button's next start would name the deleted project.
    _tracking.forgetDeleted(project.id, std::nullopt);
    auto reload = load();
    co_await reload;
}

// Follows the same order as `deleteProject()`, but stops the tracker only if this very task is
// running, not another one of the same project.
QCoro::Task<void> ProjectBoardController::deleteTask(Task task) {
    if (!task.id) co_return;
    QPointer<ProjectBoardController> self(this);
    if (_tracking.isRunning() && _tracking.currentTaskId() == task.id) {
        auto stopping = _tracking.stop();
        co_await stopping;
        if (!self) co_return;
    }
    auto job = _taskRepository.remove(*task.id);
    co_await job;
    if (!self) co_return;
    _tracking.forgetDeleted(std::nullopt, task.id);
    auto reload = load();
    co_await reload;
}

QCoro::Task<void> ProjectBoardController::playProject(std::int64_t projectId) {
    QPointer<ProjectBoardController> self(this);
    // The empty second argument means the project alone, with no task.
    auto job = _tracking.playTarget(projectId, std::nullopt);
    co_await job;
    if (!self) co_return;
    // The switch may have saved a session: the totals take it in.
    auto refresh = refreshToday();
    co_await refresh;
}

// Works like `playProject()` with a task named as well, and refreshes the totals afterwards for
// the same reason.
QCoro::Task<void> ProjectBoardController::playTask(std::int64_t projectId, std::int64_t taskId) {
    QPointer<ProjectBoardController> self(this);
    auto job = _tracking.playTarget(projectId, taskId);
    co_await job;
    if (!self) co_return;
    auto refresh = refreshToday();
    co_await refresh;
}

}  // namespace zorbel
