/*
 * Keeps the settings screen's own copy of each setting, between the store and the widgets. _load
 * fills the copies; a setter changes its copy, emits the signal, writes the store and then reaches
 * the part that follows the setting, if there is one. The signal goes out before the write, so a
 * slot should read the value from this controller and not from the store. Most setters never
 * suspend and are done when the call returns; setGlobalHotkey and _checkIdlePause can wait, and
 * the controller may be destroyed meanwhile.
 */
#include "features/settings/presentation/settings_controller.h"

#include <algorithm>
#include <optional>

#include <QPointer>

#include "core/l10n/language_switcher.h"
#include "core/platform/autostart_service.h"
#include "core/platform/idle_detector.h"
#include "core/utils/async.h"
#include "features/settings/domain/reminder_settings_listener.h"
#include "features/settings/domain/settings_repository.h"
#include "features/settings/presentation/hotkey_controller.h"

namespace zorbel {

// The followers are kept as plain pointers and are not owned: each must be null or outlive its use
// here.
SettingsController::SettingsController(SettingsRepository& settings, AutostartService& autostart, Followers followers,
                                       QObject* parent)
    : QObject(parent), _settings(settings), _autostart(autostart), _followers(followers) {}

void SettingsController::onInit() {
    Lifecycle::onInit();
    // _load has no wait in it, so the stored values are in place before the idle query starts;
    // that answer may come later.
    startDetached(_load(), "loading the settings");
    startDetached(_checkIdlePause(), "asking whether idle time can be told");
}

QCoro::Task<void> SettingsController::_checkIdlePause() {
    // Without a detector the flag keeps its initial true, so no hint about idle time appears.
    if (!_followers.idle) co_return;
    IdleDetector& idle = *_followers.idle;
    // Both locals are taken before the wait, since reading a member after it would need a living
    // controller. The QPointer turns null when the controller is destroyed.
    const QPointer<SettingsController> self(this);
    try {
        // The number of seconds is not used; the query is made so that idleTimeAvailable is read
        // after the host has been asked.
        co_await idle.idleSeconds();
    } catch (...) {
        // A failed query says nothing about whether the system can tell.
        co_return;
    }
    // The screen may have closed, taking this controller with it, while the host answered.
    if (!self) co_return;
    _set(_idlePauseAvailable, idle.idleTimeAvailable(), &SettingsController::idlePauseAvailableChanged);
}

QCoro::Task<void> SettingsController::_load() {
    // Stored values are taken as they are; the lower bounds are applied in the setters. Each _set
    // also emits its signal, so widgets built before the load catch up.
    _set(_idleThreshold, _settings.idleThreshold(), &SettingsController::idleThresholdChanged);
    _set(_dailyGoal, _settings.dailyGoal(), &SettingsController::dailyGoalChanged);
    // The system's entry is the truth (the user may have switched it off in the system's own
    // start-up settings); the store follows it. Without an answer the store's value stands.
    if (const std::optional<bool> entry = _autostart.isEnabled()) {
        // An entry of false is an answer too: the condition tests whether the optional holds a
        // value, not the flag inside it.
        _set(_autostartEnabled, *entry, &SettingsController::autostartEnabledChanged);
        _settings.setAutostartEnabled(*entry);
    } else {
        _set(_autostartEnabled, _settings.autostartEnabled(), &SettingsController::autostartEnabledChanged);
    }
    _set(_closeToTray, _settings.closeToTray(), &SettingsController::closeToTrayChanged);
    _set(_reminderMode, _settings.reminderMode(), &SettingsController::reminderModeChanged);
    _set(_eyeRestInterval, _settings.eyeRestInterval(), &SettingsController::eyeRestIntervalChanged);
    _set(_pomodoroWork, _settings.pomodoroWork(), &SettingsController::pomodoroWorkChanged);
    _set(_pomodoroBreak, _settings.pomodoroBreak(), &SettingsController::pomodoroBreakChanged);
    _set(_globalHotkeyEnabled, _settings.globalHotkeyEnabled(), &SettingsController::globalHotkeyEnabledChanged);
    _set(_weeklyReportEnabled, _settings.weeklyReportEnabled(), &SettingsController::weeklyReportEnabledChanged);
    _set(_askAboutTimeAway, _settings.askAboutTimeAway(), &SettingsController::askAboutTimeAwayChanged);
    _set(_languageCode, _settings.languageCode(), &SettingsController::languageCodeChanged);
    co_return;
}

// The code is not checked here; LanguageSelector shows one it does not know as System.
QCoro::Task<void> SettingsController::setLanguage(QString code) {
    _set(_languageCode, code, &SettingsController::languageCodeChanged);
    _settings.setLanguageCode(code);
    // "system" follows the system's languages as they are now; any other code is that language.
    if (_followers.language) _followers.language->apply(code);
    co_return;
}

QCoro::Task<void> SettingsController::setReminderMode(ReminderMode mode) {
    _set(_reminderMode, mode, &SettingsController::reminderModeChanged);
    _settings.setReminderMode(mode);
    // Told after the write, so a listener that reads the store finds the new mode.
    _notifyReminderChanged();
    co_return;
}

// The common body of the three reminder lengths; the reference and the two member pointers pick
// the copy, the signal and the store method. What is written is the field after raising, not the
// value asked for: with a lowest value of 5 minutes, a request for 3 shows and stores 5. The field
// belongs to this controller, so a wait added before its last use would need a check that the
// controller still exists.
QCoro::Task<void> SettingsController::_setReminderLength(Duration& field, Duration value, SettingKey key,
                                                         void (SettingsController::*changed)(),
                                                         bool (SettingsRepository::*store)(Duration)) {
    // Anything below the lowest value the setting takes becomes that value.
    _set(field, std::max(value, settingMinimum(key)), changed);
    (_settings.*store)(field);
    _notifyReminderChanged();
    co_return;
}

QCoro::Task<void> SettingsController::setPomodoroWork(Duration value) {
    // No coroutine of its own: the task handed on has already done its work by the time it is
    // returned.
    return _setReminderLength(_pomodoroWork, value, SettingKey::pomodoroWork, &SettingsController::pomodoroWorkChanged,
                              &SettingsRepository::setPomodoroWork);
}

QCoro::Task<void> SettingsController::setPomodoroBreak(Duration value) {
    return _setReminderLength(_pomodoroBreak, value, SettingKey::pomodoroBreak,
                              &SettingsController::pomodoroBreakChanged, &SettingsRepository::setPomodoroBreak);
}

QCoro::Task<void> SettingsController::setEyeRestInterval(Duration value) {
    return _setReminderLength(_eyeRestInterval, value, SettingKey::eyeRestInterval,
                              &SettingsController::eyeRestIntervalChanged, &SettingsRepository::setEyeRestInterval);
}

QCoro::Task<void> SettingsController::setDailyGoal(Duration value) {
    _set(_dailyGoal, std::max(value, settingMinimum(SettingKey::dailyGoal)), &SettingsController::dailyGoalChanged);
    // Writes the bounded copy, so the store and the screen get the same goal.
    _settings.setDailyGoal(_dailyGoal);
    co_return;
}

QCoro::Task<void> SettingsController::setIdleThreshold(Duration value) {
    _set(_idleThreshold, std::max(value, settingMinimum(SettingKey::idleThreshold)),
         &SettingsController::idleThresholdChanged);
    _settings.setIdleThreshold(_idleThreshold);
    co_return;
}

QCoro::Task<void> SettingsController::setWeeklyReport(bool enabled) {
    _set(_weeklyReportEnabled, enabled, &SettingsController::weeklyReportEnabledChanged);
    _settings.setWeeklyReportEnabled(enabled);
    co_return;
}

QCoro::Task<void> SettingsController::setAskAboutTimeAway(bool enabled) {
    _set(_askAboutTimeAway, enabled, &SettingsController::askAboutTimeAwayChanged);
    _settings.setAskAboutTimeAway(enabled);
    co_return;
}

QCoro::Task<void> SettingsController::setGlobalHotkey(bool enabled) {
    _set(_globalHotkeyEnabled, enabled, &SettingsController::globalHotkeyEnabledChanged);
    _settings.setGlobalHotkeyEnabled(enabled);
    // Without a hot key controller the choice is still shown and stored.
    if (!_followers.hotkeys) co_return;
    // The hot key controller lives as long as the process; this controller may not.
    auto applying = _followers.hotkeys->apply(enabled);
    // Nothing after this wait may read a member.
    co_await applying;
}

QCoro::Task<void> SettingsController::setCloseToTray(bool enabled) {
    _set(_closeToTray, enabled, &SettingsController::closeToTrayChanged);
    _settings.setCloseToTray(enabled);
    co_return;
}

QCoro::Task<void> SettingsController::setAutostart(bool enabled) {
    _set(_autostartEnabled, enabled, &SettingsController::autostartEnabledChanged);
    // Stored first: if the system then refuses, the next load puts the store right.
    _settings.setAutostartEnabled(enabled);
    _autostart.setEnabled(enabled);
    co_return;
}

void SettingsController::_notifyReminderChanged() {
    // Callers write the store before calling this.
    if (_followers.reminders) _followers.reminders->applySettingsChange();
}

}  // namespace zorbel
