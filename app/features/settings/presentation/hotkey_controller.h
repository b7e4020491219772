#pragma once

#include <functional>

// moc cannot parse the C++20 library headers QCoro pulls in.
#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif

#include "core/di/lifecycle.h"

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
