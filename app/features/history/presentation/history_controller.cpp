/*
 * Reads a period's sessions through the repositories and keeps them for a list that grows page by
 * page. A load fetches projects, tasks, computers and the summary with its first rows, then
 * replaces everything at once and emits changed; fetchMore continues from the row where the last
 * read stopped and emits appended. Corrections write to the store first and then run a full load.
 * A generation number, raised by each load, lets reads that were overtaken notice it and drop
 * their results.
 */
#include "features/history/presentation/history_controller.h"

#include <algorithm>
#include <utility>

#include <QPointer>

#include "core/l10n/app_localizations.h"
#include "core/utils/clock.h"
#include "core/utils/retry_once.h"
#include "features/projects/domain/names.h"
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

// The result points into the given vector, so a project or task obtained this way is valid only
// until the next successful load replaces the lists.
template <typename T> const T* findById(const std::vector<T>& items, std::optional<std::int64_t> id) {
    if (!id) return nullptr;
    const auto it = std::find_if(items.begin(), items.end(), [id](const T& item) { return item.id == id; });
    return it == items.end() ? nullptr : &*it;
}

}  // namespace

const Project* HistoryController::project(std::optional<std::int64_t> id) const { return findById(_projects, id); }

const Task* HistoryController::task(std::optional<std::int64_t> id) const { return findById(_tasks, id); }

QString HistoryController::computerOf(const WorkSession& session, const AppLocalizations& l10n) const {
    if (!severalComputers()) return {};
    // A session without a device, or with one not among the known computers, passes an empty name
    // on to computerName.
    const auto known = session.device ? _computers.find(*session.device) : _computers.end();
    return computerName(l10n, session.device, known == _computers.end() ? QString() : known->second);
}

void HistoryController::_setLoadError(const QString& reason) {
    if (_loadError == reason) return;
    _loadError = reason;
    Q_EMIT loadErrorChanged();
}

Duration HistoryController::dayTotal(LocalDate day) const {
    const auto found = _summary.activeByDay.find(day);
    return found == _summary.activeByDay.end() ? Duration::zero() : found->second;
}

bool HistoryController::canFetchMore() const {
    // A short read sets the exhausted flag, which ends paging even if fewer sessions are held than
    // the summary counts.
    return _loaded && _loadError.isEmpty() && !_exhausted && std::cmp_less(_sessions.size(), _summary.count);
}

// Clears the fetching flag on success and failure alike. A superseded fetch returns before getting
// here, so the load that overtook it clears the flag instead.
bool HistoryController::_failed(const std::exception_ptr& error) {
    _fetching = false;
    if (error) _setLoadError(failureReason(error));
    return static_cast<bool>(error);
}

QCoro::Task<void> HistoryController::load() {
    QPointer<HistoryController> self = this;
    const std::uint64_t generation = ++_generation;
    // Tests the pointer before the generation, because the controller may be destroyed while a
    // read is suspended.
    const std::function<bool()> current = [self, generation] { return self && self->_generation == generation; };
    _setLoadError({});
    // A reload after a correction keeps the rows the user had scrolled through.
    const int wanted = std::max(kPageSize, static_cast<int>(_sessions.size()));
    // Results gather in locals and reach the members only after all four reads succeed, so a
    // failed load leaves the earlier rows and names in place.
    std::vector<Project> projects;
    std::vector<Task> tasks;
    std::map<QString, QString> computers;
    SessionSpanSummary summary;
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
        auto computersJob = retryOnce(_scheduler, "loading the history's computers", current,
                                      [this] { return _sessionStore.otherComputers(); });
        computers = co_await computersJob;
        if (!current()) co_return;
        // One pass over the period answers the totals and the first rows alike.
        auto summaryJob = retryOnce(_scheduler, "loading the session history", current, [this, wanted] {
            return _sessionStore.summarizeBetween(_from, _to, _projectFilter, wanted, _computerFilter);
        });
        summary = co_await summaryJob;
    } catch (...) {
        error = std::current_exception();
    }
    if (!current() || _failed(error)) co_return;
    // The session dialog offers them in this order.
    sortByName(projects);
    sortByName(tasks);
    _projects = std::move(projects);
    _tasks = std::move(tasks);
    _computers = std::move(computers);
    // The first rows must be taken out before the summary is moved into its member on the next
    // line.
    SessionsRead page = std::move(summary.newest);
    _summary = std::move(summary);
    // Unreadable rows count as consumed: 198 sessions and 2 unreadable rows make 200, so with 200
    // wanted the list is not exhausted and the next page starts at offset 200.
    _consumed = static_cast<int>(page.sessions.size()) + page.unreadable;
    _exhausted = _consumed < wanted;
    _sessions = std::move(page.sessions);
    _loaded = true;
    Q_EMIT changed();
}

QCoro::Task<void> HistoryController::fetchMore() {
    if (!canFetchMore() || _fetching) co_return;
    QPointer<HistoryController> self = this;
    // Only remembered, not raised: a load started during this read makes the page outdated, and it
    // is dropped.
    const std::uint64_t generation = _generation;
    const std::function<bool()> current = [self, generation] { return self && self->_generation == generation; };
    _fetching = true;
    const int offset = _consumed;
    SessionsRead page;
    std::exception_ptr error;
    try {
        auto pageJob = retryOnce(_scheduler, "loading more of the session history", current, [this, offset] {
            return _sessionStore.newestBetween(_from, _to, _projectFilter, offset, kPageSize, _computerFilter);
        });
        page = co_await pageJob;
    } catch (...) {
        error = std::current_exception();
    }
    if (!current() || _failed(error)) co_return;
    // Measured in stored rows, not in sessions gained, so unreadable rows alone do not make a full
    // page look like the last one.
    const int read = static_cast<int>(page.sessions.size()) + page.unreadable;
    _consumed += read;
    _exhausted = read < kPageSize;
    // Without new sessions there is no range to announce; last would come out below first.
    if (page.sessions.empty()) co_return;
    const int first = static_cast<int>(_sessions.size());
    _sessions.insert(_sessions.end(), std::make_move_iterator(page.sessions.begin()),
                     std::make_move_iterator(page.sessions.end()));
    Q_EMIT appended(first, static_cast<int>(_sessions.size()) - 1);
}

// A failed write throws to the caller and skips the reload. A new session must have its end set,
// since the span is computed from it.
QCoro::Task<void> HistoryController::save(WorkSession session) {
    QPointer<HistoryController> self = this;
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
    // The write stands even if the screen closed meanwhile; only the reload is skipped.
    if (!self) co_return;
    auto reload = load();
    co_await reload;
}

// The session must have an id. It is returned even when the controller has gone, so the caller can
// still pass it to undoRemove.
QCoro::Task<WorkSession> HistoryController::remove(WorkSession session) {
    QPointer<HistoryController> self = this;
    auto job = _sessionStore.removeSession(*session.id);
    co_await job;
    if (self) {
        auto reload = load();
        co_await reload;
    }
    co_return session;
}

// Takes the session that remove returned and puts it back through restoreSession rather than save,
// which would update a session that has an id.
QCoro::Task<void> HistoryController::undoRemove(WorkSession session) {
    QPointer<HistoryController> self = this;
    auto job = _sessionStore.restoreSession(session);
    co_await job;
    if (!self) co_return;
    auto reload = load();
    co_await reload;
}

}  // namespace zorbel
