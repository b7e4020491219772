#pragma once

#include <functional>

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "core/platform/notifier.h"
#include "core/utils/qcoro_task.h"

namespace zorbel {

// Desktop notifications through the session's org.freedesktop.Notifications service. The
// service is set up on the first notification, not at start-up.
class LocalNotification : public QObject, public Notifier {
    Q_OBJECT
public:
    // `iconPath`: absolute path of the application's icon (assets/logo/logo.png).
    explicit LocalNotification(QString iconPath, QDBusConnection bus = QDBusConnection::sessionBus(),
                               QObject* parent = nullptr);

    // Completes with the service's answer; a missing or failing service fails the task.
    QCoro::Task<void> showNotification(QString title, QString text) override;
    QCoro::Task<bool> showNotificationWithAction(QString title, QString text, QString actionLabel,
                                                 std::function<void()> onAction) override;

    void initialize();
    bool isInitialized() const { return _initialized; }

private Q_SLOTS:
    void _onActionInvoked(uint id, const QString& actionKey);

private:
    // What the platform calls the details sent with every notification; none are specific.
    struct NotificationDetails {
        QStringList actions;
        QVariantMap hints;
        int expireTimeoutMs = -1;  // the server's default
    };

    // Starts the service's set-up without waiting for it and installs the tap handler.
    void tapOnNotification();

    QString _iconPath;
    QDBusConnection _bus;
    NotificationDetails _platformChannelSpecifics;
    bool _initialized = false;
    QSet<uint> _shownIds;
    // What the button of each notification shown with one does.
    QHash<uint, std::function<void()>> _actions;
};

}  // namespace zorbel
