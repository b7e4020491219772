/*
 * Loads projects, tasks and sessions for one period and writes corrections back to the session
 * store. After a successful write, `save`, `remove` and `undoRemove` run `load` again, so the
 * lists always come from the store rather than from local edits. Loads may overlap: a generation
 * number lets the newest one win, and the awaits are followed by a check that the controller still
 * exists. A failed load ends in `_loadError`, whereas a failed write throws to the caller.
 */
#include "features/history/presentation/history_controller.h"

#include <algorithm>

#include <QPointer>

#include "core/utils/clock.h"
#include "core/utils/retry_once.h"
#include "features/history/domain/session_correction.h"
#include "features/projects/domain/project_repository.h"
#include "features/projects/domain/task_repository.h"
#include "features/sessions/domain/session_repository.h"

namespace zorbel {

HistoryController::HistoryController(SessionRepository& sessions, ProjectRepository& projects, TaskRepository& tasks,
                                     const Clock& clock, Scheduler& scheduler, DateTime from, DateTime to,
                                     std::optional<std::int64_t> projectFilter, QObject* parent)
    : QObject(parent),
      _sessionStore(sessions),
      _projectStore(projects),
      _taskStore(tasks),
      _clock(clock),
      _scheduler(scheduler),
      _from(from),
      _to(to),
      _projectFilter(projectFilter) {}

DateTime HistoryController::now() const { return _clock.now(); }

namespace {

// Answers a pointer into the list itself, so it must not be kept across a `load`, which replaces
// the lists.
template <typename T> const T* findById(const std::vector<T>& items, std::optional<std::int64_t> id) {
    if (!id) return nullptr;
    const auto it = std::find_if(items.begin(), items.end(), [id](const T& item) { return item.id == id; });
    return it == items.end() ? nullptr : &*it;
}

}  // namespace

const Project* HistoryController::project(std::optional<std::int64_t> id) const { return findById(_projects, id); }

const Task* HistoryController::task(std::optional<std::int64_t> id) const { return findById(_tasks, id); }

void HistoryController::_setLoadError(const QString& reason) {
    // Listeners hear only of real changes: starting a load when there was no error emits nothing.
    if (_loadError == reason) return;
    _loadError = reason;
    Q_EMIT loadErrorChanged();
}

QCoro::Task<void> HistoryController::load() {
    QPointer<HistoryController> self = this;
    const std::uint64_t generation = ++_generation;
    // False once the controller is deleted or a later load has begun. `self` is tested first,
    // since reading `_generation` needs a live controller.
    const std::function<bool()> current = [self, generation] { return self && self->_generation == generation; };
    _setLoadError({});
    // Results collect in locals until all three reads have succeeded, so a failed load leaves the
    // previous lists in place.
    std::vector<Project> projects;
    std::vector<Task> tasks;
    std::vector<WorkSession> sessions;
    std::exception_ptr error;
    try {
        auto projectsJob = retryOnce(_scheduler, "loading the history's projects", current,
                                     [this] { return _projectStore.allProjects(); });
        projects = co_await projectsJob;
        if (!current()) co_return;
        auto tasksJob = retryOnce(_scheduler, "loading the history's tasks", current,
                                  [this] { return _taskStore.allTasks(); });
        tasks = co_await tasksJob;
        if (!current()) co_return;
        auto sessionsJob = retryOnce(_scheduler, "loading the session history", current,
                                     [this] { return _sessionStore.sessionsBetween(_from, _to); });
        sessions = co_await sessionsJob;
    } catch (...) {
        error = std::current_exception();
    }
    // Comes before the error is looked at, so a superseded load cannot report its failure over a
    // newer one's state.
    if (!current()) co_return;
    if (error) {
        _setLoadError(failureReason(error));
        co_return;
    }
    if (_projectFilter) std::erase_if(sessions, [this](const WorkSession& s) { return s.projectId != _projectFilter; });
    std::reverse(sessions.begin(), sessions.end());
    _projects = std::move(projects);
    _tasks = std::move(tasks);
    // Computed from the filtered list, so with a project filter only that project's sessions are
    // compared. It has to run before `sessions` is moved away.
    _overlapping = SessionCorrection::overlapping(sessions);
    _sessions = std::move(sessions);
    _loaded = true;
    Q_EMIT changed();
}

QCoro::Task<void> HistoryController::save(WorkSession session) {
    QPointer<HistoryController> self = this;
    // An existing session keeps the active and idle times the caller set. A new one must have
    // `endedAt`, which is dereferenced below.
    if (session.id) {
        auto job = _sessionStore.updateSession(session);
        co_await job;
    } else {
        // Time worked away from the computer: the whole span is active.
        session.activeDuration = *session.endedAt - session.startedAt;
        session.idleDuration = Duration::zero();
        auto job = _sessionStore.saveSession(session);
        co_await job;
    }
    // The write has been made even if the screen has closed; only the reload is skipped. That
    // reload also supersedes any load begun before the write, whose list could be out of date.
    if (!self) co_return;
    auto reload = load();
    co_await reload;
}

QCoro::Task<WorkSession> HistoryController::remove(WorkSession session) {
    QPointer<HistoryController> self = this;
    // The session must have an id. The parameter is this coroutine's own copy, so it can still be
    // answered after the controller is gone.
    auto job = _sessionStore.removeSession(*session.id);
    co_await job;
    if (self) {
        auto reload = load();
        co_await reload;
    }
    co_return session;
}

// Expects the session that `remove` answered and gives it to `restoreSession` unchanged, whereas
// `save` would overwrite the times of a session without an id.
QCoro::Task<void> HistoryController::undoRemove(WorkSession session) {
    QPointer<HistoryController> self = this;
    auto job = _sessionStore.restoreSession(session);
    co_await job;
    if (!self) co_return;
    auto reload = load();
    co_await reload;
}

}  // namespace zorbel
