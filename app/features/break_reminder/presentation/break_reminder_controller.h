#pragma once

#include <memory>
#include <optional>

#include <QObject>

#include "core/di/lifecycle.h"
#include "core/utils/date_time.h"
#include "features/break_reminder/domain/pomodoro_phase.h"
#include "features/break_reminder/domain/reminder_kind.h"
#include "features/break_reminder/domain/reminder_status.h"
#include "features/settings/domain/reminder_mode.h"
#include "features/settings/domain/reminder_settings_listener.h"
#include "features/settings/domain/setting_keys.h"
#include "features/time_tracking/domain/tracking_status.h"

namespace zorbel {

class ReminderSound;
class Scheduler;
class SettingsRepository;
class TimerHandle;
class TrackingController;

// Reminds the user to rest while tracking runs: every interval a "look away" reminder with a
// 20-second countdown, or alternating Pomodoro focus and break phases. Any status other than
// running stops the cycle; the next running starts it afresh with full durations. A reminder
// plays the sound and is announced as an event, which the presentation words.
class BreakReminderController : public ReminderStatus, public Lifecycle, public ReminderSettingsListener {
    Q_OBJECT
    Q_PROPERTY(int eyeRestCountdown READ eyeRestCountdown NOTIFY eyeRestCountdownChanged)
    Q_PROPERTY(zorbel::PomodoroPhase phase READ phase NOTIFY phaseChanged)

public:
    static constexpr int kCountdownSeconds = 20;

    BreakReminderController(SettingsRepository& settings, ReminderSound& sound, TrackingController& tracking,
                            Scheduler& scheduler, QObject* parent = nullptr);
    ~BreakReminderController() override;

    int eyeRestCountdown() const { return _eyeRestCountdown; }
    PomodoroPhase phase() const override { return _phase; }
    ReminderMode mode() const { return _mode; }
    bool eyeRestMode() const override { return _mode == ReminderMode::eyeRest; }
    std::optional<int> lookAwaySecondsLeft() const override {
        return _eyeRestCountdown >= 1 ? std::optional<int>(_eyeRestCountdown) : std::nullopt;
    }

    // Reloads the reminder settings and, while tracking runs, restarts the cycle with them.
    void applySettingsChange() override;

    void onInit() override;
    void onClose() override;

Q_SIGNALS:
    void eyeRestCountdownChanged(int seconds);
    void phaseChanged(zorbel::PomodoroPhase phase);
    // A settings change was taken in (reloaded, and the cycle restarted while active).
    void settingsApplied();
    // A reminder fell due (its sound plays too).
    void reminderDue(zorbel::ReminderKind kind);

private:
    void _reload();
    void _onTrackingStatus(TrackingStatus status);
    void _restart();
    void _stop();
    void _fireEyeRest();
    void _scheduleNextPomodoroPhase();
    void _remind(ReminderKind kind);
    void _setCountdown(int seconds);
    void _setPhase(PomodoroPhase phase);

    SettingsRepository& _settings;
    ReminderSound& _sound;
    TrackingController& _tracking;
    Scheduler& _scheduler;

    ReminderMode _mode = ReminderMode::off;
    Duration _eyeRestInterval = settingDefault(SettingKey::eyeRestInterval);
    Duration _workLength = settingDefault(SettingKey::pomodoroWork);
    Duration _breakLength = settingDefault(SettingKey::pomodoroBreak);
    std::unique_ptr<TimerHandle> _cycleTimer;
    std::unique_ptr<TimerHandle> _countdownTimer;
    int _eyeRestCountdown = 0;
    PomodoroPhase _phase = PomodoroPhase::none;
    bool _active = false;
};

}  // namespace zorbel
