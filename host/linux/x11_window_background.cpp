#include "host/linux/x11_window_background.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>

namespace zorbel::host {

void setX11WindowBackground(QWidget* window, const QColor& colour) {
    // Other platforms (offscreen among them) may offer the interface without a connection.
    if (!qGuiApp || !window || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    // A 24-bit TrueColor visual, as Qt picks for its windows: the pixel is the RGB value.
    const uint32_t pixel = colour.rgb() & 0xFFFFFFu;
    xcb_change_window_attributes(connection, static_cast<xcb_window_t>(window->winId()), XCB_CW_BACK_PIXEL, &pixel);
    xcb_flush(connection);
}

}  // namespace zorbel::host
