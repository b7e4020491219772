#pragma once

namespace zorbel {

class ServiceRegistry;

// The system-wide shortcut (its service, and its controller, which applies the stored setting
// at once) and the settings screen's controller, built when the screen first asks for it. The
// settings store and the autostart service must be registered already.
void registerSettings(ServiceRegistry& registry);

}  // namespace zorbel
