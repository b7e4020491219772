/*
 * Sends notifications over D-Bus and ties later clicks back to them by the id the server assigned.
 * Both show methods first run initialize() if needed, which subscribes to ActionInvoked and fills
 * the shared details. Each then sends Notify and, once the reply arrives, records the id in
 * _shownIds; the variant with a button also keeps its callback in _actions. _onActionInvoked
 * consults these tables to decide what a click does.
 */
#include "core/platform/local_notification.h"

#include <stdexcept>

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QPointer>

namespace zorbel {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kAppName = QStringLiteral("Zorbel");
const QString kDefaultAction = QStringLiteral("default");
const QString kChosenAction = QStringLiteral("chosen");
// The installed desktop entry (dev.zorbel.Zorbel.desktop): desktops group the notifications under
// it and apply the user's per-application notification settings.
const QString kDesktopEntry = QStringLiteral("dev.zorbel.Zorbel");

QDBusMessage serviceCall(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

}  // namespace

LocalNotification::LocalNotification(QString iconPath, QDBusConnection bus, QObject* parent)
    : QObject(parent), _iconPath(std::move(iconPath)), _bus(std::move(bus)) {}

void LocalNotification::initialize() {
    tapOnNotification();
    // A "default" action makes a click on the notification reach us; the one hint names our
    // desktop entry.
    _platformChannelSpecifics = NotificationDetails{
        {kDefaultAction, QString()}, {{QStringLiteral("desktop-entry"), kDesktopEntry}}, -1};
    _initialized = true;
}

void LocalNotification::tapOnNotification() {
    // Asks the server to identify itself (this also activates a service that is started on
    // demand); the answer is not awaited.
    _bus.asyncCall(serviceCall(QStringLiteral("GetServerInformation")));
    // QtDBus signal subscriptions take the signature as text.
    _bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                 SLOT(_onActionInvoked(uint, QString)));
}

void LocalNotification::_onActionInvoked(uint id, const QString& actionKey) {
    // The signal does not say which program's notification was clicked, so an id not recorded here
    // is ignored.
    if (!_shownIds.contains(id)) return;
    if (actionKey == kChosenAction) {
        // take() removes the callback before it runs, so a second signal for the same id cannot
        // run it again. It gives an empty function if none was stored.
        if (const std::function<void()> action = _actions.take(id)) action();
    } else if (actionKey != kDefaultAction) {
        return;
    }
    // After a plain tap this discards the button's callback without running it.
    _actions.remove(id);
    // A tap just dismisses the notification.
    QDBusMessage close = serviceCall(QStringLiteral("CloseNotification"));
    close << id;
    _bus.asyncCall(close);
    _shownIds.remove(id);
}

QCoro::Task<void> LocalNotification::showNotification(QString title, QString text) {
    if (!_initialized) initialize();
    QDBusMessage notify = serviceCall(QStringLiteral("Notify"));
    // The arguments must follow the order and types of Notify. The 0, sent as uint, is the id to
    // replace and asks for a new notification.
    notify << kAppName << uint(0) << _iconPath << title << text << _platformChannelSpecifics.actions
           << _platformChannelSpecifics.hints << _platformChannelSpecifics.expireTimeoutMs;
    // The object may be destroyed during the wait. The reply is a local, so a failure still throws
    // then, but the id is recorded only if self survived.
    QPointer<LocalNotification> self = this;
    QDBusPendingCall pending = _bus.asyncCall(notify);
    const QDBusMessage reply = co_await pending;
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw std::runtime_error("desktop notification failed: " + reply.errorMessage().toStdString());
    if (self && !reply.arguments().isEmpty()) self->_shownIds.insert(reply.arguments().constFirst().toUInt());
}

// Yields false with nothing shown when the server does not offer "actions" or this object
// disappears during the first wait, and true once Notify has succeeded. A D-Bus error in either
// call throws.
QCoro::Task<bool> LocalNotification::showNotificationWithAction(QString title, QString text, QString actionLabel,
                                                                std::function<void()> onAction) {
    if (!_initialized) initialize();
    QPointer<LocalNotification> self = this;
    QDBusPendingCall capabilities = _bus.asyncCall(serviceCall(QStringLiteral("GetCapabilities")));
    const QDBusMessage offered = co_await capabilities;
    if (!self) co_return false;
    if (offered.type() != QDBusMessage::ReplyMessage)
        throw std::runtime_error("desktop notification failed: " + offered.errorMessage().toStdString());
    if (offered.arguments().isEmpty() ||
        !offered.arguments().constFirst().toStringList().contains(QStringLiteral("actions")))
        co_return false;
    QDBusMessage notify = serviceCall(QStringLiteral("Notify"));
    // Actions alternate key and label, so a button labelled Stop gives default, an empty label,
    // chosen, Stop. The sum is a new list, which keeps the button out of the shared details.
    notify << kAppName << uint(0) << _iconPath << title << text
           << (_platformChannelSpecifics.actions + QStringList{kChosenAction, actionLabel})
           << _platformChannelSpecifics.hints << _platformChannelSpecifics.expireTimeoutMs;
    QDBusPendingCall pending = _bus.asyncCall(notify);
    const QDBusMessage reply = co_await pending;
    if (reply.type() != QDBusMessage::ReplyMessage)
        throw std::runtime_error("desktop notification failed: " + reply.errorMessage().toStdString());
    // The server has accepted the notification, so the answer is still true, though the callback
    // cannot be stored.
    if (!self || reply.arguments().isEmpty()) co_return true;
    const uint id = reply.arguments().constFirst().toUInt();
    self->_shownIds.insert(id);
    self->_actions.insert(id, std::move(onAction));
    co_return true;
}

}  // namespace zorbel
