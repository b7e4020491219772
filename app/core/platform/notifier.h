#pragma once

#include <QString>

#include <functional>

#include "core/utils/qcoro_task.h"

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
