#pragma once

// moc cannot parse the C++20 library headers QCoro pulls in.
#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif
#include <QString>

#include <functional>

namespace zorbel {

// Shows a desktop notification. The task completes with the desktop's answer; a missing or
// failing notification service fails it.
class Notifier {
public:
    virtual ~Notifier() = default;
    virtual QCoro::Task<void> showNotification(QString title, QString text) = 0;
    // The same with one button, `actionLabel`, whose choice runs `onAction`. Completes with false,
    // having shown nothing, where the desktop shows no buttons on its notifications.
    virtual QCoro::Task<bool> showNotificationWithAction(QString, QString, QString, std::function<void()>) {
        co_return false;
    }
};

}  // namespace zorbel
