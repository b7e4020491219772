#pragma once

#include <functional>
#include <memory>

#include "core/platform/global_hotkey_service.h"
#include "features/settings/presentation/hotkey_controller.h"

namespace zorbel {

class AutostartService;
class IdleDetector;
class LanguageSwitcher;
class ReminderSettingsListener;
class SettingsController;
class SettingsRepository;

// The settings: the global shortcut, which lives as long as the program, and the controller of
// the settings screen, made for that screen.
class SettingsModule {
public:
    // What follows a setting at once, beside the shortcut; any of them may be missing.
    struct Followers {
        IdleDetector* idle = nullptr;
        LanguageSwitcher* language = nullptr;
        ReminderSettingsListener* reminders = nullptr;
    };

    SettingsModule(SettingsRepository& settings, AutostartService& autostart, Followers followers,
                   std::function<void()> toggleTracking);

    std::unique_ptr<SettingsController> makeController();

    GlobalHotkeyService hotkeys;
    HotkeyController hotkeyController;

private:
    SettingsRepository& _settings;
    AutostartService& _autostart;
    Followers _followers;
};

}  // namespace zorbel
