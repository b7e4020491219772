/*
 * Applies the app mode once at construction, then filters native messages and applies it again
 * when one for this window announces a change. The result of applying is ignored both times, so a
 * failure leaves the title bar as it was.
 */
#include "host/windows/windows_title_bar_theme.h"

#include <QCoreApplication>
#include <QWidget>

#include "host/windows/system_theme.h"

namespace zorbel::host {

WindowsTitleBarTheme::WindowsTitleBarTheme(QWidget* window) : _window(reinterpret_cast<HWND>(window->winId())) {
    windows::ApplySystemTheme(_window);  // unreadable: the title bar keeps the system default
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowsTitleBarTheme::~WindowsTitleBarTheme() {
    // Null once the application object has been destroyed, when there is no filter list to leave.
    if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool WindowsTitleBarTheme::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
    if (eventType != "windows_generic_MSG") return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->hwnd == _window && windows::IsThemeChangeMessage(msg->message, msg->lParam))
        windows::ApplySystemTheme(_window);
    // False lets the message travel on to Qt and to other filters.
    return false;
}

}  // namespace zorbel::host
