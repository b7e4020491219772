#pragma once

#include <memory>

#include <QAbstractNativeEventFilter>

#include "host/power_event_source.h"
#include "host/windows/session_notifications.h"

namespace zorbel::host {

// Turns the main window's WM_POWERBROADCAST and WM_WTSSESSION_CHANGE messages into events.
// It watches messages on their way to the window and never consumes one.
class WindowsPowerEventSource final : public PowerEventSource, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit WindowsPowerEventSource(QWidget* window);
    // Unregisters the session notifications while the window still exists.
    ~WindowsPowerEventSource() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    HWND _window;
    std::unique_ptr<windows::SessionNotifications> _sessionNotifications;
};

}  // namespace zorbel::host
