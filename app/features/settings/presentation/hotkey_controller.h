#pragma once

#include <functional>

#include "core/di/lifecycle.h"
#include "core/utils/qcoro_task.h"

namespace zorbel {

class GlobalHotkeyService;
class SettingsRepository;

// Keeps the system-wide start/stop shortcut in line with its setting: applied from the store
// when the controller is built at start-up, and again whenever the setting changes.
class HotkeyController : public Lifecycle {
public:
    // toggleTracking: what a press of the shortcut does (starts or stops tracking).
    HotkeyController(SettingsRepository& settings, GlobalHotkeyService& hotkeys, std::function<void()> toggleTracking);

    void onInit() override;
    QCoro::Task<void> apply(bool enabled);
    QCoro::Task<void> _applyFromSettings();

private:
    SettingsRepository& _settings;
    GlobalHotkeyService& _hotkeys;
    std::function<void()> _toggleTracking;
};

}  // namespace zorbel
