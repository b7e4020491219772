#include "features/settings/settings_bindings.h"

#include "core/di/service_registry.h"
#include "core/platform/autostart_service.h"
#include "core/platform/global_hotkey_service.h"
#include "core/utils/async.h"
#include "features/settings/domain/settings_repository.h"
#include "features/settings/presentation/hotkey_controller.h"
#include "features/settings/presentation/settings_controller.h"
#include "features/time_tracking/presentation/tracking_controller.h"

namespace zorbel {

void registerSettings(ServiceRegistry& registry) {
    auto& hotkeys = registry.put(std::make_unique<GlobalHotkeyService>(GlobalShortcutBackend::forCurrentPlatform()));
    registry.put(std::make_unique<HotkeyController>(registry.find<SettingsRepository>(), hotkeys, [&registry] {
        if (registry.isRegistered<TrackingController>())
            startDetached(registry.find<TrackingController>().toggle(), "toggling tracking from the shortcut");
    }));
    registry.lazyPut<SettingsController>([&registry] {
        return std::make_unique<SettingsController>(registry.find<SettingsRepository>(),
                                                    registry.find<AutostartService>(), registry);
    });
}

}  // namespace zorbel
