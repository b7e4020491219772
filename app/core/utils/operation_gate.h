#pragma once

#include <coroutine>
#include <deque>

#include <QMetaObject>
#include <QObject>

namespace zorbel {

// Lets one asynchronous operation run at a time: the others wait in call order, and each next
// waiter is resumed from the event loop rather than from inside the coroutine that released it.
class OperationGate {
public:
    explicit OperationGate(QObject* context) : _context(context) {}

    struct Awaiter {
        OperationGate& gate;
        bool await_ready() {
            if (gate._held) return false;
            gate._held = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> waiter) { gate._waiters.push_back(waiter); }
        void await_resume() const noexcept {}
    };

    Awaiter acquire() { return Awaiter{*this}; }
    bool isHeld() const { return _held; }

    // Hands the gate straight to the oldest waiter.
    void release() {
        if (_waiters.empty()) {
            _held = false;
            return;
        }
        const std::coroutine_handle<> next = _waiters.front();
        _waiters.pop_front();
        QMetaObject::invokeMethod(
            _context, [next] { next.resume(); }, Qt::QueuedConnection);
    }

private:
    QObject* _context;
    bool _held = false;
    std::deque<std::coroutine_handle<>> _waiters;
};

}  // namespace zorbel
