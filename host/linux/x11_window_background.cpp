#include "host/linux/x11_window_background.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>

namespace zorbel::host {

void setX11WindowBackground(QWidget* window, const QColor& colour) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window) return;
    xcb_connection_t* connection = x11->connection();
    // A 24-bit TrueColor visual, as Qt picks for its windows: the pixel is the RGB value.
    const uint32_t pixel = colour.rgb() & 0xFFFFFFu;
    xcb_change_window_attributes(connection, static_cast<xcb_window_t>(window->winId()), XCB_CW_BACK_PIXEL, &pixel);
    xcb_flush(connection);
}

}  // namespace zorbel::host
