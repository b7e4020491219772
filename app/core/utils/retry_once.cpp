/*
 * Backs the delayed second attempt: a coroutine is parked on a scheduler timer and resumed by a
 * queued call, and a stored exception is rethrown to read its text or test its type.
 */
#include "core/utils/retry_once.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtGlobal>

#include "core/utils/database_busy_error.h"

namespace zorbel {

void SchedulerDelay::await_suspend(std::coroutine_handle<> caller) {
    // The resumed coroutine releases the timer, which must not happen while the timer is still
    // running its callback.
    _timer = _scheduler.oneShot(_delay, [caller] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [caller] { caller.resume(); }, Qt::QueuedConnection);
    });
}

QString failureReason(const std::exception_ptr& error) {
    try {
        // An exception_ptr can be looked into only by rethrowing it; `error` must not be null,
        // since rethrowing a null one is undefined.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

bool isBusyFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const DatabaseBusyError&) {
        return true;
    } catch (...) {
        return false;
    }
}

void reportRetry(const char* what, const std::exception_ptr& error) {
    qWarning("zorbel: %s failed, trying once more: %s", what, qPrintable(failureReason(error)));
}

}  // namespace zorbel
