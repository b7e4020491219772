#pragma once

#include <cstdint>
#include <memory>
#include <optional>

// moc cannot parse the C++20 library headers QCoro pulls in.
#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif
#include <QMetaObject>
#include <QObject>
#include <QString>

#include "core/di/lifecycle.h"
#include "core/platform/power_event.h"
#include "core/utils/date_time.h"
#include "features/time_tracking/domain/get_today_active_duration.h"
#include "features/time_tracking/domain/save_work_session.h"
#include "features/time_tracking/domain/session_timeline.h"
#include "features/time_tracking/domain/tracking_status.h"

namespace zorbel {

class Clock;
class IdleDetector;
class LocalNotification;
class Scheduler;
class SessionCheckpointStore;
class SettingsRepository;
class TimerHandle;

// The single owner of the running work session: start and stop, the one-second tick that polls
// the idle time, the automatic pause, sleep and lock, the split at midnight, the checkpoint, the
// stored sessions and today's total with its daily goal.
class TrackingController : public QObject, public Lifecycle {
    Q_OBJECT
    Q_PROPERTY(zorbel::TrackingStatus status READ status NOTIFY statusChanged)
    Q_PROPERTY(zorbel::Duration activeElapsed READ activeElapsed NOTIFY activeElapsedChanged)
    Q_PROPERTY(zorbel::Duration idleElapsed READ idleElapsed NOTIFY idleElapsedChanged)
    Q_PROPERTY(zorbel::Duration todayActive READ todayActive NOTIFY todayActiveChanged)
    Q_PROPERTY(zorbel::Duration dailyGoal READ dailyGoal NOTIFY dailyGoalChanged)
    Q_PROPERTY(std::optional<qint64> currentProjectId READ currentProjectId NOTIFY currentTargetChanged)
    Q_PROPERTY(std::optional<qint64> currentTaskId READ currentTaskId NOTIFY currentTargetChanged)
    // Derived: todayActive + activeElapsed, and its share of the daily goal.
    Q_PROPERTY(zorbel::Duration todayTotal READ todayTotal NOTIFY todayTotalChanged)
    Q_PROPERTY(double goalProgress READ goalProgress NOTIFY todayTotalChanged)

public:
    static constexpr Duration kTickInterval = std::chrono::seconds(1);
    static constexpr Duration kCheckpointInterval = std::chrono::seconds(10);

    // The two use cases belong to the controller; the rest is shared and must outlive it.
    TrackingController(SaveWorkSession saveWorkSession, GetTodayActiveDuration getTodayActiveDuration,
                       IdleDetector& idleDetector, SettingsRepository& settings, LocalNotification& notifications,
                       SessionCheckpointStore& checkpoints, const Clock& clock, Scheduler& scheduler,
                       QObject* parent = nullptr);
    ~TrackingController() override;

    TrackingStatus status() const { return _status; }
    Duration activeElapsed() const { return _activeElapsed; }
    Duration idleElapsed() const { return _idleElapsed; }
    Duration todayActive() const { return _todayActive; }
    Duration dailyGoal() const { return _dailyGoal; }
    std::optional<qint64> currentProjectId() const { return _currentProjectId; }
    std::optional<qint64> currentTaskId() const { return _currentTaskId; }

    Duration todayTotal() const { return _todayActive + _activeElapsed; }
    double goalProgress() const;
    bool isRunning() const { return _status != TrackingStatus::stopped; }
    bool isTrackingTarget(qint64 projectId, std::optional<qint64> taskId) const;

    // Start and stop run one after another in call order: a request that comes while another is
    // still saving waits for it.
    QCoro::Task<void> toggle();
    QCoro::Task<void> playTarget(qint64 projectId, std::optional<qint64> taskId);
    QCoro::Task<void> stop();

    void setGoalMessages(const QString& title, const QString& body);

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

private:
    // Lets one start/stop/rollover run at a time; the next waiter resumes from the event loop.
    class OperationGate;

    void _loadSettings();
    QCoro::Task<void> _refreshToday();
    QCoro::Task<void> _recoverThenRefresh();
    QCoro::Task<void> _recoverPendingSession();
    // Stores the recovered session that could not be stored at start-up, if any; failures wait
    // for the next try.
    QCoro::Task<void> _storeUnsavedRecovery();
    void _start();
    QCoro::Task<void> _stopLocked();
    QCoro::Task<void> _tick();
    QCoro::Task<void> _rolloverDay(DateTime now);
    QCoro::Task<void> _writeCheckpoint(DateTime at);
    void _maybeNotifyGoal(DateTime now);
    void _onPowerEvent(PowerEvent event);
    void _cancelTimerAndSubscription();
    // The running segment as a finished session that ends at `end`.
    WorkSession _segmentEndingAt(DateTime end) const;

    // A session recovered from the last run's checkpoint that could not be stored yet.
    std::optional<WorkSession> _unsavedRecovery;
    // The local day `now` falls on, as the instants that bound it.
    void _setDayBounds(DateTime now);

    void _setStatus(TrackingStatus value);
    void _setElapsed(Duration active, Duration idle);
    void _setTodayActive(Duration value);

    SaveWorkSession _saveWorkSession;
    GetTodayActiveDuration _getTodayActiveDuration;
    IdleDetector& _idleDetector;
    SettingsRepository& _settings;
    LocalNotification& _notifications;
    SessionCheckpointStore& _checkpoints;
    const Clock& _clock;
    Scheduler& _scheduler;
    std::unique_ptr<OperationGate> _gate;

    TrackingStatus _status = TrackingStatus::stopped;
    Duration _activeElapsed{0};
    Duration _idleElapsed{0};
    Duration _todayActive{0};
    Duration _dailyGoal{0};
    std::optional<qint64> _currentProjectId;
    std::optional<qint64> _currentTaskId;

    std::unique_ptr<TimerHandle> _tickTimer;
    QMetaObject::Connection _powerSubscription;
    std::optional<SessionTimeline> _timeline;
    Duration _idleThreshold{std::chrono::seconds(300)};
    bool _suspended = false;
    std::optional<DateTime> _lastCheckpointAt;
    std::optional<DateTime> _dayStart;
    // Start of the next local day: a tick at or after it (or before _dayStart) is on another
    // date, found without a calendar lookup on every tick.
    std::optional<DateTime> _nextDayStart;
    QString _goalTitle;
    QString _goalBody;
    std::optional<DateTime> _goalNotifiedAt;

    // Changes whenever the current segment ends (stop, rollover, close), so a tick whose idle
    // query comes back afterwards knows to leave everything alone.
    std::uint64_t _segment = 0;
    bool _rollingOver = false;
};

}  // namespace zorbel
