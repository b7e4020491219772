/*
 * Picks the login-start backend at compile time, so a build holds just the one for its own system,
 * and hands it over as a new object.
 */
#include "core/platform/autostart_entry.h"

#include <QtGlobal>

#if defined(Q_OS_WIN)
#include "core/platform/windows/autostart_entry_windows.h"
#elif !defined(Q_OS_MACOS)
#include "core/platform/autostart_entry_xdg.h"
#endif

namespace zorbel {

std::unique_ptr<AutostartEntry> AutostartEntry::forCurrentPlatform(const QString& appName,
                                                                   const QString& executablePath) {
#if defined(Q_OS_WIN)
    return std::make_unique<WindowsAutostartEntry>(appName, executablePath);
#elif defined(Q_OS_MACOS)
    // No backend: the service then has no answer and changes nothing.
    Q_UNUSED(appName);
    Q_UNUSED(executablePath);
    return nullptr;
#else
    // The folder is looked up once, here: a later change of XDG_CONFIG_HOME does not move an entry
    // already made.
    return std::make_unique<XdgAutostartEntry>(appName, executablePath, XdgAutostartEntry::defaultAutostartDir());
#endif
}

}  // namespace zorbel
