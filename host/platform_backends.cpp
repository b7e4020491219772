// The one place that chooses the operating system's backends.
#include <QtGlobal>

#include "host/idle_source.h"
#include "host/platform_process.h"
#include "host/power_event_source.h"

#if defined(Q_OS_WIN)
#include <objbase.h>

#include "host/windows/command_line.h"
#include "host/windows/console.h"
#include "host/windows/windows_idle_source.h"
#include "host/windows/windows_power_event_source.h"
#include "host/windows/windows_title_bar_theme.h"
#else
#include <QCoreApplication>

#include "host/linux/dbus_idle_source.h"
#include "host/linux/linux_power_event_source.h"
#include "host/linux/termination_signals.h"
#include "host/linux/wayland_connection_guard.h"
#include "host/linux/wayland_idle_source.h"
#include "host/linux/x11_idle_source.h"
#include "host/linux/x11_socket_flushes.h"
#include "host/linux/x11_window_background.h"
#endif

namespace zorbel::host {

std::unique_ptr<IdleSource> createIdleSource() {
#if defined(Q_OS_WIN)
    return std::make_unique<WindowsIdleSource>();
#else
    // The desktop's own service before the compositor's protocol: the desktops that have both
    // (KDE) count input the same way in each, and the service answers a query.
    if (auto x11 = X11IdleSource::create()) return x11;
    return std::make_unique<DBusIdleSource>(WaylandIdleSource::create());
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

void preparePlatformProcess() {
#if defined(Q_OS_WIN)
    windows::AttachOrCreateConsole();
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
#else
    preferX11SocketFlushes();
#endif
}

void platformApplicationCreated() {
#if !defined(Q_OS_WIN)
    forgetX11SocketFlushRequest();
#endif
}

void finishPlatformProcess() {
#if defined(Q_OS_WIN)
    ::CoUninitialize();
#endif
}

std::unique_ptr<QObject> watchTerminationRequests(std::function<void()> onTermination) {
#if defined(Q_OS_WIN)
    Q_UNUSED(onTermination);
    return nullptr;
#else
    return std::make_unique<TerminationSignals>(std::move(onTermination));
#endif
}

void guardDisplayConnection() {
#if !defined(Q_OS_WIN)
    guardWaylandConnection();
#endif
}

void setNativeWindowBackground(QWidget* window, const QColor& colour) {
#if defined(Q_OS_WIN)
    // Windows paints the class background brush before the first WM_PAINT; nothing to add here.
    Q_UNUSED(window);
    Q_UNUSED(colour);
#else
    setX11WindowBackground(window, colour);
#endif
}

QStringList collectEntryPointArguments() {
#if defined(Q_OS_WIN)
    QStringList arguments;
    for (const std::string& argument : windows::CollectCommandLineArguments())
        arguments << QString::fromStdString(argument);
    return arguments;
#else
    return QCoreApplication::arguments().mid(1);
#endif
}

std::unique_ptr<QObject> createTitleBarTheme(QWidget* window) {
#if defined(Q_OS_WIN)
    return std::make_unique<WindowsTitleBarTheme>(window);
#else
    Q_UNUSED(window);
    return nullptr;  // the desktop draws the title bar in its own theme
#endif
}

}  // namespace zorbel::host
