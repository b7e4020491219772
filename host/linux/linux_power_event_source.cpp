/*
 * Turns D-Bus signals about sleep, session locking and screen savers into powerEvent signals. The
 * constructor does all the set-up: it subscribes to sleep, asks logind for this process's session
 * to follow its lock signals, then adds the screen savers on the session bus. A missing bus or
 * session costs just the events that depend on it and is named in a single warning. Successful
 * subscriptions are kept in _subscriptions, which the destructor walks to undo them.
 */
#include "host/linux/linux_power_event_source.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>

namespace zorbel::host {
namespace {

constexpr char kLogin[] = "org.freedesktop.login1";
constexpr char kLoginPath[] = "/org/freedesktop/login1";
constexpr char kLoginManager[] = "org.freedesktop.login1.Manager";
constexpr char kLoginSession[] = "org.freedesktop.login1.Session";
// Start-up waits for this at most: logind answers in milliseconds or not at all.
constexpr int kResolveTimeoutMs = 1000;

// Makes a blocking call and returns the object path in the reply's first argument. An error, a
// timeout, an empty reply or a value of another type gives an empty string, which callers treat as
// no answer.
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
    // The cast sets the D-Bus type: GetSessionByPID takes an unsigned 32-bit integer, while
    // applicationPid() returns a 64-bit one that would not match its signature.
    byPid << static_cast<quint32>(QCoreApplication::applicationPid());
    QString path = objectPathReply(bus, byPid);
    if (!path.isEmpty()) return path;
    // A process started outside the session (a user service, for one) still knows its session's id.
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    if (id.isEmpty()) return {};
    QDBusMessage byId = QDBusMessage::createMethodCall(QLatin1String(kLogin), QLatin1String(kLoginPath),
                                                       QLatin1String(kLoginManager), QStringLiteral("GetSession"));
    byId << id;
    // This second lookup has its own timeout, so two unanswered calls block for about 2 s.
    return objectPathReply(bus, byId);
}

}  // namespace

LinuxPowerEventSource::LinuxPowerEventSource(QDBusConnection systemBus, QDBusConnection sessionBus) {
    QStringList missing;
    if (systemBus.isConnected()) {
        // Sleep signals come from the manager, not from a session, so they are followed even when
        // the session lookup below fails.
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
        subscribe(sessionBus, "org.freedesktop.ScreenSaver", QStringLiteral("/org/freedesktop/ScreenSaver"),
                  "org.freedesktop.ScreenSaver", "ActiveChanged", SLOT(onScreenSaverActiveChanged(bool)));
        subscribe(sessionBus, "org.gnome.ScreenSaver", QStringLiteral("/org/gnome/ScreenSaver"),
                  "org.gnome.ScreenSaver", "ActiveChanged", SLOT(onScreenSaverActiveChanged(bool)));
    } else {
        missing << QStringLiteral("no session bus");
    }
    if (!missing.isEmpty())
        qWarning("zorbel: some sleep and lock notifications will not be seen (%s)",
                 qPrintable(missing.join(QStringLiteral("; "))));
}

LinuxPowerEventSource::~LinuxPowerEventSource() {
    for (Subscription& s : _subscriptions) s.bus.disconnect(s.service, s.path, s.interface, s.name, this, s.slot);
}

void LinuxPowerEventSource::subscribe(const QDBusConnection& bus, const char* service, const QString& path,
                                      const char* interface, const char* name, const char* slot) {
    // disconnect() needs the same arguments as connect(), so all of them are kept. The slot is
    // stored as a bare pointer and must outlive this object, as the SLOT() literals do.
    Subscription s{bus, QLatin1String(service), path, QLatin1String(interface), QLatin1String(name), slot};
    // Naming the service makes the bus deliver only what its current owner sends.
    if (s.bus.connect(s.service, s.path, s.interface, s.name, this, slot)) _subscriptions.push_back(std::move(s));
}

// logind sends true before the system suspends and false after it has resumed.
void LinuxPowerEventSource::onPrepareForSleep(bool start) {
    Q_EMIT powerEvent(QLatin1String(start ? kWillSleep : kDidWake));
}

void LinuxPowerEventSource::onSessionLock() { Q_EMIT powerEvent(QLatin1String(kScreenLocked)); }

void LinuxPowerEventSource::onSessionUnlock() { Q_EMIT powerEvent(QLatin1String(kScreenUnlocked)); }

// Shared by both screen savers. Nothing here merges duplicates, so a lock that logind and a screen
// saver both report is emitted twice.
void LinuxPowerEventSource::onScreenSaverActiveChanged(bool active) {
    Q_EMIT powerEvent(QLatin1String(active ? kScreenLocked : kScreenUnlocked));
}

}  // namespace zorbel::host
