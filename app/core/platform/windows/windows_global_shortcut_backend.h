#pragma once

#include <functional>
#include <map>

#include <QAbstractNativeEventFilter>

#include "core/platform/global_shortcut_backend.h"

namespace zorbel {

// System-wide shortcuts as Windows hot keys of the UI thread (RegisterHotKey without a window):
// the WM_HOTKEY messages come through the toolkit's native event filter. MOD_NOREPEAT keeps a
// held key from firing again.
class WindowsGlobalShortcutBackend final : public GlobalShortcutBackend, public QAbstractNativeEventFilter {
public:
    WindowsGlobalShortcutBackend();
    ~WindowsGlobalShortcutBackend() override;

    void unregisterAll() override;
    // Throws GlobalShortcutError when another program holds the combination.
    void registerHotKey(const GlobalHotKey& hotKey, std::function<void()> onKeyDown) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // Windows knows a hot key by a number of ours (0 to 0xBFFF), not by the identifier.
    std::map<int, std::function<void()>> _registered;
    int _nextId = 1;
};

}  // namespace zorbel
