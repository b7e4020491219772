#pragma once

#include <vector>

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace zorbel::testing {

// org.freedesktop.Notifications on the private session bus, served from the test process on a
// connection of its own, recording what it is asked.
class FakeNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notification {
        QString appName;
        uint replacesId;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout;
    };

    FakeNotificationServer();
    ~FakeNotificationServer() override;
    bool registered() const { return _registered; }
    // Raises the signal a click on a notification raises.
    void click(uint id);
    // Raises the signal the choice of one of its buttons raises.
    void invoke(uint id, const QString& actionKey);

    std::vector<Notification> notifications;
    std::vector<uint> closed;
    int serverInformationCalls = 0;
    bool failNotify = false;
    // A server that shows no buttons on its notifications.
    bool withoutActions = false;

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);
    QStringList GetCapabilities();
    void CloseNotification(uint id);

private:
    QDBusConnection _connection;
    bool _registered = false;
    uint _nextId = 1;
};

}  // namespace zorbel::testing
