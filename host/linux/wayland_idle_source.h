#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "host/idle_source.h"

struct wl_display;
struct wl_event_queue;
struct wl_seat;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle_timeout;

namespace zorbel::host {

// Idle time from the compositor's own idle protocols, for Wayland desktops that have no idle
// service on the session bus (the wlroots ones, such as sway): ext-idle-notify-v1 where the
// compositor offers it, else KDE's org_kde_kwin_idle. Neither answers a query: they say "idle"
// once there has been no input for a timeout and "resumed" at the next input. One notification
// with a one-second timeout therefore stands in for the query: at "idle" the user has been away
// since one second before it, and after "resumed" the idle time is 0.
class WaylandIdleSource final : public IdleSource {
public:
    // On Qt's own connection; nullptr when the application does not run on Wayland or the
    // compositor offers neither protocol.
    static std::unique_ptr<WaylandIdleSource> create();
    // On a connection of the caller's, which must outlive the source.
    static std::unique_ptr<WaylandIdleSource> create(wl_display* display);
    ~WaylandIdleSource() override;
    WaylandIdleSource(const WaylandIdleSource&) = delete;
    WaylandIdleSource& operator=(const WaylandIdleSource&) = delete;

    void idleSeconds(std::function<void(double)> done) override;
    // "ext-idle-notify-v1" or "org_kde_kwin_idle".
    const char* protocol() const { return _extNotification ? "ext-idle-notify-v1" : "org_kde_kwin_idle"; }

    // The protocol listeners' entry points.
    void idled();
    void resumed();

private:
    using Clock = std::chrono::steady_clock;

    WaylandIdleSource(wl_display* display, wl_event_queue* queue);

    wl_display* _display;
    wl_event_queue* _queue;
    wl_seat* _seat = nullptr;
    ext_idle_notification_v1* _extNotification = nullptr;
    org_kde_kwin_idle_timeout* _kdeTimeout = nullptr;
    // When the last input happened, while the compositor says the user is idle.
    std::optional<Clock::time_point> _idleSince;
    bool _warned = false;
    bool _reported = false;
};

}  // namespace zorbel::host
