/*
 * Registers letter keys with modifiers as Windows hot keys and runs a callback on each press.
 * registerHotKey stores the callback under a number, which WM_HOTKEY brings back for
 * nativeEventFilter to look up. The application object must exist before the backend is built.
 * Register and unregister on the same thread, since Windows ties these hot keys to it.
 */
#include "core/platform/windows/windows_global_shortcut_backend.h"

#include <windows.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>

namespace zorbel {
namespace {

UINT modifierFlags(Qt::KeyboardModifiers modifiers) {
    UINT flags = MOD_NOREPEAT;
    if (modifiers & Qt::AltModifier) flags |= MOD_ALT;
    if (modifiers & Qt::ShiftModifier) flags |= MOD_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MOD_CONTROL;
    if (modifiers & Qt::MetaModifier) flags |= MOD_WIN;
    return flags;
}

}  // namespace

WindowsGlobalShortcutBackend::WindowsGlobalShortcutBackend() {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowsGlobalShortcutBackend::~WindowsGlobalShortcutBackend() {
    // The application object may already be gone at shutdown.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
    unregisterAll();
}

void WindowsGlobalShortcutBackend::registerHotKey(const GlobalHotKey& hotKey, std::function<void()> onKeyDown) {
    // This range also keeps the offset below within 0 to 25: Qt::Key_C gives 'A' + 2, which is
    // 'C'.
    if (hotKey.key < Qt::Key_A || hotKey.key > Qt::Key_Z)
        throw GlobalShortcutError("only letter keys can be system-wide shortcuts");
    // The virtual-key codes of the letters are their upper-case ASCII codes.
    const UINT virtualKey = 'A' + static_cast<UINT>(hotKey.key - Qt::Key_A);
    const int id = _nextId;
    // Numbers run from 1 to 0xBFFF and then wrap: 0xBFFF leaves remainder 0, so 1 follows.
    _nextId = _nextId % 0xBFFF + 1;
    if (!::RegisterHotKey(nullptr, id, modifierFlags(hotKey.modifiers), virtualKey)) {
        const DWORD error = ::GetLastError();
        throw GlobalShortcutError(
            QStringLiteral("RegisterHotKey failed with error %1").arg(static_cast<qulonglong>(error)).toStdString());
    }
    // Stored only once Windows has accepted the key, so a failed registration leaves no entry
    // behind.
    _registered.emplace(id, std::move(onKeyDown));
}

void WindowsGlobalShortcutBackend::unregisterAll() {
    for (const auto& entry : _registered) ::UnregisterHotKey(nullptr, entry.first);
    _registered.clear();
}

bool WindowsGlobalShortcutBackend::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // A hot key without a window is a thread message: the dispatcher sees it, no window does.
    if (eventType != "windows_dispatcher_MSG" && eventType != "windows_generic_MSG") return false;
    const auto* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_HOTKEY) return false;
    const auto found = _registered.find(static_cast<int>(msg->wParam));
    if (found == _registered.end()) return false;
    // Queued, so the callback runs from the event loop after this filter has returned. It runs as
    // a copy, so it may itself call unregisterAll.
    QMetaObject::invokeMethod(QCoreApplication::instance(), found->second, Qt::QueuedConnection);
    return true;
}

}  // namespace zorbel
