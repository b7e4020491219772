#pragma once

#include <cstddef>

#include <QDBusConnection>
#include <QObject>

#include "host/idle_source.h"

namespace zorbel::host {

// Idle time from the desktop's session-bus services, for sessions without an X server of their
// own: GNOME's Mutter idle monitor first, then the freedesktop screen saver. Both answer in
// milliseconds. With neither, the answer is 0.0.
class DBusIdleSource final : public QObject, public IdleSource {
    Q_OBJECT
public:
    explicit DBusIdleSource(QDBusConnection bus = QDBusConnection::sessionBus());

    void idleSeconds(std::function<void(double)> done) override;

private:
    void ask(std::size_t service, std::function<void(double)> done);

    QDBusConnection _bus;
    bool _warned = false;
};

}  // namespace zorbel::host
