/*
 * Answers notification calls over D-Bus: the exported slots store their arguments in public
 * vectors or return fixed values. A test reads those vectors, sets the public flags beforehand to
 * change the answers, and sends signals back with click() or invoke(). Construction claims the
 * path and bus name, and destruction gives both up.
 */
#include "fake_notification_server.h"

#include <QDBusMessage>

namespace zorbel::testing {
namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
}  // namespace

FakeNotificationServer::FakeNotificationServer()
    : _connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-notifications"))) {
    // The object goes up before the name, so a client that sees the name appear finds the object
    // there. If the first step fails, && skips the second.
    _registered = _connection.registerObject(kPath, this, QDBusConnection::ExportAllSlots) &&
                  _connection.registerService(kService);
}

FakeNotificationServer::~FakeNotificationServer() {
    _connection.unregisterService(kService);
    _connection.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
}

void FakeNotificationServer::click(uint id) { invoke(id, QStringLiteral("default")); }

void FakeNotificationServer::invoke(uint id, const QString& actionKey) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
    signal << id << actionKey;
    _connection.send(signal);
}

uint FakeNotificationServer::Notify(const QString& appName, uint replacesId, const QString& icon,
                                    const QString& summary, const QString& body, const QStringList& actions,
                                    const QVariantMap& hints, int expireTimeout) {
    if (failNotify) {
        // Once an error reply is sent, Qt discards the return value; the failed call is not
        // recorded and uses up no id.
        sendErrorReply(QDBusError::Failed, QStringLiteral("notifications are switched off"));
        return 0;
    }
    notifications.push_back({appName, replacesId, icon, summary, body, actions, hints, expireTimeout});
    return _nextId++;
}

// Qt replies with the return value first, then the reference parameters in order: four strings.
QString FakeNotificationServer::GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
    ++serverInformationCalls;
    vendor = QStringLiteral("zorbel tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake-notifications");
}

QStringList FakeNotificationServer::GetCapabilities() {
    if (withoutActions) return {QStringLiteral("body")};
    return {QStringLiteral("body"), QStringLiteral("actions")};
}

void FakeNotificationServer::CloseNotification(uint id) { closed.push_back(id); }

}  // namespace zorbel::testing
