#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include <QByteArray>

#include "engine/encodable_value.h"
#include "engine/engine_export.h"

namespace zorbel::engine {

class ZORBEL_ENGINE_EXPORT CodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The standard message codec: a one-byte type tag followed by the value in little-endian order.
// Sizes take one byte below 254, else 254 + uint16 or 255 + uint32. Doubles are aligned to 8
// bytes from the start of the message.
class ZORBEL_ENGINE_EXPORT StandardMessageCodec {
public:
    static QByteArray encode(const EncodableValue& value);
    // Throws CodecError on malformed input, including trailing bytes.
    static EncodableValue decode(const QByteArray& message);
};

struct ZORBEL_ENGINE_EXPORT MethodCall {
    std::string method;
    EncodableValue arguments;
};

// An error reply of the method codec.
class ZORBEL_ENGINE_EXPORT MethodError : public std::runtime_error {
public:
    MethodError(std::string code, std::string message, EncodableValue details = {});
    const std::string& code() const { return _code; }
    const std::string& errorMessage() const { return _message; }
    const EncodableValue& details() const { return _details; }

private:
    std::string _code;
    std::string _message;
    EncodableValue _details;
};

// The method reply "not implemented" is an empty message.
class ZORBEL_ENGINE_EXPORT MissingPluginError : public std::runtime_error {
public:
    explicit MissingPluginError(const std::string& what) : std::runtime_error(what) {}
};

// Calls are the method name then the arguments; replies are a success envelope (0, value),
// an error envelope (1, code, message, details) or nothing at all for "not implemented".
class ZORBEL_ENGINE_EXPORT StandardMethodCodec {
public:
    static QByteArray encodeMethodCall(const MethodCall& call);
    static MethodCall decodeMethodCall(const QByteArray& message);
    static QByteArray encodeSuccessEnvelope(const EncodableValue& result);
    static QByteArray encodeErrorEnvelope(const std::string& code, const std::string& message,
                                          const EncodableValue& details = {});
    // Returns the success value; throws MethodError for an error envelope and
    // MissingPluginError for an empty reply, CodecError for garbage.
    static EncodableValue decodeEnvelope(const QByteArray& reply);
};

}  // namespace zorbel::engine
