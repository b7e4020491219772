#pragma once

#include "features/break_reminder/data/sound_player.h"
#include "features/break_reminder/presentation/break_reminder_controller.h"
#include "features/break_reminder/presentation/reminder_notifier.h"

namespace zorbel {

// The break reminders: their controller, its sound and its notification.
struct BreakReminderModule {
    BreakReminderModule(const QString& assetsPath, SettingsRepository& settings, TrackingController& tracking,
                        Notifier& notifications, Scheduler& scheduler);

    SoundPlayer sound;
    BreakReminderController controller;
    ReminderNotifier notifier;
};

}  // namespace zorbel
