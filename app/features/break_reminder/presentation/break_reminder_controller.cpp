/*
 * Runs the reminder cycle for as long as tracking runs. onInit loads the settings and subscribes
 * to the tracking status; a change to running, or new settings while running, goes through
 * _restart, which clears the old cycle with _stop and starts the timer for the current mode. Timer
 * callbacks then move the phase or countdown through setters that signal real changes only, and
 * announce reminders through _remind. The flag _active remembers whether tracking runs.
 */
#include "features/break_reminder/presentation/break_reminder_controller.h"

#include <algorithm>

#include "core/platform/reminder_sound.h"
#include "core/utils/async.h"
#include "core/utils/scheduler.h"
#include "features/settings/domain/settings_repository.h"
#include "features/time_tracking/application/tracking_controller.h"

namespace zorbel {

BreakReminderController::BreakReminderController(SettingsRepository& settings, ReminderSound& sound,
                                                 TrackingController& tracking, Scheduler& scheduler, QObject* parent)
    : ReminderStatus(parent), _settings(settings), _sound(sound), _tracking(tracking), _scheduler(scheduler) {}

BreakReminderController::~BreakReminderController() = default;

void BreakReminderController::applySettingsChange() {
    _reload();
    // The time already spent in the cycle is lost: ten minutes into an interval, the wait begins
    // again in full. When tracking is not running, the new values simply wait for the next start.
    if (_active) _restart();
    Q_EMIT settingsApplied();
}

void BreakReminderController::onInit() {
    _reload();
    // Only changes count: the value current now is not delivered.
    connect(&_tracking, &TrackingController::statusChanged, this, &BreakReminderController::_onTrackingStatus);
}

void BreakReminderController::onClose() {
    // The cycle ends before the sound is released, so that no timer asks for a reminder
    // afterwards.
    _stop();
    startDetached(_sound.dispose(), "releasing the reminder sound");
}

void BreakReminderController::_reload() {
    _mode = _settings.reminderMode();
    // A hand-edited or absurd duration never makes a timer spin.
    _eyeRestInterval = std::max(_settings.eyeRestInterval(), settingMinimum(SettingKey::eyeRestInterval));
    _workLength = std::max(_settings.pomodoroWork(), settingMinimum(SettingKey::pomodoroWork));
    _breakLength = std::max(_settings.pomodoroBreak(), settingMinimum(SettingKey::pomodoroBreak));
}

void BreakReminderController::_onTrackingStatus(TrackingStatus status) {
    const bool running = status == TrackingStatus::running;
    // A repeated running status must not restart the cycle, and moving between two other statuses
    // has nothing left to stop.
    if (running == _active) return;
    _active = running;
    if (running)
        _restart();
    else
        _stop();
}

void BreakReminderController::_stop() {
    // This relies on dropping a handle to cancel its timer. The timers go first, so no old
    // callback can follow the reset of countdown and phase.
    _cycleTimer.reset();
    _countdownTimer.reset();
    _setCountdown(0);
    _setPhase(PomodoroPhase::none);
}

void BreakReminderController::_restart() {
    // Listeners see the reset too: a restart during a work phase signals none and then work.
    _stop();
    switch (_mode) {
    case ReminderMode::pomodoro:
        _setPhase(PomodoroPhase::work);
        _scheduleNextPomodoroPhase();
        break;
    case ReminderMode::eyeRest:
        // One periodic timer for the whole cycle: its firings keep to the schedule however busy
        // the machine was, where a chain of one-shot timers would drift.
        _cycleTimer = _scheduler.periodic(_eyeRestInterval, [this] { _fireEyeRest(); });
        break;
    case ReminderMode::off: break;
    }
}

void BreakReminderController::_fireEyeRest() {
    _remind(ReminderKind::eyeRest);
    _setCountdown(kCountdownSeconds);
    _countdownTimer = _scheduler.periodic(std::chrono::seconds(1), [this] {
        // The countdown shows 20 at once, then each tick takes one off; the tick that finds 1 sets
        // 0 and ends the timer, twenty ticks in all.
        if (_eyeRestCountdown > 1) {
            _setCountdown(_eyeRestCountdown - 1);
        } else {
            _setCountdown(0);
            // This stays the last step, so nothing in the callback runs after its own timer is
            // dropped.
            _countdownTimer.reset();
        }
    });
}

void BreakReminderController::_scheduleNextPomodoroPhase() {
    // The phase must be set before this call, since it selects the delay.
    const Duration delay = _phase == PomodoroPhase::work ? _workLength : _breakLength;
    // A one-shot timer fits here because the two phases may differ in length. With 25 minutes of
    // work and 5 of break, reminders fall due at about 25, 30 and 55 minutes.
    _cycleTimer = _scheduler.oneShot(delay, [this] {
        if (_phase == PomodoroPhase::work) {
            // The phase changes before the reminder goes out, so a slot on reminderDue already
            // reads the new one.
            _setPhase(PomodoroPhase::breakTime);
            _remind(ReminderKind::breakStart);
        } else {
            _setPhase(PomodoroPhase::work);
            _remind(ReminderKind::focusStart);
        }
        _scheduleNextPomodoroPhase();
    });
}

void BreakReminderController::_remind(ReminderKind kind) {
    Q_EMIT reminderDue(kind);
    // Not waited for: a slow or missing sound device never holds up the timers.
    startDetached(_sound.playReminder(), "reminder sound");
}

void BreakReminderController::_setCountdown(int seconds) {
    // Without this check, stopping an idle controller would signal a change that did not happen.
    if (seconds == _eyeRestCountdown) return;
    // The value is stored before the signals, so slots that read it back get the new one.
    _eyeRestCountdown = seconds;
    Q_EMIT eyeRestCountdownChanged(_eyeRestCountdown);
    Q_EMIT changed();
}

void BreakReminderController::_setPhase(PomodoroPhase phase) {
    if (phase == _phase) return;
    _phase = phase;
    Q_EMIT phaseChanged(_phase);
    Q_EMIT changed();
}

}  // namespace zorbel
