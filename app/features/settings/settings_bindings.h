#pragma once

#include <functional>

namespace zorbel {

class ServiceRegistry;

// The system-wide shortcut (its service, and its controller, which applies the stored setting
// at once) and the settings screen's controller, built when the screen first asks for it. The
// settings store and the autostart service must be registered already; the idle detector, the
// language switcher and the reminder settings listener are told of changes when registered by
// the time the screen opens. A press of the shortcut runs `toggleTracking`.
void registerSettings(ServiceRegistry& registry, std::function<void()> toggleTracking);

}  // namespace zorbel
