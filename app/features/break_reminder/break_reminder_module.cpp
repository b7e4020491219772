/*
 * Wires the reminder sound, the controller that plays it and the notifier together; the members'
 * declaration order sets the order they are built.
 */
#include "features/break_reminder/break_reminder_module.h"

namespace zorbel {

BreakReminderModule::BreakReminderModule(const QString& assetsPath, SettingsRepository& settings,
                                         TrackingController& tracking, Notifier& notifications, Scheduler& scheduler)
    : sound(assetsPath),
      controller(settings, sound, tracking, scheduler),
      notifier(initialised(controller), notifications) {}

}  // namespace zorbel
