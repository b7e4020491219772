#include "host/linux/x11_idle_source.h"

#include <cstdlib>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

namespace zorbel::host {

std::unique_ptr<X11IdleSource> X11IdleSource::create() {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return nullptr;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_screensaver_id);
    if (!extension || !extension->present) return nullptr;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return nullptr;
    return std::unique_ptr<X11IdleSource>(new X11IdleSource(connection, screen->root));
}

X11IdleSource::X11IdleSource(xcb_connection_t* connection, unsigned root) : _connection(connection), _root(root) {}

void X11IdleSource::idleSeconds(std::function<void(double)> done) {
    xcb_generic_error_t* error = nullptr;
    xcb_screensaver_query_info_reply_t* info = xcb_screensaver_query_info_reply(
        _connection, xcb_screensaver_query_info(_connection, _root), &error);
    if (!info) {
        if (!_warned)
            qWarning("zorbel: the X server did not report the idle time (error %d); counting the user as active",
                     error ? error->error_code : 0);
        _warned = true;
        std::free(error);
        done(0.0);
        return;
    }
    if (!_reported) reportIdleSource("the X server's MIT-SCREEN-SAVER extension");
    _reported = true;
    const double seconds = info->ms_since_user_input / 1000.0;
    std::free(info);
    done(seconds);
}

}  // namespace zorbel::host
