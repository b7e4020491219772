#pragma once

#include <memory>

#include "host/idle_source.h"

struct xcb_connection_t;

namespace zorbel::host {

// Idle time from the X server's MIT-SCREEN-SAVER extension, over Qt's own xcb connection.
class X11IdleSource final : public IdleSource {
public:
    // nullptr when the application does not run on X11, runs under a Wayland compositor (whose
    // X server sees only the input of X clients) or the server lacks the extension.
    static std::unique_ptr<X11IdleSource> create();

    void idleSeconds(std::function<void(double)> done) override;

private:
    X11IdleSource(xcb_connection_t* connection, unsigned root);

    xcb_connection_t* _connection;
    unsigned _root;
    bool _warned = false;
    bool _reported = false;
};

}  // namespace zorbel::host
