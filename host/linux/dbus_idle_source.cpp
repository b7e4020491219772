/*
 * Polls the desktop's idle-time services over D-Bus without blocking, and turns to another source
 * when none gives a usable answer. A poll starts in idleSeconds and walks kServices through ask,
 * which the reply handler calls again with the next attempt number until a service answers or the
 * list ends. _preferred and _fallbackOnly carry what one poll learned into the next.
 */
#include "host/linux/dbus_idle_source.h"

#include <array>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace zorbel::host {
namespace {

struct IdleService {
    const char* name;
    const char* path;
    const char* interface;
    const char* method;
};

constexpr std::array kServices{
    IdleService{"org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core", "org.gnome.Mutter.IdleMonitor",
                "GetIdletime"},
    // Declared in seconds, but the implementations that answer it (KDE's) return milliseconds.
    IdleService{"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
                "GetSessionIdleTime"},
};

// A poll runs once a second; a service that does not answer within that is as good as absent.
constexpr int kCallTimeoutMs = 800;

}  // namespace

DBusIdleSource::DBusIdleSource(std::unique_ptr<IdleSource> fallback, QDBusConnection bus)
    : _fallback(std::move(fallback)), _bus(std::move(bus)) {}

void DBusIdleSource::idleSeconds(std::function<void(double)> done) {
    if (_fallbackOnly) {
        _fallback->idleSeconds(std::move(done));
        return;
    }
    ask(0, std::move(done));
}

void DBusIdleSource::ask(std::size_t attempt, std::function<void(double)> done) {
    // Every service has failed in this poll. With a fallback the switch is permanent, even if a
    // service answered an earlier poll; without one, the services are asked again at the next
    // poll.
    if (attempt == kServices.size()) {
        if (_fallback) {
            _fallbackOnly = true;
            _fallback->idleSeconds(std::move(done));
            return;
        }
        if (!_warned)
            qWarning("zorbel: automatic pause is unavailable: no idle-time service on the session bus and no idle "
                     "protocol from the display server");
        _warned = true;
        done(kNoIdleTime);
        return;
    }
    // Wraps round so that each service gets its turn whichever comes first: with _preferred 1 and
    // two services, attempts 0 and 1 give indexes 1 and 0.
    const std::size_t service = (_preferred + attempt) % kServices.size();
    const IdleService& s = kServices[service];
    const QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(s.name), QLatin1String(s.path),
                                                             QLatin1String(s.interface), QLatin1String(s.method));
    // The watcher is a child of this object, so destroying the source also drops the pending reply
    // and `done` is not called afterwards.
    auto* watcher = new QDBusPendingCallWatcher(_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, attempt, service, done = std::move(done)](QDBusPendingCallWatcher* finished) mutable {
                // Deferred, because the watcher is still emitting this signal and its reply is
                // read below.
                finished->deleteLater();
                const QDBusMessage reply = finished->reply();
                const QVariant value = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                                           ? reply.arguments().constFirst()
                                           : QVariant();
                // Only the declared unsigned types: anything else is a service we do not understand.
                const int type = value.metaType().id();
                if (type != QMetaType::ULongLong && type != QMetaType::UInt) {
                    ask(attempt + 1, std::move(done));
                    return;
                }
                _preferred = service;
                if (!_reported) reportIdleSource(kServices[service].name);
                _reported = true;
                // Milliseconds to seconds: a reply of 2500 gives 2.5.
                done(static_cast<double>(value.toULongLong()) / 1000.0);
            });
}

}  // namespace zorbel::host
