#include "engine/event_channel.h"

#include "engine/channel_contract.h"
#include "engine/method_channel.h"

namespace zorbel::engine {

EventSink::EventSink(BinaryMessenger& messenger, std::string channel)
    : _messenger(&messenger), _channel(std::move(channel)) {}

void EventSink::success(const EncodableValue& event) {
    if (_messenger) _messenger->send(_channel, StandardMethodCodec::encodeSuccessEnvelope(event));
}

void EventSink::error(const std::string& code, const std::string& message, const EncodableValue& details) {
    if (_messenger) _messenger->send(_channel, StandardMethodCodec::encodeErrorEnvelope(code, message, details));
}

void EventSink::endOfStream() {
    // Cannot be confused with an event, since every envelope has at least its flag byte.
    if (_messenger) _messenger->send(_channel, {});
}

EventChannel::EventChannel(BinaryMessenger& messenger, std::string name)
    : _messenger(&messenger), _name(std::move(name)) {}

EventChannel::~EventChannel() {
    if (_listening) cancel();
    if (_handlerInstalled && _messenger) _messenger->setMessageHandler(_name, {});
}

void EventChannel::setStreamHandler(StreamHandler handler) {
    if (!_messenger) return;
    _handlerInstalled = true;
    BinaryMessenger* messenger = _messenger;
    const std::string name = _name;
    auto shared = std::make_shared<StreamHandler>(std::move(handler));
    _messenger->setMessageHandler(_name, [messenger, name, shared](const QByteArray& message, BinaryReply reply) {
        MethodResult result(std::move(reply));
        MethodCall call;
        try {
            call = StandardMethodCodec::decodeMethodCall(message);
        } catch (const CodecError& e) {
            result.error("malformed_call", e.what());
            return;
        }
        std::optional<StreamHandlerError> failure;
        if (call.method == contract::kListen) {
            if (shared->onListen)
                failure = shared->onListen(call.arguments, std::make_unique<EventSink>(*messenger, name));
        } else if (call.method == contract::kCancel) {
            if (shared->onCancel) failure = shared->onCancel(call.arguments);
        } else {
            result.notImplemented();
            return;
        }
        if (failure)
            result.error(failure->code, failure->message);
        else
            result.success();
    });
}

void EventChannel::listen(std::function<void(const EncodableValue&)> onEvent,
                          std::function<void(std::exception_ptr)> onError, std::function<void()> onDone) {
    if (!_messenger) return;
    _listening = true;
    _messenger->setMessageHandler(_name, [onEvent = std::move(onEvent), onError = std::move(onError),
                                          onDone = std::move(onDone)](const QByteArray& message, BinaryReply reply) {
        if (reply) reply({});
        if (message.isEmpty()) {
            if (onDone) onDone();
            return;
        }
        EncodableValue event;
        try {
            event = StandardMethodCodec::decodeEnvelope(message);
        } catch (...) {
            if (onError) onError(std::current_exception());
            return;
        }
        if (onEvent) onEvent(event);
    });
    MethodChannel(*_messenger, _name).invokeMethod(contract::kListen, {}, {});
}

void EventChannel::cancel() {
    if (!_messenger || !_listening) return;
    _listening = false;
    _messenger->setMessageHandler(_name, {});
    MethodChannel(*_messenger, _name).invokeMethod(contract::kCancel, {}, {});
}

}  // namespace zorbel::engine
