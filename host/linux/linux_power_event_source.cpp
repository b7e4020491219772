/*
 * Turns D-Bus signals from logind and the desktop's screen savers into sleep, wake, lock and
 * unlock events, and finds out by asking when a reported lock has ended unannounced. The
 * constructor subscribes on both buses, and each signal then reaches a slot. Both lock routes meet
 * in _setLocked, which records the state that inputSeen consults before it questions the same
 * services. An unlock found that way goes back through _setLocked like an announced one. A missing
 * bus or session costs only the notifications that depend on it.
 */
#include "host/linux/linux_power_event_source.h"

#include <memory>

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QStringList>

#include "engine/channel_contract.h"

namespace zorbel::host {
namespace {

constexpr char kLogin[] = "org.freedesktop.login1";
constexpr char kLoginPath[] = "/org/freedesktop/login1";
constexpr char kLoginManager[] = "org.freedesktop.login1.Manager";
constexpr char kLoginSession[] = "org.freedesktop.login1.Session";
// Start-up waits for this at most: logind answers in milliseconds or not at all.
constexpr int kResolveTimeoutMs = 1000;
// A question about the lock that takes longer counts as unanswered.
constexpr int kLockQuestionTimeoutMs = 1000;

// Both services name their interface after themselves, so service also serves as the interface in
// signals and calls.
struct ScreenSaver {
    const char* service;
    const char* path;
};
constexpr ScreenSaver kScreenSavers[] = {
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"},
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"},
};

// Blocks the caller. An error, a timeout, an empty reply and a value of another type all come back
// as an empty string, so callers have one failure to test for.
QString objectPathReply(const QDBusConnection& bus, const QDBusMessage& call) {
    const QDBusMessage reply = bus.call(call, QDBus::Block, kResolveTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    const QVariant value = reply.arguments().constFirst();
    if (value.metaType() != QMetaType::fromType<QDBusObjectPath>()) return {};
    return value.value<QDBusObjectPath>().path();
}

// The session this process belongs to, named by logind itself: the "auto" alias would follow
// whatever session the caller is in at the time of each call, not the one we started in.
QString resolveSessionPath(const QDBusConnection& bus) {
    QDBusMessage byPid = QDBusMessage::createMethodCall(QLatin1String(kLogin), QLatin1String(kLoginPath),
                                                        QLatin1String(kLoginManager),
                                                        QStringLiteral("GetSessionByPID"));
    // The cast sets the D-Bus argument type: applicationPid() is 64 bits wide, and logind's method
    // takes an unsigned 32-bit number.
    byPid << static_cast<quint32>(QCoreApplication::applicationPid());
    QString path = objectPathReply(bus, byPid);
    if (!path.isEmpty()) return path;
    // A process started outside the session (a user service, for one) still knows its session's id.
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    if (id.isEmpty()) return {};
    QDBusMessage byId = QDBusMessage::createMethodCall(QLatin1String(kLogin), QLatin1String(kLoginPath),
                                                       QLatin1String(kLoginManager), QStringLiteral("GetSession"));
    byId << id;
    return objectPathReply(bus, byId);
}

}  // namespace

LinuxPowerEventSource::LinuxPowerEventSource(QDBusConnection systemBus, QDBusConnection sessionBus)
    : _systemBus(systemBus), _sessionBus(sessionBus) {
    QStringList missing;
    if (systemBus.isConnected()) {
        subscribe(systemBus, kLogin, QLatin1String(kLoginPath), kLoginManager, "PrepareForSleep",
                  SLOT(onPrepareForSleep(bool)));
        _sessionPath = resolveSessionPath(systemBus);
        if (!_sessionPath.isEmpty()) {
            subscribe(systemBus, kLogin, _sessionPath, kLoginSession, "Lock", SLOT(onSessionLock()));
            subscribe(systemBus, kLogin, _sessionPath, kLoginSession, "Unlock", SLOT(onSessionUnlock()));
        } else {
            missing << QStringLiteral("logind does not name this process's session");
        }
    } else {
        missing << QStringLiteral("no system bus");
    }
    if (sessionBus.isConnected()) {
        for (const ScreenSaver& saver : kScreenSavers)
            subscribe(sessionBus, saver.service, QLatin1String(saver.path), saver.service, "ActiveChanged",
                      SLOT(onScreenSaverActiveChanged(bool)));
    } else {
        missing << QStringLiteral("no session bus");
    }
    if (!missing.isEmpty())
        qWarning("zorbel: some sleep and lock notifications will not be seen (%s)",
                 qPrintable(missing.join(QStringLiteral("; "))));
}

LinuxPowerEventSource::~LinuxPowerEventSource() {
    // Disconnecting needs the same arguments as connecting, which is why Subscription keeps them
    // all.
    for (Subscription& s : _subscriptions) s.bus.disconnect(s.service, s.path, s.interface, s.name, this, s.slot);
}

void LinuxPowerEventSource::subscribe(const QDBusConnection& bus, const char* service, const QString& path,
                                      const char* interface, const char* name, const char* slot) {
    Subscription s{bus, QLatin1String(service), path, QLatin1String(interface), QLatin1String(name), slot};
    // Naming the service makes the bus deliver only what its current owner sends.
    if (s.bus.connect(s.service, s.path, s.interface, s.name, this, slot)) _subscriptions.push_back(std::move(s));
}

void LinuxPowerEventSource::onPrepareForSleep(bool start) {
    Q_EMIT powerEvent(QLatin1String(start ? engine::contract::kWillSleep : engine::contract::kDidWake));
}

void LinuxPowerEventSource::onSessionLock() { _setLocked(true); }

void LinuxPowerEventSource::onSessionUnlock() { _setLocked(false); }

void LinuxPowerEventSource::onScreenSaverActiveChanged(bool active) { _setLocked(active); }

// State and count change before the signal goes out, so a receiver that calls back in finds them
// current. Repeats are not filtered: if logind and a screen saver both announce one lock, two
// events are emitted.
void LinuxPowerEventSource::_setLocked(bool locked) {
    _locked = locked;
    ++_lockEvents;
    Q_EMIT powerEvent(QLatin1String(locked ? engine::contract::kScreenLocked : engine::contract::kScreenUnlocked));
}

void LinuxPowerEventSource::inputSeen() {
    const auto now = std::chrono::steady_clock::now();
    // The interval runs from the start of the last check and carries over to a new lock. After a
    // check at 0 s, input at 3 s is ignored and input at 5 s asks again.
    if (!_locked || _checking || (_lastCheck && now - *_lastCheck < kLockRecheck)) return;
    _checking = true;
    _lastCheck = now;

    struct Answers {
        int pending = 0;
        bool locked = false, unlocked = false;
        std::uint64_t lockEvents = 0;
    };
    // Shared by the reply handlers, which run after this function has returned; the last one to go
    // frees it.
    auto answers = std::make_shared<Answers>();
    answers->lockEvents = _lockEvents;
    const auto ask = [this, answers](const QDBusConnection& bus, QDBusMessage call) {
        // A question must not start a service that is not running.
        call.setAutoStartService(false);
        ++answers->pending;
        // Being a child of this object, the watcher dies with it, so no reply reaches a destroyed
        // source.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kLockQuestionTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, answers](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            const QDBusMessage reply = done->reply();
            QVariant value = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                                 ? reply.arguments().constFirst()
                                 : QVariant();
            // Properties.Get wraps its value in a variant while GetActive returns a plain bool;
            // unwrapping lets one test serve both.
            if (value.metaType() == QMetaType::fromType<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
            // A failed or odd reply sets neither flag. With LockedHint false, one saver failing
            // and the other active, both flags end up set and the lock stands.
            if (value.metaType() == QMetaType::fromType<bool>())
                (value.toBool() ? answers->locked : answers->unlocked) = true;
            // Replies arrive through the event loop, after every question has been counted, so
            // only the last one gets past here.
            if (--answers->pending > 0) return;
            _checking = false;
            ++_lockChecks;
            // A lock or unlock reported meanwhile is newer than these answers.
            if (answers->lockEvents != _lockEvents || !answers->unlocked || answers->locked) return;
            _setLocked(false);
        });
    };
    if (_systemBus.isConnected() && !_sessionPath.isEmpty()) {
        QDBusMessage get = QDBusMessage::createMethodCall(QLatin1String(kLogin), _sessionPath,
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << QLatin1String(kLoginSession) << QStringLiteral("LockedHint");
        ask(_systemBus, get);
    }
    if (_sessionBus.isConnected())
        for (const ScreenSaver& saver : kScreenSavers)
            ask(_sessionBus, QDBusMessage::createMethodCall(QLatin1String(saver.service), QLatin1String(saver.path),
                                                            QLatin1String(saver.service), QStringLiteral("GetActive")));
    // With nothing asked, no reply would ever clear _checking, and later input could not start
    // another check.
    if (answers->pending == 0) {
        _checking = false;
        ++_lockChecks;
    }
}

}  // namespace zorbel::host
