#pragma once

#include <QString>

namespace zorbel {

enum class ReminderMode { off, eyeRest, pomodoro };

// Stored by name; anything but an exact name (case included) reads as off.
QString reminderModeName(ReminderMode mode);
ReminderMode reminderModeFromName(const QString& name);

}  // namespace zorbel
