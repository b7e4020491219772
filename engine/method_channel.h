#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "engine/binary_messenger.h"
#include "engine/standard_codec.h"

namespace zorbel::engine {

// The answer to one method call; exactly one of the three replies should be sent.
class ZORBEL_ENGINE_EXPORT MethodResult {
public:
    explicit MethodResult(BinaryReply reply) : _reply(std::move(reply)) {}
    void success(const EncodableValue& value = {});
    void error(const std::string& code, const std::string& message = {}, const EncodableValue& details = {});
    void notImplemented();

private:
    BinaryReply _reply;
};

using MethodCallHandler = std::function<void(const MethodCall& call, MethodResult result)>;
// Receives the decoded success value, or the failure (MethodError, MissingPluginError, CodecError).
using MethodReplyHandler = std::function<void(EncodableValue value, std::exception_ptr error)>;

class ZORBEL_ENGINE_EXPORT MethodChannel {
public:
    MethodChannel(BinaryMessenger& messenger, std::string name);
    ~MethodChannel();
    MethodChannel(const MethodChannel&) = delete;
    MethodChannel& operator=(const MethodChannel&) = delete;

    const std::string& name() const { return _name; }
    // An empty handler unregisters. The handler is unregistered when the channel is destroyed.
    void setMethodCallHandler(MethodCallHandler handler);
    void invokeMethod(const std::string& method, const EncodableValue& arguments, MethodReplyHandler onReply);

private:
    QPointer<BinaryMessenger> _messenger;
    std::string _name;
    bool _handlerInstalled = false;
};

}  // namespace zorbel::engine
