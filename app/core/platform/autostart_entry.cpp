/*
 * Chooses at compile time which AutostartEntry implementation a build contains, so callers hold
 * only the interface and own the object they get.
 */
#include "core/platform/autostart_entry.h"

#include <QtGlobal>

#if defined(Q_OS_WIN)
#include "core/platform/windows/autostart_entry_windows.h"
#else
#include "core/platform/autostart_entry_xdg.h"
#endif

namespace zorbel {

std::unique_ptr<AutostartEntry> AutostartEntry::forCurrentPlatform(const QString& appName,
                                                                   const QString& executablePath) {
#if defined(Q_OS_WIN)
    return std::make_unique<WindowsAutostartEntry>(appName, executablePath);
#else
    // Every build that is not for Windows takes this branch; the autostart directory is looked up
    // anew at each call.
    return std::make_unique<XdgAutostartEntry>(appName, executablePath, XdgAutostartEntry::defaultAutostartDir());
#endif
}

}  // namespace zorbel
