#pragma once

#include <QObject>
#include <QString>

#include "core/di/lifecycle.h"
#include "core/utils/date_time.h"
#include "core/utils/qcoro_task.h"
#include "features/settings/domain/reminder_mode.h"
#include "features/settings/domain/setting_keys.h"

namespace zorbel {

class AutostartService;
class HotkeyController;
class IdleDetector;
class LanguageSwitcher;
class ReminderSettingsListener;
class SettingsRepository;

// The state of the settings screen: one value per setting, loaded from the store when the
// controller is built. Each setter applies the setting's lower bound, shows the value at once,
// writes it, and then tells whoever must follow it now (the break reminders, the shortcut, the
// login-start entry, the interface language). The others read the store when they next need it.
class SettingsController : public QObject, public Lifecycle {
    Q_OBJECT
public:
    // The parts that follow a setting at once; any of them may be missing.
    struct Followers {
        IdleDetector* idle = nullptr;
        LanguageSwitcher* language = nullptr;
        HotkeyController* hotkeys = nullptr;
        ReminderSettingsListener* reminders = nullptr;
    };

    SettingsController(SettingsRepository& settings, AutostartService& autostart, Followers followers,
                       QObject* parent = nullptr);

    Duration idleThreshold() const { return _idleThreshold; }
    Duration dailyGoal() const { return _dailyGoal; }
    bool autostartEnabled() const { return _autostartEnabled; }
    bool closeToTray() const { return _closeToTray; }
    ReminderMode reminderMode() const { return _reminderMode; }
    Duration eyeRestInterval() const { return _eyeRestInterval; }
    Duration pomodoroWork() const { return _pomodoroWork; }
    Duration pomodoroBreak() const { return _pomodoroBreak; }
    bool globalHotkeyEnabled() const { return _globalHotkeyEnabled; }
    bool weeklyReportEnabled() const { return _weeklyReportEnabled; }
    bool askAboutTimeAway() const { return _askAboutTimeAway; }
    QString languageCode() const { return _languageCode; }
    // False once the host said this system cannot tell the idle time, so automatic pause never
    // happens; asked once when the controller is built.
    bool idlePauseAvailable() const { return _idlePauseAvailable; }

    void onInit() override;
    QCoro::Task<void> _load();
    QCoro::Task<void> _checkIdlePause();

    QCoro::Task<void> setLanguage(QString code);
    QCoro::Task<void> setReminderMode(ReminderMode mode);
    QCoro::Task<void> setPomodoroWork(Duration value);
    QCoro::Task<void> setPomodoroBreak(Duration value);
    QCoro::Task<void> setEyeRestInterval(Duration value);
    QCoro::Task<void> setDailyGoal(Duration value);
    QCoro::Task<void> setIdleThreshold(Duration value);
    QCoro::Task<void> setWeeklyReport(bool enabled);
    QCoro::Task<void> setAskAboutTimeAway(bool enabled);
    QCoro::Task<void> setGlobalHotkey(bool enabled);
    QCoro::Task<void> setCloseToTray(bool enabled);
    QCoro::Task<void> setAutostart(bool enabled);

    void _notifyReminderChanged();

Q_SIGNALS:
    // Each is sent whenever its value is set, changed or not.
    void idleThresholdChanged();
    void dailyGoalChanged();
    void autostartEnabledChanged();
    void closeToTrayChanged();
    void reminderModeChanged();
    void eyeRestIntervalChanged();
    void pomodoroWorkChanged();
    void pomodoroBreakChanged();
    void globalHotkeyEnabledChanged();
    void weeklyReportEnabledChanged();
    void askAboutTimeAwayChanged();
    void languageCodeChanged();
    void idlePauseAvailableChanged();

private:
    // A break reminder length: never below the setting's lowest value, and the reminders told.
    QCoro::Task<void> _setReminderLength(Duration& field, Duration value, SettingKey key,
                                         void (SettingsController::*changed)(),
                                         bool (SettingsRepository::*store)(Duration));
    template <typename T> void _set(T& field, T value, void (SettingsController::*changed)()) {
        field = std::move(value);
        Q_EMIT(this->*changed)();
    }

    SettingsRepository& _settings;
    AutostartService& _autostart;
    Followers _followers;

    Duration _idleThreshold = settingDefault(SettingKey::idleThreshold);
    Duration _dailyGoal = settingDefault(SettingKey::dailyGoal);
    bool _autostartEnabled = settingDefaultFlag(SettingKey::autostart);
    bool _closeToTray = settingDefaultFlag(SettingKey::closeToTray);
    ReminderMode _reminderMode = reminderModeFromName(settingDefaultText(SettingKey::reminderMode));
    Duration _eyeRestInterval = settingDefault(SettingKey::eyeRestInterval);
    Duration _pomodoroWork = settingDefault(SettingKey::pomodoroWork);
    Duration _pomodoroBreak = settingDefault(SettingKey::pomodoroBreak);
    bool _globalHotkeyEnabled = settingDefaultFlag(SettingKey::globalHotkey);
    bool _weeklyReportEnabled = settingDefaultFlag(SettingKey::weeklyReport);
    bool _askAboutTimeAway = settingDefaultFlag(SettingKey::askAboutTimeAway);
    QString _languageCode = settingDefaultText(SettingKey::language);
    bool _idlePauseAvailable = true;
};

}  // namespace zorbel
