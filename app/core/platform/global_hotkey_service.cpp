/*
 * Switches one system-wide shortcut by releasing whatever the backend holds and then registering
 * afresh when wanted, so enabling twice swaps the callback rather than adding a second shortcut.
 * The clean-up in _ensureInit runs ahead of the try block, which is why its failure is thrown
 * while a later refusal ends as a warning, printed once per object.
 */
#include "core/platform/global_hotkey_service.h"

#include <exception>

#include <QUuid>
#include <QtGlobal>

namespace zorbel {

GlobalHotkeyService::GlobalHotkeyService(std::unique_ptr<GlobalShortcutBackend> backend)
    : _backend(std::move(backend)) {}

GlobalHotKey GlobalHotkeyService::startStopHotKey() {
    return GlobalHotKey{QUuid::createUuid().toString(QUuid::WithoutBraces), Qt::Key_A,
                        Qt::AltModifier | Qt::ShiftModifier};
}

QCoro::Task<void> GlobalHotkeyService::_ensureInit() {
    if (_initialised) co_return;
    if (_backend) _backend->unregisterAll();
    // Set after the clean-up, so if unregisterAll throws, the next call tries again.
    _initialised = true;
}

QCoro::Task<void> GlobalHotkeyService::setEnabled(bool enabled, std::function<void()> onKeyDown) {
    auto init = _ensureInit();
    co_await init;
    if (!_backend) {
        if (enabled) _warnOnce("this desktop offers no system-wide shortcuts");
        co_return;
    }
    try {
        _backend->unregisterAll();
        if (!enabled) co_return;
        _backend->registerHotKey(startStopHotKey(), std::move(onKeyDown));
    } catch (const std::exception& e) {
        // The switch stays as the user set it; only the shortcut is missing.
        _warnOnce(e.what());
    }
}

void GlobalHotkeyService::_warnOnce(const char* what) {
    if (_warned) return;
    _warned = true;
    qWarning("zorbel: the Alt+Shift+A shortcut is not available: %s", what);
}

}  // namespace zorbel
