#include "features/settings/data/shared_prefs_settings_repository.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "core/platform/preferences_store.h"

namespace zorbel {

namespace {

namespace key {
const QString idleThreshold = QStringLiteral("idle_threshold_sec");
const QString dailyGoal = QStringLiteral("daily_goal_min");
const QString reminderMode = QStringLiteral("reminder_mode");
const QString eyeRestInterval = QStringLiteral("eye_rest_interval_min");
const QString pomodoroWork = QStringLiteral("pomodoro_work_min");
const QString pomodoroBreak = QStringLiteral("pomodoro_break_min");
const QString weeklyReport = QStringLiteral("weekly_report_enabled");
const QString globalHotkey = QStringLiteral("global_hotkey");
const QString language = QStringLiteral("language");
const QString closeToTray = QStringLiteral("close_to_tray");
const QString autostart = QStringLiteral("autostart");
const QString firstRunDone = QStringLiteral("first_run_done");
const QString autostartRevoked = QStringLiteral("autostart_unconsented_revoked");
}  // namespace key

constexpr qint64 kDefaultIdleThresholdSec = 300;
constexpr qint64 kDefaultDailyGoalMin = 0;
constexpr qint64 kDefaultEyeRestMin = 20;
constexpr qint64 kDefaultPomodoroWorkMin = 25;
constexpr qint64 kDefaultPomodoroBreakMin = 5;
const QString kDefaultLanguage = QStringLiteral("system");

// A stored count of units as a duration. A hand-edited count too large to be held in
// microseconds would overflow, so it counts as unreadable and yields the default.
template <typename Unit>
Duration toDuration(std::optional<qint64> stored, qint64 fallback) {
    constexpr qint64 microsPerUnit = std::chrono::duration_cast<Duration>(Unit(1)).count();
    constexpr qint64 limit = std::numeric_limits<Duration::rep>::max() / microsPerUnit;
    const qint64 count = stored && *stored <= limit && *stored >= -limit ? *stored : fallback;
    return Unit(count);
}

// What a hand-edited value is read as: never below what the settings screen lets the user set
// (a negative threshold would count time backwards), never so large that a timer built from it
// overflows (Qt timers count milliseconds in an int: about 24 days).
constexpr qint64 kMinIdleThresholdSec = 10;
constexpr qint64 kMaxIdleThresholdSec = 24 * 3600;
constexpr qint64 kMinReminderMin = 1;
constexpr qint64 kMaxReminderMin = 24 * 60;
constexpr qint64 kMaxDailyGoalMin = 24 * 60;

Duration clamped(Duration value, Duration low, Duration high) { return std::clamp(value, low, high); }

}  // namespace

SharedPrefsSettingsRepository::SharedPrefsSettingsRepository(PreferencesStore& prefs) : _prefs(prefs) {}

Duration SharedPrefsSettingsRepository::_readSeconds(const QString& key, qint64 fallback) const {
    return toDuration<std::chrono::seconds>(_prefs.getInt(key), fallback);
}

Duration SharedPrefsSettingsRepository::_readMinutes(const QString& key, qint64 fallback) const {
    return toDuration<std::chrono::minutes>(_prefs.getInt(key), fallback);
}

bool SharedPrefsSettingsRepository::_readBool(const QString& key) const { return _prefs.getBool(key).value_or(false); }

// duration_cast truncates toward zero, which is the stored rounding for both units.
bool SharedPrefsSettingsRepository::_writeSeconds(const QString& key, Duration value) {
    return _prefs.setInt(key, std::chrono::duration_cast<std::chrono::seconds>(value).count());
}

bool SharedPrefsSettingsRepository::_writeMinutes(const QString& key, Duration value) {
    return _prefs.setInt(key, std::chrono::duration_cast<std::chrono::minutes>(value).count());
}

Duration SharedPrefsSettingsRepository::idleThreshold() const {
    return clamped(_readSeconds(key::idleThreshold, kDefaultIdleThresholdSec), std::chrono::seconds(kMinIdleThresholdSec),
                   std::chrono::seconds(kMaxIdleThresholdSec));
}

Duration SharedPrefsSettingsRepository::dailyGoal() const {
    return clamped(_readMinutes(key::dailyGoal, kDefaultDailyGoalMin), Duration::zero(),
                   std::chrono::minutes(kMaxDailyGoalMin));
}

ReminderMode SharedPrefsSettingsRepository::reminderMode() const {
    return reminderModeFromName(_prefs.getString(key::reminderMode).value_or(QString()));
}

Duration SharedPrefsSettingsRepository::eyeRestInterval() const {
    return clamped(_readMinutes(key::eyeRestInterval, kDefaultEyeRestMin), std::chrono::minutes(kMinReminderMin),
                   std::chrono::minutes(kMaxReminderMin));
}

Duration SharedPrefsSettingsRepository::pomodoroWork() const {
    return clamped(_readMinutes(key::pomodoroWork, kDefaultPomodoroWorkMin), std::chrono::minutes(kMinReminderMin),
                   std::chrono::minutes(kMaxReminderMin));
}

Duration SharedPrefsSettingsRepository::pomodoroBreak() const {
    return clamped(_readMinutes(key::pomodoroBreak, kDefaultPomodoroBreakMin), std::chrono::minutes(kMinReminderMin),
                   std::chrono::minutes(kMaxReminderMin));
}

bool SharedPrefsSettingsRepository::weeklyReportEnabled() const { return _readBool(key::weeklyReport); }

bool SharedPrefsSettingsRepository::globalHotkeyEnabled() const { return _readBool(key::globalHotkey); }

QString SharedPrefsSettingsRepository::languageCode() const {
    return _prefs.getString(key::language).value_or(kDefaultLanguage);
}

bool SharedPrefsSettingsRepository::closeToTray() const { return _readBool(key::closeToTray); }

bool SharedPrefsSettingsRepository::autostartEnabled() const { return _readBool(key::autostart); }

bool SharedPrefsSettingsRepository::setIdleThreshold(Duration value) { return _writeSeconds(key::idleThreshold, value); }

bool SharedPrefsSettingsRepository::setDailyGoal(Duration value) { return _writeMinutes(key::dailyGoal, value); }

bool SharedPrefsSettingsRepository::setReminderMode(ReminderMode mode) {
    return _prefs.setString(key::reminderMode, reminderModeName(mode));
}

bool SharedPrefsSettingsRepository::setEyeRestInterval(Duration value) {
    return _writeMinutes(key::eyeRestInterval, value);
}

bool SharedPrefsSettingsRepository::setPomodoroWork(Duration value) { return _writeMinutes(key::pomodoroWork, value); }

bool SharedPrefsSettingsRepository::setPomodoroBreak(Duration value) { return _writeMinutes(key::pomodoroBreak, value); }

bool SharedPrefsSettingsRepository::setWeeklyReportEnabled(bool value) { return _prefs.setBool(key::weeklyReport, value); }

bool SharedPrefsSettingsRepository::setGlobalHotkeyEnabled(bool value) { return _prefs.setBool(key::globalHotkey, value); }

bool SharedPrefsSettingsRepository::setCloseToTray(bool value) { return _prefs.setBool(key::closeToTray, value); }

bool SharedPrefsSettingsRepository::setAutostartEnabled(bool value) { return _prefs.setBool(key::autostart, value); }

bool SharedPrefsSettingsRepository::setLanguageCode(const QString& code) { return _prefs.setString(key::language, code); }

bool SharedPrefsSettingsRepository::seedFirstRunDefaultsIfNeeded() {
    if (_readBool(key::firstRunDone)) return false;
    // The values and their marker in one write: the file is replaced whole, so a start cut short
    // seeds again next time rather than leaving a half-seeded installation marked done.
    _prefs.write({{key::closeToTray, true},
                  {key::weeklyReport, true},
                  {key::reminderMode, reminderModeName(ReminderMode::eyeRest)},
                  {key::firstRunDone, true}});
    return true;
}

bool SharedPrefsSettingsRepository::revokeUnconsentedAutostartIfNeeded() {
    if (_readBool(key::autostartRevoked)) return false;
    // The marker goes with the withdrawal in one write, so the withdrawal happens at most once
    // and never overrides a login entry that the user switches on afterwards.
    _prefs.write({{key::autostartRevoked, true}, {key::autostart, false}});
    return true;
}

}  // namespace zorbel
