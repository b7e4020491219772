#pragma once

#include <functional>
#include <memory>

#include "core/platform/global_shortcut_backend.h"
#include "core/utils/qcoro_task.h"

namespace zorbel {

// The program's one system-wide shortcut, Alt+Shift+A, switched on and off. A system without
// global shortcuts, or one that refuses this one, leaves it off without complaint: the shortcut
// is optional.
class GlobalHotkeyService {
public:
    // No backend means no shortcut on this system.
    explicit GlobalHotkeyService(std::unique_ptr<GlobalShortcutBackend> backend);

    // The shortcut as it is registered: the A key with Alt and Shift, and a new identifier each
    // time.
    static GlobalHotKey startStopHotKey();

    // Removes the program's shortcuts, then, when enabled, registers Alt+Shift+A so that its
    // key-down calls onKeyDown. A refusal is swallowed; a failure of the first-time clean-up
    // reaches the caller.
    QCoro::Task<void> setEnabled(bool enabled, std::function<void()> onKeyDown);

    // Once per process, removes whatever shortcuts the system still holds for this program.
    QCoro::Task<void> _ensureInit();
    bool isInitialised() const { return _initialised; }

private:
    void _warnOnce(const char* what);

    std::unique_ptr<GlobalShortcutBackend> _backend;
    bool _initialised = false;
    bool _warned = false;
};

}  // namespace zorbel
