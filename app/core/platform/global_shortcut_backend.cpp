#include "core/platform/global_shortcut_backend.h"

#include <QGuiApplication>
#include <QtGlobal>

#if defined(Q_OS_WIN)
#include "core/platform/windows/windows_global_shortcut_backend.h"
#else
#include "core/platform/linux/portal_global_shortcut_backend.h"
#include "core/platform/linux/x11_global_shortcut_backend.h"
#endif

namespace zorbel {

std::unique_ptr<GlobalShortcutBackend> GlobalShortcutBackend::forCurrentPlatform() {
#if defined(Q_OS_WIN)
    return std::make_unique<WindowsGlobalShortcutBackend>();
#else
    if (auto x11 = X11GlobalShortcutBackend::create()) return x11;
    // On Wayland no client may grab keys; the desktop's portal may hold the shortcut for us.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return PortalGlobalShortcutBackend::create();
    return nullptr;
#endif
}

}  // namespace zorbel
