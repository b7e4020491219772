/*
 * Wires the break reminders into the service registry: the sound player first, then the controller
 * that uses it, then the notifier that listens to the controller, and last the interfaces under
 * which the controller can be found.
 */
#include "features/break_reminder/break_reminder_bindings.h"

#include <memory>

#include "core/di/service_registry.h"
#include "core/platform/local_notification.h"
#include "features/break_reminder/data/sound_player.h"
#include "features/break_reminder/domain/reminder_status.h"
#include "features/break_reminder/presentation/break_reminder_controller.h"
#include "features/break_reminder/presentation/reminder_notifier.h"
#include "features/settings/domain/reminder_settings_listener.h"
#include "features/settings/domain/settings_repository.h"
#include "features/time_tracking/application/tracking_controller.h"

namespace zorbel {

void registerBreakReminders(ServiceRegistry& registry, const QString& assetsPath, Scheduler& scheduler) {
    registry.put(std::make_unique<SoundPlayer>(assetsPath));
    // The returned reference is kept because the notifier and both interface entries below must
    // refer to this same controller.
    auto& reminders = registry.put(
        std::make_unique<BreakReminderController>(registry.find<SettingsRepository>(), registry.find<SoundPlayer>(),
                                                  registry.find<TrackingController>(), scheduler));
    registry.put(std::make_unique<ReminderNotifier>(reminders, registry.find<LocalNotification>()));
    // These add no second object: other features reach the one controller through its interfaces,
    // without depending on its class.
    registry.putExisting<ReminderSettingsListener>(reminders);
    registry.putExisting<ReminderStatus>(reminders);
}

}  // namespace zorbel
