// The one place that chooses the operating system's backends.
#include "host/idle_source.h"
#include "host/power_event_source.h"

#include <QtGlobal>

#if defined(Q_OS_WIN)
#include "host/windows/windows_idle_source.h"
#include "host/windows/windows_power_event_source.h"
#else
#include "host/linux/dbus_idle_source.h"
#include "host/linux/linux_power_event_source.h"
#include "host/linux/x11_idle_source.h"
#endif

namespace zorbel::host {

std::unique_ptr<IdleSource> createIdleSource() {
#if defined(Q_OS_WIN)
    return std::make_unique<WindowsIdleSource>();
#else
    if (auto x11 = X11IdleSource::create()) return x11;
    return std::make_unique<DBusIdleSource>();
#endif
}

std::unique_ptr<PowerEventSource> createPowerEventSource(QWidget* window) {
#if defined(Q_OS_WIN)
    return std::make_unique<WindowsPowerEventSource>(window);
#else
    Q_UNUSED(window);
    return std::make_unique<LinuxPowerEventSource>();
#endif
}

}  // namespace zorbel::host
