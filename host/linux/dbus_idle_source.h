#pragma once

#include <cstddef>
#include <memory>

#include <QDBusConnection>
#include <QObject>

#include "host/idle_source.h"

namespace zorbel::host {

// Idle time from the desktop's session-bus services, for sessions without an X server of their
// own: GNOME's Mutter idle monitor first, then the freedesktop screen saver. Both answer in
// milliseconds. Once one has answered, later polls ask it first, so a desktop with only the second
// does not pay a failed call every second. With neither, the `fallback` answers (the compositor's
// idle protocol) and is asked directly from then on; without a fallback the answer is kNoIdleTime,
// said once on stderr.
class DBusIdleSource final : public QObject, public IdleSource {
    Q_OBJECT
public:
    explicit DBusIdleSource(std::unique_ptr<IdleSource> fallback = nullptr,
                            QDBusConnection bus = QDBusConnection::sessionBus());

    void idleSeconds(std::function<void(double)> done) override;

private:
    // `attempt` counts the services already asked in this poll, starting from the preferred one.
    void ask(std::size_t attempt, std::function<void(double)> done);

    std::unique_ptr<IdleSource> _fallback;
    bool _fallbackOnly = false;
    QDBusConnection _bus;
    std::size_t _preferred = 0;
    bool _warned = false;
    bool _reported = false;
};

}  // namespace zorbel::host
