/*
 * Builds the shortcut's service and controller along with the module, and a new settings
 * controller on each request.
 */
#include "features/settings/settings_module.h"

#include "core/platform/global_shortcut_backend.h"
#include "features/settings/presentation/settings_controller.h"

namespace zorbel {

SettingsModule::SettingsModule(SettingsRepository& settings, AutostartService& autostart, Followers followers,
                               std::function<void()> toggleTracking)
    : hotkeys(GlobalShortcutBackend::forCurrentPlatform()),
      hotkeyController(settings, hotkeys, std::move(toggleTracking)),
      _settings(settings),
      _autostart(autostart),
      _followers(followers) {
    // Both members exist by now; hotkeys is declared before hotkeyController, which is built from
    // it.
    hotkeyController.onInit();
}

// The result points at this module's hotkeyController, so the module must outlive it.
std::unique_ptr<SettingsController> SettingsModule::makeController() {
    return std::make_unique<SettingsController>(
        _settings, _autostart,
        SettingsController::Followers{_followers.idle, _followers.language, &hotkeyController, _followers.reminders});
}

}  // namespace zorbel
