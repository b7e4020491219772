#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <QObject>
#include <QString>

#include "core/utils/date_time.h"
#include "core/utils/qcoro_task.h"
#include "features/projects/domain/project.h"
#include "features/projects/domain/task.h"
#include "features/sessions/domain/session_repository.h"
#include "features/sessions/domain/work_session.h"

namespace zorbel {

class AppLocalizations;
class Clock;
class ProjectRepository;
class Scheduler;
class SessionRepository;
class TaskRepository;

// The stored sessions of one period (the statistics screen's, with its project filter), and the
// corrections made to them. Lives as long as its screen. The running session is not stored yet,
// so nothing here can touch it. A period can hold tens of thousands of sessions, so they are read
// a page at a time, newest first, as the list nears the end of what it has; the count, each
// day's total and the overlaps are read whole beforehand, so they are right before every row is.
// A failed read is tried once more after a short wait; if that fails too, `loadError` says why
// until the next load.
class HistoryController : public QObject {
    Q_OBJECT
public:
    HistoryController(SessionRepository& sessions, ProjectRepository& projects, TaskRepository& tasks,
                      const Clock& clock, Scheduler& scheduler, DateTime from, DateTime to,
                      std::optional<std::int64_t> projectFilter, QObject* parent = nullptr);

    // The sessions read so far, newest first.
    const std::vector<WorkSession>& sessions() const { return _sessions; }
    // Of the whole period, read or not.
    const std::set<std::int64_t>& overlapping() const { return _summary.overlapping; }
    int totalCount() const { return _summary.count; }
    Duration dayTotal(LocalDate day) const;
    bool canFetchMore() const;
    // Archived ones too, since stored sessions keep naming them.
    const std::vector<Project>& projects() const { return _projects; }
    const std::vector<Task>& tasks() const { return _tasks; }
    // Null when the id is none or names nothing stored any more (deleted).
    const Project* project(std::optional<std::int64_t> id) const;
    const Task* task(std::optional<std::int64_t> id) const;
    DateTime now() const;
    // Why the last load failed; empty while one runs and after one succeeded.
    const QString& loadError() const { return _loadError; }
    DateTime from() const { return _from; }
    DateTime to() const { return _to; }
    std::optional<std::int64_t> projectFilter() const { return _projectFilter; }
    // Whose sessions are listed; a change takes effect at the next load.
    const ComputerFilter& computerFilter() const { return _computerFilter; }
    void setComputerFilter(ComputerFilter computer) { _computerFilter = std::move(computer); }
    // The other computers known at the last load, by id with their names (empty while unknown).
    // None for a single computer: then no row names one.
    const std::map<QString, QString>& otherComputers() const { return _computers; }
    bool severalComputers() const { return !_computers.empty(); }
    // The session's computer as the screen names it; empty while only this one is known.
    QString computerOf(const WorkSession& session, const AppLocalizations& l10n) const;
    // Whether a load has completed: until then, no sessions does not mean none stored.
    bool loaded() const { return _loaded; }

    // Never fails: a failure ends in loadError. Reads again as many sessions as were read.
    QCoro::Task<void> load();
    // The next page of sessions, unless one is on its way or all are read; never fails.
    QCoro::Task<void> fetchMore();
    // A new session (no id) is stored with its whole span active; an existing one is rewritten.
    // The caller has checked the span.
    QCoro::Task<void> save(WorkSession session);
    // Removes the session and answers it as it was, for an undo.
    QCoro::Task<WorkSession> remove(WorkSession session);
    QCoro::Task<void> undoRemove(WorkSession session);

    static constexpr int kPageSize = 200;

Q_SIGNALS:
    // Everything may have changed.
    void changed();
    // Sessions [first, last] were read and added at the end.
    void appended(int first, int last);
    void loadErrorChanged();

private:
    void _setLoadError(const QString& reason);
    // Ends a read: whether it failed, said in loadError if so.
    bool _failed(const std::exception_ptr& error);

    SessionRepository& _sessionStore;
    ProjectRepository& _projectStore;
    TaskRepository& _taskStore;
    const Clock& _clock;
    Scheduler& _scheduler;
    DateTime _from;
    DateTime _to;
    std::optional<std::int64_t> _projectFilter;
    ComputerFilter _computerFilter;
    std::map<QString, QString> _computers;
    std::vector<WorkSession> _sessions;
    SessionSpanSummary _summary;
    // Stored rows the pages went past, unreadable ones too: where the next page starts.
    int _consumed = 0;
    bool _exhausted = false;
    bool _fetching = false;
    std::vector<Project> _projects;
    std::vector<Task> _tasks;
    QString _loadError;
    // Incremented by every load; one that a later one has superseded drops its results.
    std::uint64_t _generation = 0;
    bool _loaded = false;
};

}  // namespace zorbel
