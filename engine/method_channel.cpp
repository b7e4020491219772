/*
 * Sends method calls over a message channel and answers those that arrive. invokeMethod() encodes
 * the name and arguments and wraps the caller's callback so that it gets a decoded value or an
 * exception pointer. At the other end, the handler set by setMethodCallHandler() gets the decoded
 * call and a MethodResult, whose answer travels back as an envelope, or as empty bytes for "not
 * implemented".
 */
#include "engine/method_channel.h"

namespace zorbel::engine {

void MethodResult::success(const EncodableValue& value) {
    if (_reply) _reply(StandardMethodCodec::encodeSuccessEnvelope(value));
}

void MethodResult::error(const std::string& code, const std::string& message, const EncodableValue& details) {
    if (_reply) _reply(StandardMethodCodec::encodeErrorEnvelope(code, message, details));
}

void MethodResult::notImplemented() {
    if (_reply) _reply({});
}

MethodChannel::MethodChannel(BinaryMessenger& messenger, std::string name)
    : _messenger(&messenger), _name(std::move(name)) {}

MethodChannel::~MethodChannel() {
    if (_handlerInstalled && _messenger) _messenger->setMessageHandler(_name, {});
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) {
    if (!_messenger) return;
    // False after an empty handler, so the destructor will not remove a handler that another
    // channel has since set under this name.
    _handlerInstalled = static_cast<bool>(handler);
    if (!handler) {
        _messenger->setMessageHandler(_name, {});
        return;
    }
    _messenger->setMessageHandler(_name, [handler = std::move(handler)](const QByteArray& message, BinaryReply reply) {
        MethodCall call;
        try {
            call = StandardMethodCodec::decodeMethodCall(message);
        } catch (const CodecError& e) {
            MethodResult(std::move(reply)).error("malformed_call", e.what());
            return;
        }
        // Outside the try block: only a decoding failure is answered as malformed_call, not a
        // CodecError thrown by the handler itself.
        handler(call, MethodResult(std::move(reply)));
    });
}

void MethodChannel::invokeMethod(const std::string& method, const EncodableValue& arguments,
                                 MethodReplyHandler onReply) {
    if (!_messenger) {
        // Runs before invokeMethod() returns, unlike a reply that comes through the messenger.
        if (onReply) onReply({}, std::make_exception_ptr(MissingPluginError("messenger is gone")));
        return;
    }
    BinaryReply reply;
    if (onReply) {
        reply = [onReply = std::move(onReply)](const QByteArray& bytes) {
            EncodableValue value;
            try {
                value = StandardMethodCodec::decodeEnvelope(bytes);
            } catch (...) {
                onReply({}, std::current_exception());
                return;
            }
            // Kept out of the try block, so an exception thrown by onReply cannot make it run a
            // second time with an error.
            onReply(std::move(value), nullptr);
        };
    }
    _messenger->send(_name, StandardMethodCodec::encodeMethodCall({method, arguments}), std::move(reply));
}

}  // namespace zorbel::engine
