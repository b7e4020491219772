#include "features/settings/domain/reminder_mode.h"

#include <array>
#include <utility>

namespace zorbel {

namespace {

// In declaration order: reading walks this list and takes the first exact match.
constexpr std::array<std::pair<ReminderMode, const char*>, 3> kNames{{
    {ReminderMode::off, "off"},
    {ReminderMode::eyeRest, "eyeRest"},
    {ReminderMode::pomodoro, "pomodoro"},
}};

}  // namespace

QString reminderModeName(ReminderMode mode) {
    for (const auto& [value, name] : kNames) {
        if (value == mode) return QString::fromLatin1(name);
    }
    return QStringLiteral("off");
}

ReminderMode reminderModeFromName(const QString& name) {
    for (const auto& [value, text] : kNames) {
        if (name == QLatin1String(text)) return value;
    }
    return ReminderMode::off;
}

}  // namespace zorbel
