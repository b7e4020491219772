#include "host/linux/wayland_idle_source.h"

#include <cstring>

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"

// Which thread sees the events: Qt reads the connection (on its own thread or when its loop is
// about to block) and dispatches its default queue itself. Our objects live on a queue of their
// own, so Qt's reading only files their events there, and they are dispatched on this thread, at
// the next query, where nothing else runs concurrently. Putting them on Qt's default queue instead
// would have their listeners run wherever and whenever Qt dispatches, and roundtrips on it would
// dispatch Qt's own events in the middle of our code. The cost is that an "idle" event is seen up
// to one poll late; the user then counts as idle up to that much later than they went.

namespace zorbel::host {
namespace {

// The compositor tells "idle" after this much time without input.
constexpr std::uint32_t kTimeoutMs = 1000;

struct Globals {
    ext_idle_notifier_v1* ext = nullptr;
    org_kde_kwin_idle* kde = nullptr;
    wl_seat* seat = nullptr;
};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0 && !globals->ext)
        globals->ext = static_cast<ext_idle_notifier_v1*>(
            wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0 && !globals->kde)
        globals->kde = static_cast<org_kde_kwin_idle*>(
            wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
    // Our own binding of the first seat: Qt's (from its native interface) crashes on a seat
    // without input devices.
    else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat)
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}

void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener{onGlobal, onGlobalRemove};

void onExtIdled(void* data, ext_idle_notification_v1*) { static_cast<WaylandIdleSource*>(data)->idled(); }
void onExtResumed(void* data, ext_idle_notification_v1*) { static_cast<WaylandIdleSource*>(data)->resumed(); }
constexpr ext_idle_notification_v1_listener kExtListener{onExtIdled, onExtResumed};

void onKdeIdle(void* data, org_kde_kwin_idle_timeout*) { static_cast<WaylandIdleSource*>(data)->idled(); }
void onKdeResumed(void* data, org_kde_kwin_idle_timeout*) { static_cast<WaylandIdleSource*>(data)->resumed(); }
constexpr org_kde_kwin_idle_timeout_listener kKdeListener{onKdeIdle, onKdeResumed};

}  // namespace

std::unique_ptr<WaylandIdleSource> WaylandIdleSource::create() {
    // "wayland" or "wayland-egl", whichever plugin the user chose.
    if (!qGuiApp || !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return nullptr;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native) return nullptr;
    auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    return display ? create(display) : nullptr;
}

std::unique_ptr<WaylandIdleSource> WaylandIdleSource::create(wl_display* display) {
    wl_event_queue* queue = wl_display_create_queue(display);
    if (!queue) return nullptr;
    // The registry is made through a wrapper bound to our queue, so that not even its first
    // events can land on Qt's queue.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    Globals globals;
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    const int roundtrip = wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    if (roundtrip < 0 || (!globals.ext && !globals.kde) || !globals.seat) {
        if (globals.ext) ext_idle_notifier_v1_destroy(globals.ext);
        if (globals.kde) org_kde_kwin_idle_destroy(globals.kde);
        if (globals.seat) wl_seat_destroy(globals.seat);
        wl_event_queue_destroy(queue);
        return nullptr;
    }

    std::unique_ptr<WaylandIdleSource> source(new WaylandIdleSource(display, queue));
    source->_seat = globals.seat;
    wl_seat* seat = globals.seat;
    // Objects made from a global bound on our queue stay on our queue.
    if (globals.ext) {
        source->_extNotification = ext_idle_notifier_v1_get_idle_notification(globals.ext, kTimeoutMs, seat);
        ext_idle_notification_v1_add_listener(source->_extNotification, &kExtListener, source.get());
        // The notification lives on without its manager.
        ext_idle_notifier_v1_destroy(globals.ext);
        if (globals.kde) org_kde_kwin_idle_destroy(globals.kde);
    } else {
        source->_kdeTimeout = org_kde_kwin_idle_get_idle_timeout(globals.kde, seat, kTimeoutMs);
        org_kde_kwin_idle_timeout_add_listener(source->_kdeTimeout, &kKdeListener, source.get());
        // org_kde_kwin_idle has no destructor request: this only frees our proxy.
        org_kde_kwin_idle_destroy(globals.kde);
    }
    wl_display_flush(display);
    return source;
}

WaylandIdleSource::WaylandIdleSource(wl_display* display, wl_event_queue* queue) : _display(display), _queue(queue) {}

WaylandIdleSource::~WaylandIdleSource() {
    if (_extNotification) ext_idle_notification_v1_destroy(_extNotification);
    if (_kdeTimeout) org_kde_kwin_idle_timeout_release(_kdeTimeout);
    wl_seat_destroy(_seat);
    wl_display_flush(_display);
    wl_event_queue_destroy(_queue);
}

void WaylandIdleSource::idled() { _idleSince = Clock::now() - std::chrono::milliseconds(kTimeoutMs); }

void WaylandIdleSource::resumed() { _idleSince.reset(); }

void WaylandIdleSource::idleSeconds(std::function<void(double)> done) {
    if (wl_display_dispatch_queue_pending(_display, _queue) < 0) {
        // The connection is broken; Qt itself ends the program over that.
        if (!_warned) qWarning("zorbel: the Wayland connection failed; counting the user as active");
        _warned = true;
        done(0.0);
        return;
    }
    if (!_reported) reportIdleSource(protocol());
    _reported = true;
    if (!_idleSince) {
        done(0.0);
        return;
    }
    done(std::chrono::duration<double>(Clock::now() - *_idleSince).count());
}

}  // namespace zorbel::host
