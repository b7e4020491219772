#pragma once

#include <QString>

#include "core/platform/shell_settings.h"
#include "core/utils/date_time.h"
#include "features/settings/domain/reminder_mode.h"

namespace zorbel {

// Every user preference, typed, with a default for each absent key. Reads and writes go
// straight to the preferences file (which is local and small, so they are synchronous);
// setters report whether the write reached the file. The desktop shell sees only closeToTray().
class SettingsRepository : public ShellSettings {
public:
    virtual ~SettingsRepository() = default;

    virtual Duration idleThreshold() const = 0;
    virtual Duration dailyGoal() const = 0;
    virtual ReminderMode reminderMode() const = 0;
    virtual Duration eyeRestInterval() const = 0;
    virtual Duration pomodoroWork() const = 0;
    virtual Duration pomodoroBreak() const = 0;
    virtual bool weeklyReportEnabled() const = 0;
    // Whether tracking that resumes after time away offers to count that time as work.
    virtual bool askAboutTimeAway() const = 0;
    virtual bool globalHotkeyEnabled() const = 0;
    virtual QString languageCode() const = 0;
    bool closeToTray() const override = 0;
    virtual bool autostartEnabled() const = 0;

    virtual bool setIdleThreshold(Duration value) = 0;
    virtual bool setDailyGoal(Duration value) = 0;
    virtual bool setReminderMode(ReminderMode mode) = 0;
    virtual bool setEyeRestInterval(Duration value) = 0;
    virtual bool setPomodoroWork(Duration value) = 0;
    virtual bool setPomodoroBreak(Duration value) = 0;
    virtual bool setWeeklyReportEnabled(bool value) = 0;
    virtual bool setAskAboutTimeAway(bool value) = 0;
    virtual bool setGlobalHotkeyEnabled(bool value) = 0;
    virtual bool setCloseToTray(bool value) = 0;
    virtual bool setAutostartEnabled(bool value) = 0;
    virtual bool setLanguageCode(const QString& code) = 0;

    // One-time steps; each says whether it did anything.
    virtual bool seedFirstRunDefaultsIfNeeded() = 0;
    virtual bool revokeUnconsentedAutostartIfNeeded() = 0;
};

}  // namespace zorbel
