#include "core/platform/global_shortcut_backend.h"

#include <QtGlobal>

#if defined(Q_OS_WIN)
#include "core/platform/windows/windows_global_shortcut_backend.h"
#elif !defined(Q_OS_MACOS)
#include "core/platform/linux/x11_global_shortcut_backend.h"
#endif

namespace zorbel {

std::unique_ptr<GlobalShortcutBackend> GlobalShortcutBackend::forCurrentPlatform() {
#if defined(Q_OS_WIN)
    return std::make_unique<WindowsGlobalShortcutBackend>();
#elif defined(Q_OS_MACOS)
    return nullptr;
#else
    // On Wayland the toolkit talks to the compositor, which lets no client grab keys.
    return X11GlobalShortcutBackend::create();
#endif
}

}  // namespace zorbel
