/*
 * Drives a work session through a timeline that a periodic tick feeds with the idle time and the
 * suspended flag. Start, stop and the change of day pass through one gate, so their saves never
 * overlap, while ticks stay outside it and compare a segment number to notice that their session
 * has ended. Between ticks a checkpoint is written now and then, and the next run turns it into a
 * stored session. Coroutines that touch members after a wait hold a QPointer and test it first,
 * since the controller may be destroyed meanwhile.
 */
#include "features/time_tracking/presentation/tracking_controller.h"

#include <algorithm>
#include <coroutine>
#include <deque>
#include <exception>

#include <QPointer>

#include "core/platform/idle_detector.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/scheduler.h"
#include "features/break_reminder/data/local_notification.h"
#include "features/settings/domain/settings_repository.h"
#include "features/time_tracking/domain/session_checkpoint_store.h"

namespace zorbel {

// A first-come, first-served lock for coroutines. It has no mutex, so its users must all run on
// the context object's thread.
class TrackingController::OperationGate {
public:
    explicit OperationGate(QObject* context) : _context(context) {}

    struct Awaiter {
        OperationGate& gate;
        // Takes a free gate without suspending; otherwise the coroutine goes to the back of the
        // queue.
        bool await_ready() {
            if (gate._held) return false;
            gate._held = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> waiter) { gate._waiters.push_back(waiter); }
        // Nothing to claim here: release() leaves _held set when it hands over, so a newcomer
        // cannot slip in before the queued resume runs.
        void await_resume() const noexcept {}
    };

    Awaiter acquire() { return Awaiter{*this}; }

    // Hands the gate straight to the oldest waiter, resumed from the event loop rather than from
    // inside the releasing coroutine.
    void release() {
        if (_waiters.empty()) {
            _held = false;
            return;
        }
        const std::coroutine_handle<> next = _waiters.front();
        _waiters.pop_front();
        QMetaObject::invokeMethod(_context, [next] { next.resume(); }, Qt::QueuedConnection);
    }

private:
    QObject* _context;
    bool _held = false;
    std::deque<std::coroutine_handle<>> _waiters;
};

namespace {

// Releases the controller's gate at the end of an operation, also when it throws, unless the
// controller is gone.
template <typename Release>
class ScopeExit {
public:
    explicit ScopeExit(Release release) : _release(std::move(release)) {}
    ~ScopeExit() { _release(); }
    // A copy would run the release twice and let two operations in at once.
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Release _release;
};

}  // namespace

// Construction reads nothing and starts nothing; settings and recovery wait for onInit().
TrackingController::TrackingController(SaveWorkSession saveWorkSession, GetTodayActiveDuration getTodayActiveDuration,
                                       IdleDetector& idleDetector, SettingsRepository& settings,
                                       LocalNotification& notifications, SessionCheckpointStore& checkpoints,
                                       const Clock& clock, Scheduler& scheduler, QObject* parent)
    : QObject(parent),
      _saveWorkSession(saveWorkSession),
      _getTodayActiveDuration(getTodayActiveDuration),
      _idleDetector(idleDetector),
      _settings(settings),
      _notifications(notifications),
      _checkpoints(checkpoints),
      _clock(clock),
      _scheduler(scheduler),
      _gate(std::make_unique<OperationGate>(this)) {}

TrackingController::~TrackingController() { _cancelTimerAndSubscription(); }

// Counts in whole seconds and stays within 0 to 1: with a goal of 8 h (28800 s), 2 h (7200 s)
// gives 0.25 and 10 h gives 1. A goal under one second gives 0, which also avoids dividing by
// zero.
double TrackingController::goalProgress() const {
    using std::chrono::duration_cast;
    using std::chrono::seconds;
    const auto goalSeconds = duration_cast<seconds>(_dailyGoal).count();
    if (goalSeconds <= 0) return 0.0;
    const double progress = static_cast<double>(duration_cast<seconds>(todayTotal()).count()) / goalSeconds;
    return std::clamp(progress, 0.0, 1.0);
}

// A paused session still matches. A missing task matches only a session without a task, not any
// task of the project.
bool TrackingController::isTrackingTarget(qint64 projectId, std::optional<qint64> taskId) const {
    return isRunning() && _currentProjectId == projectId && _currentTaskId == taskId;
}

void TrackingController::setGoalMessages(const QString& title, const QString& body) {
    _goalTitle = title;
    _goalBody = body;
}

void TrackingController::onInit() {
    _loadSettings();
    startDetached(_recoverThenRefresh(), "session recovery");
}

// The new segment number makes a tick still waiting for its idle query give up. The open session
// is not saved here; its last checkpoint is what recovery finds.
void TrackingController::onClose() {
    _cancelTimerAndSubscription();
    ++_segment;
}

QCoro::Task<void> TrackingController::toggle() {
    QPointer<TrackingController> self = this;
    co_await _gate->acquire();
    if (!self) co_return;
    // Created only once the gate is held, so an early return above never releases a gate that was
    // not taken.
    ScopeExit release([self] {
        if (self) self->_gate->release();
    });
    // Read after the wait, because the operation ahead in the queue may have changed it.
    if (_status == TrackingStatus::stopped) {
        _start();
    } else {
        auto job = _stopLocked();
        co_await job;
    }
}

// Playing the target already being tracked just stops it; another target stops the old session and
// starts a new one. The target changes after the stop because the saved session takes its project
// and task from these fields: with project 1 running, a call for 2 saves under 1 first. A save
// that throws ends the call with the old target in place.
QCoro::Task<void> TrackingController::playTarget(qint64 projectId, std::optional<qint64> taskId) {
    QPointer<TrackingController> self = this;
    co_await _gate->acquire();
    if (!self) co_return;
    ScopeExit release([self] {
        if (self) self->_gate->release();
    });
    if (_status != TrackingStatus::stopped) {
        const bool sameTarget = _currentProjectId == projectId && _currentTaskId == taskId;
        auto job = _stopLocked();
        co_await job;
        if (!self || sameTarget) co_return;
    }
    if (_currentProjectId != projectId || _currentTaskId != taskId) {
        _currentProjectId = projectId;
        _currentTaskId = taskId;
        Q_EMIT currentTargetChanged();
    }
    _start();
}

QCoro::Task<void> TrackingController::stop() {
    QPointer<TrackingController> self = this;
    co_await _gate->acquire();
    if (!self) co_return;
    ScopeExit release([self] {
        if (self) self->_gate->release();
    });
    auto job = _stopLocked();
    co_await job;
}

// Runs again at each start, so a changed idle threshold reaches the next session. The running
// timeline keeps the one it was built with until the day changes or tracking restarts.
void TrackingController::_loadSettings() {
    _idleThreshold = _settings.idleThreshold();
    const Duration goal = _settings.dailyGoal();
    if (goal != _dailyGoal) {
        _dailyGoal = goal;
        Q_EMIT dailyGoalChanged(_dailyGoal);
        // The total is the same, but goalProgress depends on the goal and has this signal as its
        // notifier.
        Q_EMIT todayTotalChanged(todayTotal());
    }
}

QCoro::Task<void> TrackingController::_refreshToday() {
    QPointer<TrackingController> self = this;
    auto job = _getTodayActiveDuration.call();
    const Duration total = co_await job;
    if (self) _setTodayActive(total);
}

// Recovery comes first so that the total read afterwards can include the recovered session.
QCoro::Task<void> TrackingController::_recoverThenRefresh() {
    QPointer<TrackingController> self = this;
    try {
        auto recovery = _recoverPendingSession();
        co_await recovery;
    } catch (const std::exception& e) {
        // The recovered session is kept in memory and saved with the next stop; today's total
        // still has to be shown.
        qWarning("zorbel: the session left by the last run could not be stored yet: %s", e.what());
    }
    if (!self) co_return;
    auto refresh = _refreshToday();
    co_await refresh;
}

QCoro::Task<void> TrackingController::_storeUnsavedRecovery() {
    if (!_unsavedRecovery) co_return;
    QPointer<TrackingController> self = this;
    try {
        auto job = _saveWorkSession.call(*_unsavedRecovery);
        co_await job;
        // Dropped only after the save succeeds, so a failure leaves it for the next stop or change
        // of day.
        if (self) _unsavedRecovery.reset();
    } catch (const std::exception& e) {
        qWarning("zorbel: the session left by the last run could not be stored yet: %s", e.what());
    }
}

// Works without the gate, so the user can start a session while it waits; hence the second read
// before clearing. The recovered session ends at the last checkpoint, not at the present: started
// 9:00 and last written 9:40, it is stored as ending at 9:40. A checkpoint with no time in it is
// cleared without being saved.
QCoro::Task<void> TrackingController::_recoverPendingSession() {
    QPointer<TrackingController> self = this;
    std::optional<SessionCheckpoint> checkpoint;
    try {
        auto job = _checkpoints.read();
        checkpoint = co_await job;
    } catch (...) {
        // Unreadable: left in place; the next session start overwrites it.
        co_return;
    }
    if (!self || !checkpoint) co_return;
    if (checkpoint->activeDuration > Duration::zero() || checkpoint->idleDuration > Duration::zero()) {
        const WorkSession recovered{std::nullopt,           checkpoint->startedAt,   checkpoint->updatedAt,
                                    checkpoint->activeDuration, checkpoint->idleDuration, checkpoint->projectId,
                                    checkpoint->taskId};
        // Held until stored: the next session's first checkpoint replaces the one on disk.
        _unsavedRecovery = recovered;
        auto job = _saveWorkSession.call(recovered);
        co_await job;
        if (!self) co_return;
        _unsavedRecovery.reset();
    }
    // A session started while the save ran has replaced the checkpoint with its own; only the
    // recovered one is removed.
    std::optional<SessionCheckpoint> stored;
    try {
        auto job = _checkpoints.read();
        stored = co_await job;
    } catch (...) {
        co_return;
    }
    if (!self || stored != checkpoint) co_return;
    auto job = _checkpoints.clear();
    co_await job;
}

// Expects the gate to be held and does nothing if a timeline exists. Settings are loaded before
// the timeline because it takes the idle threshold when built.
void TrackingController::_start() {
    if (_timeline) return;
    _cancelTimerAndSubscription();
    _loadSettings();
    const DateTime now = _clock.now();
    _timeline.emplace(now, _idleThreshold);
    _setDayBounds(now);
    _suspended = false;
    ++_segment;
    _setElapsed(Duration::zero(), Duration::zero());
    _setStatus(TrackingStatus::running);
    _lastCheckpointAt = now;
    startDetached(_writeCheckpoint(now), "session checkpoint");
    // Errors on the stream are ignored: only its events are connected.
    _powerSubscription = connect(&_idleDetector.powerEvents(), &PowerEventStream::powerEvent, this,
                                 &TrackingController::_onPowerEvent);
    _tickTimer = _scheduler.periodic(kTickInterval, [this] { startDetached(_tick(), "tracking tick"); });
}

// The caller must hold the gate. Timer and segment number go first, so no tick alters the timeline
// during the save. The checkpoint is cleared after the save: a crash in between leaves a copy to
// recover rather than nothing. If the save throws, timeline and status stay, and a later stop can
// save again.
QCoro::Task<void> TrackingController::_stopLocked() {
    QPointer<TrackingController> self = this;
    _cancelTimerAndSubscription();
    ++_segment;
    if (_timeline) {
        const DateTime now = _clock.now();
        // Closes the last gap with the state the previous tick decided.
        _timeline->observe(now, false, false);
        auto job = _saveWorkSession.call(_segmentEndingAt(now));
        co_await job;
        if (!self) co_return;
    }
    {
        auto retry = _storeUnsavedRecovery();
        co_await retry;
        if (!self) co_return;
    }
    try {
        auto job = _checkpoints.clear();
        co_await job;
    } catch (...) {
        // A checkpoint left behind by a failed clear only repeats work at the next start.
    }
    if (!self) co_return;
    _lastCheckpointAt.reset();
    _timeline.reset();
    _dayStart.reset();
    _nextDayStart.reset();
    _suspended = false;
    _setElapsed(Duration::zero(), Duration::zero());
    _setStatus(TrackingStatus::stopped);
    // Read after the save, so the finished session can be part of the total now that the running
    // time is zero.
    auto refresh = _refreshToday();
    co_await refresh;
}

QCoro::Task<void> TrackingController::_tick() {
    if (!_timeline || _rollingOver) co_return;
    QPointer<TrackingController> self = this;
    // Remembered before the wait; a different number afterwards means another operation ended this
    // session.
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
    if (!self || segment != _segment || !_timeline || _rollingOver) co_return;

    // Taken after the poll, so the idle reading is recorded at the time it arrived.
    const DateTime now = _clock.now();
    const auto thresholdSeconds = std::chrono::duration_cast<std::chrono::seconds>(_idleThreshold).count();
    _timeline->observe(now, _suspended, idleSeconds >= static_cast<double>(thresholdSeconds));

    // The day includes its first instant and excludes the next day's: 23:59:59 stays, 00:00:00
    // rolls over, and so does a clock set back past midnight. The gap was observed just above, so
    // it still belongs to the old day's session.
    if (_dayStart && (now < *_dayStart || now >= *_nextDayStart)) {
        auto job = _rolloverDay(now);
        co_await job;
        co_return;
    }

    _setElapsed(_timeline->active(), _timeline->idle());
    _setStatus(_timeline->isIdle() ? TrackingStatus::paused : TrackingStatus::running);
    _maybeNotifyGoal(now);
    // Every tenth tick: the idle poll's round trip makes tick instants jitter by a few
    // milliseconds, and a strict 10 s comparison would then skip to the eleventh tick about
    // half the time. A clock set back also writes at once, rather than waiting for it to catch up.
    if (!_lastCheckpointAt || now - *_lastCheckpointAt >= kCheckpointInterval - kTickInterval / 2 ||
        now < *_lastCheckpointAt) {
        // 10 s less half a tick is 9.5 s, so a tick at 9.02 s passes and one at 9.99 s writes.
        // Noted before the write ends, so the ticks in between do not start another.
        _lastCheckpointAt = now;
        startDetached(_writeCheckpoint(now), "session checkpoint");
    }
}

// Ends the old session at the tick's time and begins the new one at that same instant, so nothing
// falls between them even if the gate was busy. If the save throws, the old timeline stays and the
// next tick tries again.
QCoro::Task<void> TrackingController::_rolloverDay(DateTime now) {
    QPointer<TrackingController> self = this;
    // Ticks that come while the old segment is being saved leave it alone.
    _rollingOver = true;
    const std::uint64_t segment = ++_segment;
    ScopeExit endRollover([self] {
        if (self) self->_rollingOver = false;
    });
    co_await _gate->acquire();
    if (!self) co_return;
    ScopeExit release([self] {
        if (self) self->_gate->release();
    });
    // A stop that held the gate first has already saved the session and moved the number on.
    if (segment != _segment || !_timeline) co_return;

    // Read before the timeline is replaced, so a user who was away at midnight stays paused.
    const bool wasIdle = _timeline->isIdle();
    if (_timeline->active() > Duration::zero() || _timeline->idle() > Duration::zero()) {
        auto job = _saveWorkSession.call(_segmentEndingAt(now));
        co_await job;
        if (!self) co_return;
    }
    {
        auto retry = _storeUnsavedRecovery();
        co_await retry;
        if (!self) co_return;
    }
    _timeline.emplace(now, _idleThreshold);
    _setDayBounds(now);
    _setElapsed(Duration::zero(), Duration::zero());
    _setStatus(wasIdle ? TrackingStatus::paused : TrackingStatus::running);

    // The new day's goal and checkpoint do not depend on the total being readable.
    std::exception_ptr refreshError;
    try {
        auto job = _refreshToday();
        co_await job;
    } catch (...) {
        refreshError = std::current_exception();
    }
    if (!self) co_return;
    _goalNotifiedAt.reset();
    _lastCheckpointAt = now;
    // Awaited with the gate held, so a stop waiting in the queue clears the checkpoint after this
    // write, not before it.
    auto checkpoint = _writeCheckpoint(now);
    co_await checkpoint;
    if (refreshError) std::rethrow_exception(refreshError);
}

// The values are copied before the save begins, so later ticks do not change what is written. The
// given time becomes the session's end if it has to be recovered.
QCoro::Task<void> TrackingController::_writeCheckpoint(DateTime at) {
    if (!_timeline) co_return;
    SessionCheckpoint checkpoint{_timeline->startedAt(), at,           _timeline->active(),
                                 _timeline->idle(),      _currentProjectId, _currentTaskId};
    try {
        auto job = _checkpoints.save(checkpoint);
        co_await job;
    } catch (...) {
        // Tracking goes on; the next checkpoint tries again.
    }
}

// Needs the tick's new elapsed time, since the running session counts: with 7 h 30 min stored and
// a goal of 8 h, it fires when the session reaches 30 min. Raising the goal later that day brings
// no second notice.
void TrackingController::_maybeNotifyGoal(DateTime now) {
    if (_dailyGoal <= Duration::zero()) return;
    // The tick has already moved the day bounds to the day `now` is on, so they tell whether the
    // goal was announced today without a calendar lookup every second.
    if (_goalNotifiedAt && _dayStart && *_goalNotifiedAt >= *_dayStart && *_goalNotifiedAt < *_nextDayStart) return;
    if (todayTotal() < _dailyGoal) return;
    _goalNotifiedAt = now;
    if (!_goalTitle.isEmpty())
        startDetached(_notifications.showNotification(_goalTitle, _goalBody), "daily goal notification");
}

// Sets a flag and no more; the timeline learns of it when the next tick observes.
void TrackingController::_onPowerEvent(PowerEvent event) {
    switch (event) {
    case PowerEvent::willSleep:
    case PowerEvent::screenLocked:
        _suspended = true;
        break;
    case PowerEvent::didWake:
    case PowerEvent::screenUnlocked:
        _suspended = false;
        break;
    }
}

// Can be called repeatedly: the handle and the connection are left empty, and an empty connection
// is skipped.
void TrackingController::_cancelTimerAndSubscription() {
    _tickTimer.reset();
    if (_powerSubscription) disconnect(_powerSubscription);
    _powerSubscription = {};
}

// Needs a timeline, and must run before the target fields change.
WorkSession TrackingController::_segmentEndingAt(DateTime end) const {
    return WorkSession{std::nullopt, _timeline->startedAt(), end, _timeline->active(), _timeline->idle(),
                       _currentProjectId, _currentTaskId};
}

// Asks for the start of tomorrow rather than adding 24 hours, because a day with a clock change
// lasts 23 or 25.
void TrackingController::_setDayBounds(DateTime now) {
    const LocalDate today = now.localDate();
    _dayStart = DateTime::startOfLocalDay(today);
    _nextDayStart = DateTime::startOfLocalDay(today.addDays(1));
}

void TrackingController::_setStatus(TrackingStatus value) {
    if (value == _status) return;
    _status = value;
    Q_EMIT statusChanged(_status);
}

// Values are stored before their signals, so a slot reads the new ones. The total is compared
// across both updates and announced once; a change in idle time alone leaves it silent.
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

}  // namespace zorbel
