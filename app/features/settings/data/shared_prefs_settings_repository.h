#pragma once

#include <QString>

#include "features/settings/domain/setting_keys.h"
#include "features/settings/domain/settings_repository.h"

namespace zorbel {

class PreferencesStore;

// The settings over the shared preferences file, each under its key in kSettingKeys. Holds no
// state of its own: every read goes to the file's current contents, every write straight through.
class SharedPrefsSettingsRepository final : public SettingsRepository {
public:
    // The store is shared with the checkpoint and the weekly report and must outlive this.
    explicit SharedPrefsSettingsRepository(PreferencesStore& prefs);

    Duration idleThreshold() const override;
    Duration dailyGoal() const override;
    ReminderMode reminderMode() const override;
    Duration eyeRestInterval() const override;
    Duration pomodoroWork() const override;
    Duration pomodoroBreak() const override;
    bool weeklyReportEnabled() const override;
    bool askAboutTimeAway() const override;
    bool globalHotkeyEnabled() const override;
    QString languageCode() const override;
    // As stored; no screen reads them yet.
    QString syncFolder() const { return _readText(SettingKey::syncFolder); }
    QString syncDeviceName() const { return _readText(SettingKey::syncDeviceName); }
    bool closeToTray() const override;
    bool autostartEnabled() const override;

    bool setIdleThreshold(Duration value) override;
    bool setDailyGoal(Duration value) override;
    bool setReminderMode(ReminderMode mode) override;
    bool setEyeRestInterval(Duration value) override;
    bool setPomodoroWork(Duration value) override;
    bool setPomodoroBreak(Duration value) override;
    bool setWeeklyReportEnabled(bool value) override;
    bool setAskAboutTimeAway(bool value) override;
    bool setGlobalHotkeyEnabled(bool value) override;
    bool setCloseToTray(bool value) override;
    bool setAutostartEnabled(bool value) override;
    bool setLanguageCode(const QString& code) override;

    bool seedFirstRunDefaultsIfNeeded() override;
    bool revokeUnconsentedAutostartIfNeeded() override;

private:
    Duration _readDuration(SettingKey id) const;
    bool _readBool(SettingKey id) const;
    QString _readText(SettingKey id) const;
    bool _writeDuration(SettingKey id, Duration value);
    bool _writeBool(SettingKey id, bool value);

    PreferencesStore& _prefs;
};

}  // namespace zorbel
