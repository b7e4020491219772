#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QMetaObject>
#include <QObject>
#include <QString>

#include "core/di/lifecycle.h"
#include "core/platform/power_event.h"
#include "core/utils/clock.h"
#include "core/utils/date_time.h"
#include "core/utils/qcoro_task.h"
#include "features/settings/domain/setting_keys.h"
#include "features/time_tracking/domain/get_today_active_duration.h"
#include "features/time_tracking/domain/is_session_stored.h"
#include "features/time_tracking/domain/save_work_session.h"
#include "features/time_tracking/domain/session_checkpoint.h"
#include "features/time_tracking/domain/session_timeline.h"
#include "features/time_tracking/domain/tracking_status.h"

namespace zorbel {

class DayWatcher;
class GoalNotice;
class IdleDetector;
class OperationGate;
class Scheduler;
class SessionCheckpointStore;
class SessionRecovery;
class SettingsRepository;
class TimerHandle;

// Time away from the machine that the user may count as work: the idle time of one stretch of
// the running session, offered once tracking resumes.
struct TimeAway {
    // Tells stretches apart: a choice about an older one, offered no longer, changes nothing.
    std::uint64_t id = 0;
    // The stretch's idle time, the threshold's worth moved back at its start included.
    Duration idle{0};
    // Whether it was counted as work (and can still be undone).
    bool counted = false;
};

// The single owner of the running work session: start and stop, the one-second tick that polls
// the idle time, the automatic pause, sleep and lock, the split at midnight, the checkpoint, the
// stored sessions and today's total with its daily goal. It composes the recovery of what the
// last run left, the watch on the calendar day and the goal notice.
class TrackingController : public QObject, public Lifecycle {
    Q_OBJECT
    Q_PROPERTY(zorbel::TrackingStatus status READ status NOTIFY statusChanged)
    Q_PROPERTY(zorbel::Duration activeElapsed READ activeElapsed NOTIFY activeElapsedChanged)
    Q_PROPERTY(zorbel::Duration idleElapsed READ idleElapsed NOTIFY idleElapsedChanged)
    Q_PROPERTY(zorbel::Duration todayActive READ todayActive NOTIFY todayActiveChanged)
    Q_PROPERTY(zorbel::Duration dailyGoal READ dailyGoal NOTIFY dailyGoalChanged)
    Q_PROPERTY(std::optional<qint64> currentProjectId READ currentProjectId NOTIFY currentTargetChanged)
    Q_PROPERTY(std::optional<qint64> currentTaskId READ currentTaskId NOTIFY currentTargetChanged)
    // The last save at stop (one that could not be kept in the preferences file first) or at
    // midnight failed: the session is still open and the next stop, or tick, tries again.
    Q_PROPERTY(bool saveFailed READ saveFailed NOTIFY saveFailedChanged)
    // A stopped session the database has not stored for more than a moment (busy, or failing):
    // it waits in the preferences file, counts in today's total, and is stored as soon as the
    // database answers.
    Q_PROPERTY(bool stoppedWaiting READ stoppedWaiting NOTIFY stoppedWaitingChanged)
    // Today's stored rows that could not be read, and so are not in todayActive.
    Q_PROPERTY(int unreadableToday READ unreadableToday NOTIFY unreadableTodayChanged)
    // A stop found the database waiting for a restore to be put in place: its session waits in
    // the preferences file and is stored at the next start.
    Q_PROPERTY(bool keptUntilRestart READ keptUntilRestart NOTIFY keptUntilRestartChanged)
    // Where the checkpoint could not be written (the running session is not protected against a
    // crash), or empty while checkpoints are written.
    Q_PROPERTY(QString checkpointProblem READ checkpointProblem NOTIFY checkpointProblemChanged)
    // Where a session recovered from the last run was set aside uncounted because it could not
    // be trusted (shown for the rest of the run), or empty.
    Q_PROPERTY(QString recoveryProblem READ recoveryProblem NOTIFY recoveryProblemChanged)
    // The database file that no longer reads as a database (today's total then means nothing),
    // or empty while it reads.
    Q_PROPERTY(QString unreadableDatabase READ unreadableDatabase NOTIFY unreadableDatabaseChanged)
    // Derived: todayActive + activeElapsed, and its share of the daily goal.
    Q_PROPERTY(zorbel::Duration todayTotal READ todayTotal NOTIFY todayTotalChanged)
    Q_PROPERTY(double goalProgress READ goalProgress NOTIFY todayTotalChanged)

public:
    static constexpr Duration kTickInterval = std::chrono::seconds(1);
    static constexpr Duration kCheckpointInterval = std::chrono::seconds(10);
    // A stopped session's save that takes longer than this is said on the screen; one that failed
    // is tried again after the pause (each try already waits for the database's lock).
    static constexpr Duration kSlowStore = std::chrono::seconds(1);
    static constexpr Duration kStoreRetryPause = std::chrono::seconds(30);

    // The use cases belong to the controller; the rest is shared and must outlive it.
    TrackingController(SaveWorkSession saveWorkSession, GetTodayActiveDuration getTodayActiveDuration,
                       IdleDetector& idleDetector, SettingsRepository& settings, SessionCheckpointStore& checkpoints,
                       IsSessionStored isSessionStored, const Clock& clock, Scheduler& scheduler,
                       QObject* parent = nullptr);
    ~TrackingController() override;

    TrackingStatus status() const { return _status; }
    Duration activeElapsed() const { return _activeElapsed; }
    Duration idleElapsed() const { return _idleElapsed; }
    Duration todayActive() const { return _todayActive; }
    Duration dailyGoal() const { return _dailyGoal; }
    std::optional<qint64> currentProjectId() const { return _currentProjectId; }
    std::optional<qint64> currentTaskId() const { return _currentTaskId; }
    bool saveFailed() const { return _saveFailed; }
    bool stoppedWaiting() const { return _stoppedWaiting; }
    int unreadableToday() const { return _unreadableToday; }
    bool keptUntilRestart() const { return !_keptUntilRestart.empty(); }
    QString checkpointProblem() const { return _checkpointProblem; }
    QString recoveryProblem() const;
    QString unreadableDatabase() const { return _unreadableDatabase; }

    Duration todayTotal() const { return _todayActive + _activeElapsed; }
    double goalProgress() const;
    bool isRunning() const { return _status != TrackingStatus::stopped; }
    bool isTrackingTarget(qint64 projectId, std::optional<qint64> taskId) const;

    // Start and stop run one after another in call order. A stop ends the session at once: it
    // completes once the session is kept on disk and its save submitted, and the save goes on
    // without holding up a start that follows.
    QCoro::Task<void> toggle();
    QCoro::Task<void> playTarget(qint64 projectId, std::optional<qint64> taskId);
    QCoro::Task<void> stop();

    // A project (with its tasks) or a task was deleted: the current target stops naming it, so
    // the next start, or the session still open, is stored detached like the deleted one's
    // other sessions rather than pointing at a row that no longer exists.
    void forgetDeleted(std::optional<qint64> projectId, std::optional<qint64> taskId);

    // The last stretch away of the running session, while the user may still count it as work:
    // until dismissed, until the next time away, until the session ends or the day rolls over.
    const std::optional<TimeAway>& timeAway() const { return _timeAway; }
    // Moves the stretch's idle time to active in the running session, at once, and writes the
    // checkpoint with the new split. Whether it moved: not for a stretch no longer offered.
    bool countAwayAsActive(const TimeAway& stretch);
    // Moves back what counting the stretch moved.
    bool undoCountAway(const TimeAway& stretch);
    void dismissTimeAway(const TimeAway& stretch);

    // Announces the daily goal reached, once per day.
    GoalNotice& goalNotice() { return *_goal; }

    // Writes the running session's checkpoint at this instant: the program is about to end
    // (quit, logout, a termination signal), and the next start recovers it whole.
    void checkpointNow();
    // Reloads today's total from the store, without waiting (stored sessions changed).
    void reloadToday();

    void onInit() override;
    void onClose() override;

Q_SIGNALS:
    void statusChanged(zorbel::TrackingStatus status);
    void activeElapsedChanged(zorbel::Duration value);
    void idleElapsedChanged(zorbel::Duration value);
    void todayActiveChanged(zorbel::Duration value);
    void dailyGoalChanged(zorbel::Duration value);
    void currentTargetChanged();
    void todayTotalChanged(zorbel::Duration value);
    void saveFailedChanged(bool value);
    void stoppedWaitingChanged(bool value);
    void checkpointProblemChanged(const QString& value);
    void recoveryProblemChanged(const QString& value);
    void unreadableTodayChanged(int value);
    void keptUntilRestartChanged(bool value);
    void unreadableDatabaseChanged(const QString& value);
    // The local calendar day moved on (midnight, a start on a later day, a wake from sleep);
    // today's total is being reloaded for it, and anything else keyed to the day follows.
    void dayChanged();
    void timeAwayChanged();

private:
    void _loadSettings();
    QCoro::Task<void> _refreshToday();
    QCoro::Task<void> _recoverThenRefresh();
    void _start();
    QCoro::Task<void> _stopLocked();
    // The session is stopped and kept on disk; the save was submitted at the stop.
    QCoro::Task<void> _storeStopped(QCoro::Task<void> save, WorkSession session);
    // Stores the sessions waiting on disk, then forgets the stopped ones no longer waiting.
    QCoro::Task<void> _retryWaiting();
    void _retryStoringLater();
    void _followStoppedWaiting();
    // The open segment ends: no tick, no checkpoint, status stopped.
    void _endSegment();
    QCoro::Task<void> _tick();
    // Whether the old segment was stored and a new one began.
    QCoro::Task<bool> _rolloverDay(ClockReading now);
    QCoro::Task<void> _writeCheckpoint(DateTime at);
    // Writes the checkpoint for `at` without waiting, and counts the next interval from it.
    void _checkpointAt(const ClockReading& at);
    void _judgeGoal(DateTime now);
    void _onPowerEvent(PowerEvent event);
    bool _suspended() const { return _asleep || _locked; }
    // Ticks go on while a rollover saves the old segment, and stand aside for starts and stops.
    bool _heldByOtherThanRollover() const;
    void _startTicking();
    // Starts the tick from now. A stop that could not save restarts it alone: the power
    // subscription was never dropped.
    void _scheduleTicks();
    void _cancelTimerAndSubscription();
    void _publishTimeline();
    // After an observation or a power event: offers the stretch away that just ended, and takes
    // back the offer when a new one begins.
    void _followTimeAway();
    void _setTimeAway(std::optional<TimeAway> value);
    void _applyChoice(Duration toActive, Duration toIdle);
    // The running segment as a finished session that ends at `end`.
    WorkSession _segmentEndingAt(DateTime end) const;

    void _setStatus(TrackingStatus value);
    void _setElapsed(Duration active, Duration idle);
    void _setTodayActive(Duration value);
    void _setSaveFailed(bool value);
    void _setCheckpointProblem(const QString& value);
    void _setUnreadableDatabase(const QString& value);

    SaveWorkSession _saveWorkSession;
    GetTodayActiveDuration _getTodayActiveDuration;
    IdleDetector& _idleDetector;
    SettingsRepository& _settings;
    SessionCheckpointStore& _checkpoints;
    const Clock& _clock;
    Scheduler& _scheduler;
    std::unique_ptr<SessionRecovery> _recovery;
    std::unique_ptr<DayWatcher> _days;
    std::unique_ptr<GoalNotice> _goal;

    TrackingStatus _status = TrackingStatus::stopped;
    Duration _activeElapsed{0};
    Duration _idleElapsed{0};
    Duration _todayActive{0};
    Duration _dailyGoal{0};
    std::optional<qint64> _currentProjectId;
    std::optional<qint64> _currentTaskId;

    bool _saveFailed = false;
    int _unreadableToday = 0;
    // Sessions stopped while the database took no writes; today's total still counts them.
    std::vector<WorkSession> _keptUntilRestart;
    // Sessions stopped and kept on disk that the database has not stored yet: counted in today's
    // total too. `failed` once a try failed (tried again after a pause).
    struct StoppedSession {
        WorkSession session;
        bool failed = false;
    };
    std::vector<StoppedSession> _stoppedUnstored;
    bool _stoppedWaiting = false;
    std::unique_ptr<TimerHandle> _slowStoreTimer;
    std::unique_ptr<TimerHandle> _storeRetryTimer;
    QString _checkpointProblem;
    QString _unreadableDatabase;

    std::unique_ptr<TimerHandle> _tickTimer;
    QMetaObject::Connection _powerSubscription;
    std::optional<SessionTimeline> _timeline;
    Duration _idleThreshold = settingDefault(SettingKey::idleThreshold);
    // Asleep and locked are separate: a wake does not unlock, and an unlock does not wake.
    bool _asleep = false;
    bool _locked = false;
    // On the boot-time clock: a wall clock set back must not hold checkpoints back.
    std::optional<Duration> _lastCheckpointAt;

    std::optional<TimeAway> _timeAway;
    std::uint64_t _lastAwayId = 0;
    // What counting the offered stretch moved, for its undo.
    Duration _awayMoved{0};
    // The stretch under way at midnight began in the segment stored then: its end offers nothing.
    bool _awayCrossedMidnight = false;

    // The two guards against overlapping work:
    // - the gate lets one start, stop or day rollover run at a time, in call order, and a tick
    //   that comes while one runs does nothing (the operation is about to change the segment);
    // - the segment number changes whenever the current segment ends (stop, rollover, close),
    //   so a tick whose idle query comes back afterwards leaves everything alone.
    std::unique_ptr<OperationGate> _gate;
    std::uint64_t _segment = 0;
    bool _rollingOver = false;
    // Plays waiting for the gate, and what the board deleted meanwhile (ids are never reused):
    // a play whose target is gone when its turn comes starts nothing.
    int _playsWaiting = 0;
    struct {
        std::set<qint64> projects;
        std::set<qint64> tasks;
    } _deletedWhilePlaysWait;
};

}  // namespace zorbel
