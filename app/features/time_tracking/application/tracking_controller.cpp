#include "features/time_tracking/application/tracking_controller.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include <QPointer>

#include "core/platform/idle_detector.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/duration_sum.h"
#include "core/utils/operation_gate.h"
#include "core/utils/scheduler.h"
#include "core/utils/scope_exit.h"
#include "core/utils/writes_refused_error.h"
#include "database/app_database.h"
#include "features/settings/domain/settings_repository.h"
#include "features/time_tracking/application/day_watcher.h"
#include "features/time_tracking/application/goal_notice.h"
#include "features/time_tracking/application/session_recovery.h"
#include "features/time_tracking/domain/session_checkpoint_store.h"

namespace zorbel {
namespace {

// Releases the gate at the end of an operation, also when it throws, unless the controller is
// gone.
auto releaseOnExit(QPointer<TrackingController> self, OperationGate& gate) {
    return ScopeExit([self, &gate] {
        if (self) gate.release();
    });
}

// A session never ends before its counted time has passed: a clock set back while it ran would
// otherwise store one that ends before it starts.
DateTime endNoEarlierThanCounted(DateTime startedAt, DateTime end, Duration active, Duration idle) {
    return std::max(end, startedAt + active + idle);
}

// A lock or sleep shorter than this is a glance away, not time someone could have worked.
constexpr Duration kShortestSuspensionOffered = std::chrono::minutes(1);

}  // namespace

TrackingController::TrackingController(SaveWorkSession saveWorkSession, GetTodayActiveDuration getTodayActiveDuration,
                                       IdleDetector& idleDetector, SettingsRepository& settings,
                                       SessionCheckpointStore& checkpoints, IsSessionStored isSessionStored,
                                       const Clock& clock, Scheduler& scheduler, QObject* parent)
    : QObject(parent),
      _saveWorkSession(saveWorkSession),
      _getTodayActiveDuration(getTodayActiveDuration),
      _idleDetector(idleDetector),
      _settings(settings),
      _checkpoints(checkpoints),
      _clock(clock),
      _scheduler(scheduler),
      _recovery(std::make_unique<SessionRecovery>(saveWorkSession, isSessionStored, checkpoints, kCheckpointInterval)),
      _days(std::make_unique<DayWatcher>(clock, scheduler, idleDetector.powerEvents())),
      _goal(std::make_unique<GoalNotice>()),
      _gate(std::make_unique<OperationGate>(this)) {
    connect(_recovery.get(), &SessionRecovery::problemChanged, this, &TrackingController::recoveryProblemChanged);
    connect(_days.get(), &DayWatcher::newDay, this, [this] {
        Q_EMIT dayChanged();
        startDetached(_refreshToday(), "reloading today's total");
    });
}

TrackingController::~TrackingController() {
    // The program is ending (or the registry is being torn down) with a session open: what was
    // tracked up to now survives in the checkpoint.
    checkpointNow();
    _cancelTimerAndSubscription();
}

double TrackingController::goalProgress() const {
    using std::chrono::duration_cast;
    using std::chrono::seconds;
    const auto goalSeconds = duration_cast<seconds>(_dailyGoal).count();
    if (goalSeconds <= 0) return 0.0;
    const double progress = static_cast<double>(duration_cast<seconds>(todayTotal()).count()) / goalSeconds;
    return std::clamp(progress, 0.0, 1.0);
}

QString TrackingController::recoveryProblem() const { return _recovery->problem(); }

bool TrackingController::isTrackingTarget(qint64 projectId, std::optional<qint64> taskId) const {
    return isRunning() && _currentProjectId == projectId && _currentTaskId == taskId;
}

void TrackingController::onInit() {
    _loadSettings();
    // The day is followed while stopped too.
    _days->start();
    startDetached(_recoverThenRefresh(), "session recovery");
}

void TrackingController::onClose() {
    _cancelTimerAndSubscription();
    _days->cancelTimer();
    _slowStoreTimer.reset();
    _storeRetryTimer.reset();
    ++_segment;
}

void TrackingController::checkpointNow() {
    if (!_timeline) return;
    const ClockReading now = _clock.read();
    _timeline->setSuspended(now, _suspended());
    _checkpointAt(now);
}

void TrackingController::reloadToday() { startDetached(_refreshToday(), "reloading today's total"); }

QCoro::Task<void> TrackingController::toggle() {
    QPointer<TrackingController> self = this;
    co_await _gate->acquire();
    if (!self) co_return;
    auto release = releaseOnExit(self, *_gate);
    if (_status == TrackingStatus::stopped) {
        _start();
    } else {
        auto job = _stopLocked();
        co_await job;
    }
}

QCoro::Task<void> TrackingController::playTarget(qint64 projectId, std::optional<qint64> taskId) {
    QPointer<TrackingController> self = this;
    ++_playsWaiting;
    co_await _gate->acquire();
    if (!self) co_return;
    auto release = releaseOnExit(self, *_gate);
    // The board may have deleted the target while this play waited for its turn.
    const bool deleted = _deletedWhilePlaysWait.projects.contains(projectId) ||
                         (taskId && _deletedWhilePlaysWait.tasks.contains(*taskId));
    if (--_playsWaiting == 0) _deletedWhilePlaysWait = {};
    if (deleted) co_return;
    if (_status != TrackingStatus::stopped) {
        const bool sameTarget = _currentProjectId == projectId && _currentTaskId == taskId;
        auto job = _stopLocked();
        co_await job;
        // A stop whose save failed leaves the session open; nothing new starts over it.
        if (!self || sameTarget || _timeline) co_return;
    }
    if (_currentProjectId != projectId || _currentTaskId != taskId) {
        _currentProjectId = projectId;
        _currentTaskId = taskId;
        Q_EMIT currentTargetChanged();
    }
    _start();
}

void TrackingController::forgetDeleted(std::optional<qint64> projectId, std::optional<qint64> taskId) {
    if (_playsWaiting > 0) {
        if (projectId) _deletedWhilePlaysWait.projects.insert(*projectId);
        if (taskId) _deletedWhilePlaysWait.tasks.insert(*taskId);
    }
    std::optional<qint64> project = _currentProjectId;
    std::optional<qint64> task = _currentTaskId;
    if (projectId && project == projectId) {
        project.reset();
        task.reset();
    }
    if (taskId && task == taskId) task.reset();
    if (project == _currentProjectId && task == _currentTaskId) return;
    _currentProjectId = project;
    _currentTaskId = task;
    Q_EMIT currentTargetChanged();
}

QCoro::Task<void> TrackingController::stop() {
    QPointer<TrackingController> self = this;
    co_await _gate->acquire();
    if (!self) co_return;
    auto release = releaseOnExit(self, *_gate);
    auto job = _stopLocked();
    co_await job;
}

void TrackingController::_loadSettings() {
    _idleThreshold = _settings.idleThreshold();
    const Duration goal = _settings.dailyGoal();
    if (goal != _dailyGoal) {
        _dailyGoal = goal;
        Q_EMIT dailyGoalChanged(_dailyGoal);
        Q_EMIT todayTotalChanged(todayTotal());
    }
}

QCoro::Task<void> TrackingController::_refreshToday() {
    QPointer<TrackingController> self = this;
    const LocalDate day = _clock.now().localDate();
    auto job = _getTodayActiveDuration.call();
    DayActive stored;
    try {
        stored = co_await job;
    } catch (const DatabaseUnreadableError& e) {
        if (self) _setUnreadableDatabase(e.path());
        throw;
    }
    if (!self) co_return;
    _setUnreadableDatabase(QString());
    _days->loaded(day);
    Duration total = stored.active;
    const DateTime dayStart = DateTime::startOfLocalDay(day);
    const DateTime nextDay = DateTime::startOfLocalDay(day.addDays(1));
    const auto count = [&](const WorkSession& waiting) {
        if (waiting.startedAt >= dayStart && waiting.startedAt < nextDay)
            total = addSaturating(total, waiting.activeDuration);
    };
    for (const WorkSession& kept : _keptUntilRestart) count(kept);
    for (const StoppedSession& stopped : _stoppedUnstored) count(stopped.session);
    _setTodayActive(total);
    if (stored.unreadable != _unreadableToday) {
        _unreadableToday = stored.unreadable;
        Q_EMIT unreadableTodayChanged(_unreadableToday);
    }
}

QCoro::Task<void> TrackingController::_recoverThenRefresh() {
    QPointer<TrackingController> self = this;
    {
        auto recovery = _recovery->recover();
        co_await recovery;
    }
    if (!self) co_return;
    auto refresh = _refreshToday();
    co_await refresh;
}

void TrackingController::_start() {
    if (_timeline) return;
    _cancelTimerAndSubscription();
    _loadSettings();
    const ClockReading now = _clock.read();
    _timeline.emplace(now, _idleThreshold);
    _days->segmentStarted(now.wall);
    _asleep = false;
    _locked = false;
    ++_segment;
    _setTimeAway(std::nullopt);
    _awayCrossedMidnight = false;
    _setElapsed(Duration::zero(), Duration::zero());
    _setStatus(TrackingStatus::running);
    _checkpointAt(now);
    // A start on a later day than the loaded total (the program stayed open overnight) reloads
    // it before the goal is judged.
    if (!_days->loadedSegmentDay()) {
        _days->reloading(now.wall.localDate());
        Q_EMIT dayChanged();
        startDetached(_refreshToday(), "reloading today's total");
    }
    // A recovered or stopped session still waiting is stored now, while the database is idle.
    startDetached(_retryWaiting(), "storing a waiting session");
    _startTicking();
}

void TrackingController::_startTicking() {
    // Errors on the stream are ignored: only its events are connected.
    _powerSubscription = connect(&_idleDetector.powerEvents(), &PowerEventStream::powerEvent, this,
                                 &TrackingController::_onPowerEvent);
    _scheduleTicks();
}

void TrackingController::_scheduleTicks() {
    _tickTimer = _scheduler.periodic(kTickInterval, [this] { startDetached(_tick(), "tracking tick"); });
}

QCoro::Task<void> TrackingController::_stopLocked() {
    QPointer<TrackingController> self = this;
    _tickTimer.reset();
    if (_timeline) {
        const ClockReading now = _clock.read();
        // Closes the last gap with the state the previous tick or event decided.
        _timeline->setSuspended(now, _suspended());
        const WorkSession session = _segmentEndingAt(now.wall);
        // Kept on disk first, so the stop takes effect at once whatever the database does: a
        // database held by another program answers only after its lock wait.
        bool kept = false;
        try {
            auto keep = _checkpoints.keepStopped(SessionCheckpoint{session.startedAt, *session.endedAt,
                                                                   session.activeDuration, session.idleDuration,
                                                                   session.projectId, session.taskId});
            co_await keep;
            kept = true;
        } catch (const std::exception& e) {
            qWarning("zorbel: the stopped session could not be kept in the preferences file: %s", e.what());
        }
        if (!self) co_return;
        if (kept) {
            // Submitted before the stop completes, so whatever the caller does next in the
            // database (the board deletes the tracked project) comes after it.
            auto save = _saveWorkSession.call(session);
            const bool countsToday = _days->loadedSegmentDay().has_value();
            _endSegment();
            _stoppedUnstored.push_back({session, false});
            if (countsToday) _setTodayActive(addSaturating(_todayActive, session.activeDuration));
            if (!_slowStoreTimer && !_stoppedWaiting)
                _slowStoreTimer = _scheduler.oneShot(kSlowStore, [this] {
                    _slowStoreTimer.reset();
                    _followStoppedWaiting();
                });
            startDetached(_storeStopped(std::move(save), session), "storing the stopped session");
            co_return;
        }
        // Nowhere on disk to keep it: the session stays open (ticking and checkpointing) unless
        // the database stores it now, and the next stop tries again.
        QString failure;
        try {
            auto job = _saveWorkSession.call(session);
            co_await job;
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        if (!self) co_return;
        if (!failure.isEmpty()) {
            qWarning("zorbel: the session could not be saved: %s", qPrintable(failure));
            _setSaveFailed(true);
            if (_timeline) _scheduleTicks();
            co_return;
        }
    }
    _endSegment();
    try {
        auto job = _checkpoints.clear();
        co_await job;
    } catch (...) {
        // A checkpoint left behind is recognised as stored at the next start.
    }
    if (!self) co_return;
    {
        auto retry = _retryWaiting();
        co_await retry;
    }
    if (!self) co_return;
    auto refresh = _refreshToday();
    co_await refresh;
}

void TrackingController::_endSegment() {
    _cancelTimerAndSubscription();
    ++_segment;
    _lastCheckpointAt.reset();
    _timeline.reset();
    _setTimeAway(std::nullopt);
    _days->segmentEnded();
    _asleep = false;
    _locked = false;
    _setSaveFailed(false);
    // The session is stored or kept on disk: a crash has nothing left to lose.
    _setCheckpointProblem(QString());
    _setElapsed(Duration::zero(), Duration::zero());
    _setStatus(TrackingStatus::stopped);
}

QCoro::Task<void> TrackingController::_storeStopped(QCoro::Task<void> save, WorkSession session) {
    QPointer<TrackingController> self = this;
    bool refused = false;
    QString failure;
    try {
        co_await std::move(save);
    } catch (const WritesRefusedError&) {
        refused = true;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self) co_return;
    const auto entry = std::find_if(_stoppedUnstored.begin(), _stoppedUnstored.end(),
                                    [&](const StoppedSession& s) { return s.session.startedAt == session.startedAt; });
    if (refused) {
        // A restore waits for the restart: the session waits on disk with the recovered ones,
        // and the next start stores it into the restored database.
        if (entry != _stoppedUnstored.end()) _stoppedUnstored.erase(entry);
        _keptUntilRestart.push_back(session);
        if (_keptUntilRestart.size() == 1) Q_EMIT keptUntilRestartChanged(true);
    } else if (!failure.isEmpty()) {
        // It waits on disk, and is tried again after a pause, at the next start or stop, or at
        // the next program start.
        if (entry != _stoppedUnstored.end() && !entry->failed) {
            entry->failed = true;
            qWarning("zorbel: the stopped session could not be saved yet: %s", qPrintable(failure));
        }
        _retryStoringLater();
    } else {
        if (entry != _stoppedUnstored.end()) _stoppedUnstored.erase(entry);
        try {
            auto forget = _checkpoints.forgetUnsaved(SessionCheckpoint{session.startedAt, *session.endedAt,
                                                                       session.activeDuration, session.idleDuration,
                                                                       session.projectId, session.taskId});
            co_await forget;
        } catch (...) {
            // Still on disk: the next try finds it stored and forgets it then.
        }
        if (!self) co_return;
    }
    _followStoppedWaiting();
    if (!failure.isEmpty()) co_return;
    if (!refused) {
        // The database answers again: whatever else waits is stored now.
        auto retry = _retryWaiting();
        co_await retry;
        if (!self) co_return;
    }
    auto refresh = _refreshToday();
    co_await refresh;
}

QCoro::Task<void> TrackingController::_retryWaiting() {
    QPointer<TrackingController> self = this;
    // A stopped session whose save is under way would look not stored yet and be stored twice;
    // its answer tries the others.
    if (std::any_of(_stoppedUnstored.begin(), _stoppedUnstored.end(),
                    [](const StoppedSession& s) { return !s.failed; }))
        co_return;
    {
        auto retry = _recovery->retry();
        co_await retry;
    }
    if (!self || _stoppedUnstored.empty()) co_return;
    std::vector<SessionCheckpoint> waiting;
    try {
        auto list = _checkpoints.unsaved();
        waiting = co_await list;
    } catch (...) {
        co_return;
    }
    if (!self) co_return;
    const std::size_t before = _stoppedUnstored.size();
    // A stopped session whose save is still under way is waiting on disk too, and stays.
    std::erase_if(_stoppedUnstored, [&](const StoppedSession& stopped) {
        return std::none_of(waiting.begin(), waiting.end(), [&](const SessionCheckpoint& w) {
            return w.startedAt.millisSinceEpochFloor() == stopped.session.startedAt.millisSinceEpochFloor();
        });
    });
    if (_stoppedUnstored.size() == before) {
        if (std::any_of(_stoppedUnstored.begin(), _stoppedUnstored.end(),
                        [](const StoppedSession& s) { return s.failed; }))
            _retryStoringLater();
        co_return;
    }
    _followStoppedWaiting();
    auto refresh = _refreshToday();
    co_await refresh;
}

void TrackingController::_retryStoringLater() {
    if (_storeRetryTimer) return;
    _storeRetryTimer = _scheduler.oneShot(kStoreRetryPause, [this] {
        _storeRetryTimer.reset();
        startDetached(_retryWaiting(), "storing a stopped session");
    });
}

void TrackingController::_followStoppedWaiting() {
    if (_stoppedUnstored.empty()) {
        _slowStoreTimer.reset();
        _storeRetryTimer.reset();
    }
    // A save that answers within a moment says nothing.
    const bool waiting = !_stoppedUnstored.empty() && !_slowStoreTimer;
    if (waiting == _stoppedWaiting) return;
    _stoppedWaiting = waiting;
    Q_EMIT stoppedWaitingChanged(_stoppedWaiting);
}

QCoro::Task<void> TrackingController::_tick() {
    if (!_timeline || _heldByOtherThanRollover()) co_return;
    QPointer<TrackingController> self = this;
    const std::uint64_t segment = _segment;
    double idleSeconds = 0.0;
    try {
        auto job = _idleDetector.idleSeconds();
        idleSeconds = co_await job;
    } catch (...) {
        // A failed poll counts as a user who is present.
        idleSeconds = 0.0;
    }
    // The segment this tick was asked for may have been stopped or replaced meanwhile.
    if (!self || segment != _segment || !_timeline || _heldByOtherThanRollover()) co_return;

    const ClockReading now = _clock.read();
    _timeline->observe(now, _suspended(), Duration(std::llround(std::max(idleSeconds, 0.0) * 1e6)));
    _followTimeAway();

    // Only forward across midnight: a clock set back before the segment's day carries on without
    // a split (a split there would store a session that ends before it starts). While a rollover
    // saves, or after one could not, the old segment goes on being shown and checkpointed: a
    // crash then loses seconds, not everything since midnight.
    if (!_rollingOver && _days->pastSegmentDay(now.wall)) {
        auto job = _rolloverDay(now);
        const bool rolledOver = co_await job;
        if (!self || rolledOver || segment != _segment || !_timeline) co_return;
    }

    _publishTimeline();
    _judgeGoal(now.wall);
    // Every tenth tick: the idle poll's round trip makes tick instants jitter by a few
    // milliseconds, and a strict 10 s comparison would then skip to the eleventh tick about
    // half the time. Counted on the boot-time clock, so the first tick after a suspension writes.
    if (!_lastCheckpointAt || now.boottime - *_lastCheckpointAt >= kCheckpointInterval - kTickInterval / 2)
        _checkpointAt(now);
}

QCoro::Task<bool> TrackingController::_rolloverDay(ClockReading now) {
    QPointer<TrackingController> self = this;
    const std::uint64_t segment = _segment;
    co_await _gate->acquire();
    if (!self) co_return false;
    auto release = releaseOnExit(self, *_gate);
    if (segment != _segment || !_timeline) co_return false;
    _rollingOver = true;
    auto done = ScopeExit([self] {
        if (self) self->_rollingOver = false;
    });

    const bool wasIdle = _timeline->isIdle();
    if (_timeline->active() > Duration::zero() || _timeline->idle() > Duration::zero()) {
        try {
            auto job = _saveWorkSession.call(_segmentEndingAt(now.wall));
            co_await job;
        } catch (const std::exception& e) {
            // The segment stays open and the next tick tries again; the console hears of it once
            // per failing stretch, not at every try.
            if (!self) co_return false;
            if (!_saveFailed) qWarning("zorbel: the session could not be saved at midnight: %s", e.what());
            _setSaveFailed(true);
            co_return false;
        }
        if (!self) co_return false;
        _setSaveFailed(false);
    }
    ++_segment;
    _timeline.emplace(now, _idleThreshold);
    if (_suspended()) _timeline->setSuspended(now, true);
    // The stored segment holds the stretch's idle time now: the history's Edit corrects it.
    _setTimeAway(std::nullopt);
    _awayCrossedMidnight = wasIdle;
    _days->segmentStarted(now.wall);
    _setElapsed(Duration::zero(), Duration::zero());
    _setStatus(wasIdle ? TrackingStatus::paused : TrackingStatus::running);
    _goal->dayRolledOver();
    _lastCheckpointAt = now.boottime;
    auto checkpoint = _writeCheckpoint(now.wall);
    co_await checkpoint;
    if (!self) co_return true;

    _days->reloading(now.wall.localDate());
    Q_EMIT dayChanged();
    auto refresh = _refreshToday();
    co_await refresh;
    co_return true;
}

QCoro::Task<void> TrackingController::_writeCheckpoint(DateTime at) {
    if (!_timeline) co_return;
    QPointer<TrackingController> self = this;
    const std::uint64_t segment = _segment;
    const Duration active = _timeline->active();
    const Duration idle = _timeline->idle();
    // Like a stored session, it never ends before its counted time has passed, so the counted
    // time always fits between its start and its last update.
    SessionCheckpoint checkpoint{_timeline->startedAt(),
                                 endNoEarlierThanCounted(_timeline->startedAt(), at, active, idle),
                                 active,
                                 idle,
                                 _currentProjectId,
                                 _currentTaskId};
    try {
        auto job = _checkpoints.save(checkpoint);
        co_await job;
        if (self && segment == _segment) _setCheckpointProblem(QString());
    } catch (...) {
        // Tracking goes on and the next checkpoint tries again, but the user is told that a
        // crash would now lose the session (unless it was stored meanwhile).
        if (self && segment == _segment) _setCheckpointProblem(_checkpoints.location());
    }
}

bool TrackingController::_heldByOtherThanRollover() const { return _gate->isHeld() && !_rollingOver; }

void TrackingController::_checkpointAt(const ClockReading& at) {
    _lastCheckpointAt = at.boottime;
    startDetached(_writeCheckpoint(at.wall), "session checkpoint");
}

void TrackingController::_judgeGoal(DateTime now) {
    // Stored time of another day (a total not reloaded yet) must not count towards this day.
    if (_days->loadedSegmentDay()) _goal->judge(now, todayTotal(), _dailyGoal);
}

void TrackingController::_onPowerEvent(PowerEvent event) {
    switch (event) {
    case PowerEvent::willSleep: _asleep = true; break;
    case PowerEvent::didWake: _asleep = false; break;
    case PowerEvent::screenLocked: _locked = true; break;
    case PowerEvent::screenUnlocked: _locked = false; break;
    }
    if (!_timeline) return;
    // The accounting changes at the event's instant, however soon the machine sleeps and however
    // late the next tick comes.
    _timeline->setSuspended(_clock.read(), _suspended());
    _followTimeAway();
    if (_gate->isHeld()) return;
    _publishTimeline();
    // Written now: a sleep may follow within a fraction of a second.
    if (_suspended()) _checkpointAt(_timeline->lastObservedAt());
}

bool TrackingController::countAwayAsActive(const TimeAway& stretch) {
    if (!_timeline || !_timeAway || _timeAway->id != stretch.id || _timeAway->counted || _gate->isHeld()) return false;
    _awayMoved = _timeline->moveIdleToActive(_timeAway->idle);
    TimeAway counted = *_timeAway;
    counted.counted = true;
    _setTimeAway(counted);
    _applyChoice(_awayMoved, Duration::zero());
    return true;
}

bool TrackingController::undoCountAway(const TimeAway& stretch) {
    if (!_timeline || !_timeAway || _timeAway->id != stretch.id || !_timeAway->counted || _gate->isHeld()) return false;
    const Duration moved = _timeline->moveActiveToIdle(_awayMoved);
    _awayMoved = Duration::zero();
    TimeAway offered = *_timeAway;
    offered.counted = false;
    _setTimeAway(offered);
    _applyChoice(Duration::zero(), moved);
    return true;
}

void TrackingController::dismissTimeAway(const TimeAway& stretch) {
    if (_timeAway && _timeAway->id == stretch.id) _setTimeAway(std::nullopt);
}

void TrackingController::_applyChoice(Duration toActive, Duration toIdle) {
    if (toActive == Duration::zero() && toIdle == Duration::zero()) return;
    const ClockReading now = _clock.read();
    _publishTimeline();
    _judgeGoal(now.wall);
    // Written at once, so a crash keeps the user's choice.
    _checkpointAt(now);
}

void TrackingController::_followTimeAway() {
    if (_timeline->isIdle()) {
        _setTimeAway(std::nullopt);
        return;
    }
    const bool crossedMidnight = std::exchange(_awayCrossedMidnight, false);
    const std::optional<SessionTimeline::AwayStretch>& ended = _timeline->endedStretch();
    if (!ended || crossedMidnight) return;
    if (ended->idle <= Duration::zero()) return;
    if (!ended->inputMissing && ended->length < kShortestSuspensionOffered) return;
    if (!_settings.askAboutTimeAway()) return;
    _setTimeAway(TimeAway{++_lastAwayId, ended->idle, false});
}

void TrackingController::_setTimeAway(std::optional<TimeAway> value) {
    if (!value && !_timeAway) return;
    if (!value) _awayMoved = Duration::zero();
    _timeAway = value;
    Q_EMIT timeAwayChanged();
}

void TrackingController::_publishTimeline() {
    _setElapsed(_timeline->active(), _timeline->idle());
    _setStatus(_timeline->isIdle() ? TrackingStatus::paused : TrackingStatus::running);
}

void TrackingController::_cancelTimerAndSubscription() {
    _tickTimer.reset();
    if (_powerSubscription) disconnect(_powerSubscription);
    _powerSubscription = {};
}

WorkSession TrackingController::_segmentEndingAt(DateTime end) const {
    const Duration active = _timeline->active();
    const Duration idle = _timeline->idle();
    return WorkSession{std::nullopt,
                       _timeline->startedAt(),
                       endNoEarlierThanCounted(_timeline->startedAt(), end, active, idle),
                       active,
                       idle,
                       _currentProjectId,
                       _currentTaskId};
}

void TrackingController::_setStatus(TrackingStatus value) {
    if (value == _status) return;
    _status = value;
    Q_EMIT statusChanged(_status);
}

void TrackingController::_setElapsed(Duration active, Duration idle) {
    const Duration totalBefore = todayTotal();
    if (active != _activeElapsed) {
        _activeElapsed = active;
        Q_EMIT activeElapsedChanged(_activeElapsed);
    }
    if (idle != _idleElapsed) {
        _idleElapsed = idle;
        Q_EMIT idleElapsedChanged(_idleElapsed);
    }
    if (todayTotal() != totalBefore) Q_EMIT todayTotalChanged(todayTotal());
}

void TrackingController::_setTodayActive(Duration value) {
    if (value == _todayActive) return;
    _todayActive = value;
    Q_EMIT todayActiveChanged(_todayActive);
    Q_EMIT todayTotalChanged(todayTotal());
}

void TrackingController::_setSaveFailed(bool value) {
    if (value == _saveFailed) return;
    _saveFailed = value;
    Q_EMIT saveFailedChanged(_saveFailed);
}

void TrackingController::_setUnreadableDatabase(const QString& value) {
    if (value == _unreadableDatabase) return;
    _unreadableDatabase = value;
    Q_EMIT unreadableDatabaseChanged(_unreadableDatabase);
}

void TrackingController::_setCheckpointProblem(const QString& value) {
    if (value == _checkpointProblem) return;
    _checkpointProblem = value;
    Q_EMIT checkpointProblemChanged(_checkpointProblem);
}

}  // namespace zorbel
