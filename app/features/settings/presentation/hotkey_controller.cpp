/*
 * Passes the stored on/off flag, with the callback given at construction, to the hot key service:
 * once from onInit, and again whenever apply is called with a new value.
 */
#include "features/settings/presentation/hotkey_controller.h"

#include "core/platform/global_hotkey_service.h"
#include "core/utils/async.h"
#include "features/settings/domain/settings_repository.h"

namespace zorbel {

HotkeyController::HotkeyController(SettingsRepository& settings, GlobalHotkeyService& hotkeys,
                                   std::function<void()> toggleTracking)
    : _settings(settings), _hotkeys(hotkeys), _toggleTracking(std::move(toggleTracking)) {}

void HotkeyController::onInit() {
    Lifecycle::onInit();
    // Detached, so onInit returns without waiting for the service to answer.
    startDetached(_applyFromSettings(), "applying the shortcut setting");
}

QCoro::Task<void> HotkeyController::_applyFromSettings() {
    auto applying = apply(_settings.globalHotkeyEnabled());
    co_await applying;
}

QCoro::Task<void> HotkeyController::apply(bool enabled) {
    auto setting = _hotkeys.setEnabled(enabled, _toggleTracking);
    co_await setting;
}

}  // namespace zorbel
