/*
 * The constructor registers the window and the destructor undoes it, but only if registering
 * succeeded.
 */
#include "host/windows/session_notifications.h"

#include <wtsapi32.h>

namespace zorbel::host::windows {

SessionNotifications::SessionNotifications(HWND window) : _window(window) {
    _registered = ::WTSRegisterSessionNotification(window, NOTIFY_FOR_THIS_SESSION) != FALSE;
    // Read at once, before another system call can overwrite it.
    if (!_registered) _error = ::GetLastError();
}

SessionNotifications::~SessionNotifications() {
    if (_registered) ::WTSUnRegisterSessionNotification(_window);
}

}  // namespace zorbel::host::windows
