/*
 * Puts the shortcut's service and its controller into the registry at once, then a factory that
 * assembles the settings controller on demand. The hotkey controller is built from the service, so
 * the service goes in first. The settings repository is looked up straight away for it, while the
 * autostart service and the three optional followers are looked up only when the factory runs.
 */
#include "features/settings/settings_bindings.h"

#include "core/di/service_registry.h"
#include "core/l10n/language_switcher.h"
#include "core/platform/autostart_service.h"
#include "core/platform/global_hotkey_service.h"
#include "core/platform/idle_detector.h"
#include "features/settings/domain/reminder_settings_listener.h"
#include "features/settings/domain/settings_repository.h"
#include "features/settings/presentation/hotkey_controller.h"
#include "features/settings/presentation/settings_controller.h"

namespace zorbel {

void registerSettings(ServiceRegistry& registry, std::function<void()> toggleTracking) {
    auto& hotkeys = registry.put(std::make_unique<GlobalHotkeyService>(GlobalShortcutBackend::forCurrentPlatform()));
    auto& hotkeyController = registry.put(
        std::make_unique<HotkeyController>(registry.find<SettingsRepository>(), hotkeys, std::move(toggleTracking)));
    // The factory keeps references to the registry and the hotkey controller, so both must still
    // exist whenever it is called.
    registry.putFactory<SettingsController>([&registry, &hotkeyController] {
        SettingsController::Followers followers{registry.findOrNull<IdleDetector>(),
                                                registry.findOrNull<LanguageSwitcher>(), &hotkeyController,
                                                registry.findOrNull<ReminderSettingsListener>()};
        return std::make_unique<SettingsController>(registry.find<SettingsRepository>(),
                                                    registry.find<AutostartService>(), followers);
    });
}

}  // namespace zorbel
