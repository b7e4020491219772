#pragma once

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace zorbel::testing {

class AwaitTimeout : public std::runtime_error {
public:
    AwaitTimeout() : std::runtime_error("task did not finish in time") {}
};

// Drains the event loop until pred() holds or the timeout passes; returns pred().
template <typename Pred> bool waitUntil(Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    QElapsedTimer timer;
    timer.start();
    QTimer wakeUp;  // keeps the blocking wait below from sleeping past the timeout
    wakeUp.start(10);
    while (!pred()) {
        if (timer.elapsed() > timeout.count()) return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // deleteLater() is honoured only by an event loop's own turns, not by processEvents().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Runs the event loop until the task finishes, then returns its value or rethrows its
// exception. Unlike QCoro::waitFor this never hangs on a throwing task.
template <typename T> T await(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    // Shared with the runner, which outlives this frame when the task is still running at the
    // timeout: its late finish then writes here, not into a stack that is gone.
    struct State {
        bool done = false;
        std::exception_ptr error;
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    };
    auto state = std::make_shared<State>();
    auto runner = [](std::shared_ptr<State> state, QCoro::Task<T> task) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                state->value = true;
            } else {
                state->value = co_await task;
            }
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
    };
    auto running = runner(state, std::move(task));
    if (!waitUntil([&] { return state->done; }, timeout)) throw AwaitTimeout();
    if (state->error) std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>) return std::move(*state->value);
}

// Processes the events already queued (and those they queue), without waiting for timers.
inline void drainEvents() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace zorbel::testing
