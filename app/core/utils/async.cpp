#include "core/utils/async.h"

#include <exception>

#include <QtGlobal>

namespace zorbel {
namespace {

QCoro::Task<> guarded(QCoro::Task<> task, const char* what) {
    try {
        co_await task;
    } catch (const std::exception& e) {
        qWarning("zorbel: %s failed: %s", what, e.what());
    } catch (...) {
        qWarning("zorbel: %s failed", what);
    }
}

}  // namespace

void startDetached(QCoro::Task<> task, const char* what) {
    // The coroutine frame keeps itself alive until it finishes.
    auto running = guarded(std::move(task), what);
    Q_UNUSED(running);
}

}  // namespace zorbel
