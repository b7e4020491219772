#pragma once

#include <windows.h>

namespace zorbel::host::windows {

// Asks for the lock and unlock messages of the window's own session for as long as the object
// lives. Power broadcasts reach a top-level window without asking.
class SessionNotifications {
public:
    explicit SessionNotifications(HWND window);
    // Unregisters; the window must still exist.
    ~SessionNotifications();
    SessionNotifications(const SessionNotifications&) = delete;
    SessionNotifications& operator=(const SessionNotifications&) = delete;

    bool registered() const { return _registered; }
    // The system's error code when registering failed.
    DWORD error() const { return _error; }

private:
    HWND _window;
    bool _registered = false;
    DWORD _error = 0;
};

}  // namespace zorbel::host::windows
