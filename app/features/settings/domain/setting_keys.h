#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>

#include <QString>
#include <QSysInfo>
#include <QtGlobal>

#include "core/utils/date_time.h"

namespace zorbel {

// Every preference the settings store keeps, in the order of kSettingKeys.
enum class SettingKey {
    idleThreshold,
    dailyGoal,
    reminderMode,
    eyeRestInterval,
    pomodoroWork,
    pomodoroBreak,
    weeklyReport,
    globalHotkey,
    language,
    closeToTray,
    autostart,
    firstRunDone,
    autostartRevoked,
    askAboutTimeAway,
    syncFolder,
    syncDeviceName,
};

enum class SettingType { duration, boolean, text };

// What a stored duration counts: the file holds whole units.
enum class SettingUnit { none, seconds, minutes };

// A value as the file holds it: a count of the entry's unit, 0 or 1 for a boolean, or the text.
struct SettingValue {
    qint64 number = 0;
    const char* text = nullptr;
};

struct SettingEntry {
    SettingKey id;
    const char* key;
    SettingType type;
    SettingUnit unit;
    // What an absent or unreadable value reads as.
    SettingValue fallback;
    // A stored duration is read as never below `min` (what the settings screen lets the user set;
    // a negative threshold would count time backwards) and never above `max` (a timer built from
    // it must not overflow: Qt timers count milliseconds in an int, about 24 days).
    qint64 min = 0;
    qint64 max = 0;
    // What a new installation starts with, where that is not the fallback.
    std::optional<SettingValue> firstRun = std::nullopt;
};

inline constexpr qint64 kDayInSeconds = 24 * 3600;
inline constexpr qint64 kDayInMinutes = 24 * 60;

inline constexpr std::array kSettingKeys{
    SettingEntry{SettingKey::idleThreshold,
                 "idle_threshold_sec",
                 SettingType::duration,
                 SettingUnit::seconds,
                 {300},
                 10,
                 kDayInSeconds},
    SettingEntry{
        SettingKey::dailyGoal, "daily_goal_min", SettingType::duration, SettingUnit::minutes, {0}, 0, kDayInMinutes},
    SettingEntry{SettingKey::reminderMode,
                 "reminder_mode",
                 SettingType::text,
                 SettingUnit::none,
                 {0, "off"},
                 0,
                 0,
                 SettingValue{0, "eyeRest"}},
    SettingEntry{SettingKey::eyeRestInterval,
                 "eye_rest_interval_min",
                 SettingType::duration,
                 SettingUnit::minutes,
                 {20},
                 1,
                 kDayInMinutes},
    SettingEntry{SettingKey::pomodoroWork,
                 "pomodoro_work_min",
                 SettingType::duration,
                 SettingUnit::minutes,
                 {25},
                 1,
                 kDayInMinutes},
    SettingEntry{SettingKey::pomodoroBreak,
                 "pomodoro_break_min",
                 SettingType::duration,
                 SettingUnit::minutes,
                 {5},
                 1,
                 kDayInMinutes},
    SettingEntry{SettingKey::weeklyReport,
                 "weekly_report_enabled",
                 SettingType::boolean,
                 SettingUnit::none,
                 {0},
                 0,
                 0,
                 SettingValue{1}},
    SettingEntry{SettingKey::globalHotkey, "global_hotkey", SettingType::boolean, SettingUnit::none, {0}},
    SettingEntry{SettingKey::language, "language", SettingType::text, SettingUnit::none, {0, "system"}},
    SettingEntry{
        SettingKey::closeToTray, "close_to_tray", SettingType::boolean, SettingUnit::none, {0}, 0, 0, SettingValue{1}},
    SettingEntry{SettingKey::autostart, "autostart", SettingType::boolean, SettingUnit::none, {0}},
    // One-time steps: each marker says its step is done.
    SettingEntry{SettingKey::firstRunDone, "first_run_done", SettingType::boolean, SettingUnit::none, {0}},
    SettingEntry{
        SettingKey::autostartRevoked, "autostart_unconsented_revoked", SettingType::boolean, SettingUnit::none, {0}},
    SettingEntry{SettingKey::askAboutTimeAway, "ask_about_time_away", SettingType::boolean, SettingUnit::none, {1}},
    // Sync between computers: the folder that another program carries to the others (an absolute
    // path; empty means off), and the name this computer shows there (empty reads as the host
    // name, syncDeviceNameOrHost).
    SettingEntry{SettingKey::syncFolder, "sync_folder", SettingType::text, SettingUnit::none, {0, ""}},
    SettingEntry{SettingKey::syncDeviceName, "sync_device_name", SettingType::text, SettingUnit::none, {0, ""}},
};

static_assert(
    [] {
        for (std::size_t i = 0; i < kSettingKeys.size(); ++i) {
            if (static_cast<std::size_t>(kSettingKeys[i].id) != i) return false;
        }
        return true;
    }(),
    "kSettingKeys lists the keys in the order of SettingKey");

constexpr const SettingEntry& settingEntry(SettingKey id) { return kSettingKeys[static_cast<std::size_t>(id)]; }

inline QString settingKeyName(SettingKey id) { return QString::fromLatin1(settingEntry(id).key); }

// A count of a duration entry's unit as a duration.
constexpr Duration settingDuration(SettingUnit unit, qint64 count) {
    return unit == SettingUnit::minutes ? Duration(std::chrono::minutes(count)) : Duration(std::chrono::seconds(count));
}

constexpr Duration settingDefault(SettingKey id) {
    const SettingEntry& entry = settingEntry(id);
    return settingDuration(entry.unit, entry.fallback.number);
}

constexpr bool settingDefaultFlag(SettingKey id) { return settingEntry(id).fallback.number != 0; }

inline QString settingDefaultText(SettingKey id) { return QString::fromLatin1(settingEntry(id).fallback.text); }

// The name this computer goes by among the others: the one the user gave, else the host name.
inline QString syncDeviceNameOrHost(const QString& stored) {
    const QString name = stored.trimmed();
    return name.isEmpty() ? QSysInfo::machineHostName() : name;
}

constexpr Duration settingMinimum(SettingKey id) {
    const SettingEntry& entry = settingEntry(id);
    return settingDuration(entry.unit, entry.min);
}

constexpr Duration settingMaximum(SettingKey id) {
    const SettingEntry& entry = settingEntry(id);
    return settingDuration(entry.unit, entry.max);
}

}  // namespace zorbel
