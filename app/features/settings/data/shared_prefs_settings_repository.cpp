#include "features/settings/data/shared_prefs_settings_repository.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>
#include <vector>

#include "core/platform/preferences_store.h"

namespace zorbel {

namespace {

// A stored count of units as a duration within the entry's bounds. A hand-edited count too large
// to be held in microseconds would overflow, so it counts as unreadable and yields the default.
Duration toDuration(const SettingEntry& entry, std::optional<qint64> stored) {
    const qint64 microsPerUnit = settingDuration(entry.unit, 1).count();
    const qint64 limit = std::numeric_limits<Duration::rep>::max() / microsPerUnit;
    const qint64 count = stored && *stored <= limit && *stored >= -limit ? *stored : entry.fallback.number;
    return std::clamp(settingDuration(entry.unit, count), settingDuration(entry.unit, entry.min),
                      settingDuration(entry.unit, entry.max));
}

// A value of the table in the type the file holds it as.
QVariant fileValue(const SettingEntry& entry, SettingValue value) {
    switch (entry.type) {
    case SettingType::boolean: return value.number != 0;
    case SettingType::text: return QString::fromLatin1(value.text);
    case SettingType::duration: break;
    }
    return value.number;
}

}  // namespace

SharedPrefsSettingsRepository::SharedPrefsSettingsRepository(PreferencesStore& prefs) : _prefs(prefs) {}

Duration SharedPrefsSettingsRepository::_readDuration(SettingKey id) const {
    return toDuration(settingEntry(id), _prefs.getInt(settingKeyName(id)));
}

bool SharedPrefsSettingsRepository::_readBool(SettingKey id) const {
    return _prefs.getBool(settingKeyName(id)).value_or(settingDefaultFlag(id));
}

QString SharedPrefsSettingsRepository::_readText(SettingKey id) const {
    return _prefs.getString(settingKeyName(id)).value_or(settingDefaultText(id));
}

// duration_cast truncates toward zero, which is the stored rounding for both units.
bool SharedPrefsSettingsRepository::_writeDuration(SettingKey id, Duration value) {
    const qint64 count = settingEntry(id).unit == SettingUnit::minutes
                             ? std::chrono::duration_cast<std::chrono::minutes>(value).count()
                             : std::chrono::duration_cast<std::chrono::seconds>(value).count();
    return _prefs.setInt(settingKeyName(id), count);
}

bool SharedPrefsSettingsRepository::_writeBool(SettingKey id, bool value) {
    return _prefs.setBool(settingKeyName(id), value);
}

Duration SharedPrefsSettingsRepository::idleThreshold() const { return _readDuration(SettingKey::idleThreshold); }

Duration SharedPrefsSettingsRepository::dailyGoal() const { return _readDuration(SettingKey::dailyGoal); }

ReminderMode SharedPrefsSettingsRepository::reminderMode() const {
    return reminderModeFromName(_readText(SettingKey::reminderMode));
}

Duration SharedPrefsSettingsRepository::eyeRestInterval() const { return _readDuration(SettingKey::eyeRestInterval); }

Duration SharedPrefsSettingsRepository::pomodoroWork() const { return _readDuration(SettingKey::pomodoroWork); }

Duration SharedPrefsSettingsRepository::pomodoroBreak() const { return _readDuration(SettingKey::pomodoroBreak); }

bool SharedPrefsSettingsRepository::weeklyReportEnabled() const { return _readBool(SettingKey::weeklyReport); }

bool SharedPrefsSettingsRepository::askAboutTimeAway() const { return _readBool(SettingKey::askAboutTimeAway); }

bool SharedPrefsSettingsRepository::globalHotkeyEnabled() const { return _readBool(SettingKey::globalHotkey); }

QString SharedPrefsSettingsRepository::languageCode() const { return _readText(SettingKey::language); }

bool SharedPrefsSettingsRepository::closeToTray() const { return _readBool(SettingKey::closeToTray); }

bool SharedPrefsSettingsRepository::autostartEnabled() const { return _readBool(SettingKey::autostart); }

bool SharedPrefsSettingsRepository::setIdleThreshold(Duration value) {
    return _writeDuration(SettingKey::idleThreshold, value);
}

bool SharedPrefsSettingsRepository::setDailyGoal(Duration value) {
    return _writeDuration(SettingKey::dailyGoal, value);
}

bool SharedPrefsSettingsRepository::setReminderMode(ReminderMode mode) {
    return _prefs.setString(settingKeyName(SettingKey::reminderMode), reminderModeName(mode));
}

bool SharedPrefsSettingsRepository::setEyeRestInterval(Duration value) {
    return _writeDuration(SettingKey::eyeRestInterval, value);
}

bool SharedPrefsSettingsRepository::setPomodoroWork(Duration value) {
    return _writeDuration(SettingKey::pomodoroWork, value);
}

bool SharedPrefsSettingsRepository::setPomodoroBreak(Duration value) {
    return _writeDuration(SettingKey::pomodoroBreak, value);
}

bool SharedPrefsSettingsRepository::setAskAboutTimeAway(bool value) {
    return _writeBool(SettingKey::askAboutTimeAway, value);
}

bool SharedPrefsSettingsRepository::setWeeklyReportEnabled(bool value) {
    return _writeBool(SettingKey::weeklyReport, value);
}

bool SharedPrefsSettingsRepository::setGlobalHotkeyEnabled(bool value) {
    return _writeBool(SettingKey::globalHotkey, value);
}

bool SharedPrefsSettingsRepository::setCloseToTray(bool value) { return _writeBool(SettingKey::closeToTray, value); }

bool SharedPrefsSettingsRepository::setAutostartEnabled(bool value) { return _writeBool(SettingKey::autostart, value); }

bool SharedPrefsSettingsRepository::setLanguageCode(const QString& code) {
    return _prefs.setString(settingKeyName(SettingKey::language), code);
}

bool SharedPrefsSettingsRepository::seedFirstRunDefaultsIfNeeded() {
    if (_readBool(SettingKey::firstRunDone)) return false;
    // The values and their marker in one write: the file is replaced whole, so a start cut short
    // seeds again next time rather than leaving a half-seeded installation marked done.
    std::vector<std::pair<QString, QVariant>> values;
    for (const SettingEntry& entry : kSettingKeys) {
        if (entry.firstRun) values.emplace_back(QString::fromLatin1(entry.key), fileValue(entry, *entry.firstRun));
    }
    values.emplace_back(settingKeyName(SettingKey::firstRunDone), true);
    _prefs.write(values);
    return true;
}

bool SharedPrefsSettingsRepository::revokeUnconsentedAutostartIfNeeded() {
    if (_readBool(SettingKey::autostartRevoked)) return false;
    // The marker goes with the withdrawal in one write, so the withdrawal happens at most once
    // and never overrides a login entry that the user switches on afterwards.
    _prefs.write(
        {{settingKeyName(SettingKey::autostartRevoked), true}, {settingKeyName(SettingKey::autostart), false}});
    return true;
}

}  // namespace zorbel
