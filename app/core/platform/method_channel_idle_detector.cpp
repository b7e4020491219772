#include "core/platform/method_channel_idle_detector.h"

#include <coroutine>
#include <stdexcept>

#include "engine/channel_contract.h"

namespace zorbel {
namespace {

// Suspends the calling coroutine until the channel's reply arrives. Replies normally come later
// on the event loop; one given synchronously (no messenger) does not suspend at all.
class MethodReplyAwaiter {
public:
    MethodReplyAwaiter(engine::MethodChannel& channel, const char* method)
        : _channel(channel), _method(method), _state(std::make_shared<State>()) {}

    bool await_ready() const noexcept { return false; }

    bool await_suspend(std::coroutine_handle<> waiter) {
        auto state = _state;
        state->waiter = waiter;
        _channel.invokeMethod(_method, {}, [state](engine::EncodableValue value, std::exception_ptr error) {
            state->value = std::move(value);
            state->error = error;
            state->done = true;
            // Resumes only after a real suspension: a reply given inside invokeMethod finds
            // suspended still false and leaves the decision to await_suspend.
            if (state->suspended) state->waiter.resume();
        });
        // Returning false continues the coroutine at once with the stored reply.
        if (state->done) return false;
        state->suspended = true;
        return true;
    }

    engine::EncodableValue await_resume() {
        if (_state->error) std::rethrow_exception(_state->error);
        return std::move(_state->value);
    }

private:
    // Shared by the awaiter and the reply callback, so it lasts until both have let go of it.
    struct State {
        std::coroutine_handle<> waiter;
        bool done = false;
        bool suspended = false;
        engine::EncodableValue value;
        std::exception_ptr error;
    };

    engine::MethodChannel& _channel;
    const char* _method;
    std::shared_ptr<State> _state;
};

}  // namespace

MethodChannelIdleDetector::MethodChannelIdleDetector(engine::BinaryMessenger& messenger)
    : _messenger(messenger), _idleChannel(messenger, engine::contract::kIdleChannel) {}

MethodChannelIdleDetector::~MethodChannelIdleDetector() = default;

QCoro::Task<double> MethodChannelIdleDetector::idleSeconds() {
    const engine::EncodableValue reply = co_await MethodReplyAwaiter(_idleChannel, engine::contract::kGetIdleSeconds);
    _idleTimeAvailable = !reply.isNull();
    if (reply.isNull()) co_return 0.0;
    const double* seconds = reply.getIf<double>();
    if (!seconds) throw std::runtime_error("the idle query's reply is not a float");
    // Negative (and NaN) would make no sense as a time since the last input.
    co_return *seconds > 0.0 ? *seconds : 0.0;
}

PowerEventStream& MethodChannelIdleDetector::powerEvents() {
    if (_powerEvents) return *_powerEvents;
    _powerEvents = std::make_unique<PowerEventStream>();
    _powerChannel = std::make_unique<engine::EventChannel>(_messenger, engine::contract::kPowerChannel);
    PowerEventStream* stream = _powerEvents.get();
    _powerChannel->listen(
        [stream](const engine::EncodableValue& value) {
            const std::string* name = value.getIf<std::string>();
            if (!name) {
                Q_EMIT stream->streamError(QStringLiteral("a power event that is not a string"));
                return;
            }
            if (const std::optional<PowerEvent> event = powerEventFromName(*name)) Q_EMIT stream->powerEvent(*event);
        },
        [stream](std::exception_ptr error) {
            QString message = QStringLiteral("power event stream error");
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                message = QString::fromUtf8(e.what());
            } catch (...) {}
            Q_EMIT stream->streamError(message);
        });
    return *_powerEvents;
}

}  // namespace zorbel
