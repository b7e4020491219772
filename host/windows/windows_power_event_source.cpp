/*
 * Registers for session notifications, then filters the application's native messages and emits
 * powerEvent for those that win32::powerEventForMessage gives a name.
 */
#include "host/windows/windows_power_event_source.h"

#include <QCoreApplication>
#include <QWidget>

#include "host/win32_rules.h"

namespace zorbel::host {

// winId() creates the native window if there is none yet. _window is declared before
// _sessionNotifications, so the handle is set when the registration uses it.
WindowsPowerEventSource::WindowsPowerEventSource(QWidget* window)
    : _window(reinterpret_cast<HWND>(window->winId())),
      _sessionNotifications(std::make_unique<windows::SessionNotifications>(_window)) {
    // A failed registration is only logged; the filter is still installed for power broadcasts.
    if (!_sessionNotifications->registered())
        qWarning("zorbel: lock and unlock will not be seen (WTSRegisterSessionNotification failed with %lu)",
                 static_cast<unsigned long>(_sessionNotifications->error()));
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowsPowerEventSource::~WindowsPowerEventSource() {
    // The application object may already be gone at shutdown.
    if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    _sessionNotifications.reset();
}

bool WindowsPowerEventSource::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
    if (eventType != "windows_generic_MSG") return false;
    const MSG* msg = static_cast<const MSG*>(message);
    // The filter also sees other windows' messages; a broadcast reaching several top-level windows
    // would otherwise be emitted once for each.
    if (msg->hwnd != _window) return false;
    if (const char* event = win32::powerEventForMessage(msg->message, msg->wParam))
        Q_EMIT powerEvent(QLatin1String(event));
    return false;
}

}  // namespace zorbel::host
