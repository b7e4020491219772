#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/binary_messenger.h"
#include "engine/standard_codec.h"

namespace zorbel::engine {

// Where the sending side pushes events after a listen request.
class ZORBEL_ENGINE_EXPORT EventSink {
public:
    EventSink(BinaryMessenger& messenger, std::string channel);
    void success(const EncodableValue& event);
    void error(const std::string& code, const std::string& message = {}, const EncodableValue& details = {});
    void endOfStream();

private:
    QPointer<BinaryMessenger> _messenger;
    std::string _channel;
};

struct StreamHandlerError {
    std::string code;
    std::string message;
};

// The sending side's half: "listen" hands over a new sink, "cancel" ends it.
struct StreamHandler {
    std::function<std::optional<StreamHandlerError>(const EncodableValue& arguments, std::unique_ptr<EventSink> sink)>
        onListen;
    std::function<std::optional<StreamHandlerError>(const EncodableValue& arguments)> onCancel;
};

class ZORBEL_ENGINE_EXPORT EventChannel {
public:
    EventChannel(BinaryMessenger& messenger, std::string name);
    ~EventChannel();
    EventChannel(const EventChannel&) = delete;
    EventChannel& operator=(const EventChannel&) = delete;

    const std::string& name() const { return _name; }

    // Sending side.
    void setStreamHandler(StreamHandler handler);

    // Receiving side: sends "listen" and delivers each event until cancel() or destruction.
    // A malformed event or an error event reaches onError; the stream goes on.
    void listen(std::function<void(const EncodableValue&)> onEvent,
                std::function<void(std::exception_ptr)> onError = {}, std::function<void()> onDone = {});
    void cancel();
    bool isListening() const { return _listening; }

private:
    QPointer<BinaryMessenger> _messenger;
    std::string _name;
    bool _handlerInstalled = false;
    bool _listening = false;
};

}  // namespace zorbel::engine
