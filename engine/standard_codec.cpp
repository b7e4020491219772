/*
 * Turns values, method calls and replies into bytes and back. Writer appends tagged values to a
 * buffer, recursing through lists and maps, and Reader walks the same layout with a bounds check
 * before each read, throwing CodecError when the input does not fit. The public codecs put these
 * together: a call is two values in a row, a reply is a flag byte followed by values. Both classes
 * must change in step, since the bytes carry no version or field names.
 */
#include "engine/standard_codec.h"

#include <cstring>

namespace zorbel::engine {
namespace {

// These numbers are the wire format, so both ends must agree on them. Reader refuses any tag not
// listed here.
enum Tag : std::uint8_t {
    kNull = 0,
    kTrue = 1,
    kFalse = 2,
    kInt32 = 3,
    kInt64 = 4,
    kFloat64 = 6,
    kString = 7,
    kUint8List = 8,
    kList = 12,
    kMap = 13,
};

class Writer {
public:
    explicit Writer(QByteArray& out) : _out(out) {}

    void byte(std::uint8_t b) { _out.append(static_cast<char>(b)); }
    template <typename T> void raw(T v) {
        char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));  // the host and the app share one little-endian machine
        _out.append(bytes, sizeof(T));
    }
    // Uses the shortest of three forms: 253 is the single byte 253, 300 becomes 254 then 2C 01,
    // and 70000 becomes 255 then four bytes. 254 and 255 are therefore markers and never sizes
    // themselves.
    void size(std::size_t n) {
        if (n < 254) {
            byte(static_cast<std::uint8_t>(n));
        } else if (n <= 0xffff) {
            byte(254);
            raw(static_cast<std::uint16_t>(n));
        } else {
            byte(255);
            raw(static_cast<std::uint32_t>(n));
        }
    }
    void align(int alignment) {
        while (_out.size() % alignment != 0) byte(0);
    }
    void bytes(const void* data, std::size_t n) {
        _out.append(static_cast<const char*>(data), static_cast<qsizetype>(n));
    }

    void value(const EncodableValue& v) {
        // Overload resolution on the stored type picks the write() below; lists and maps call
        // value() again for their elements.
        std::visit([this](const auto& x) { write(x); }, v.variant());
    }

private:
    void write(std::monostate) { byte(kNull); }
    void write(bool b) { byte(b ? kTrue : kFalse); }
    void write(std::int32_t i) {
        byte(kInt32);
        raw(i);
    }
    void write(std::int64_t i) {
        byte(kInt64);
        raw(i);
    }
    void write(double d) {
        byte(kFloat64);
        // Padding follows the tag and counts from the start of the buffer, envelope flag included.
        // In a success envelope the flag is at 0 and the tag at 1, so six zero bytes fill 2 to 7
        // and the double starts at 8.
        align(8);
        raw(d);
    }
    void write(const std::string& s) {
        byte(kString);
        // The length is in bytes, not characters, and no terminator is written.
        size(s.size());
        bytes(s.data(), s.size());
    }
    void write(const ByteArray& b) {
        byte(kUint8List);
        size(b.size());
        bytes(b.data(), b.size());
    }
    void write(const EncodableList& list) {
        byte(kList);
        size(list.size());
        for (const auto& item : list) value(item);
    }
    void write(const EncodableMap& map) {
        byte(kMap);
        // Counts pairs, not values: a map of 3 entries writes 3 and then six values.
        size(map.size());
        for (const auto& [k, v] : map) {
            value(k);
            value(v);
        }
    }

    QByteArray& _out;
};

class Reader {
public:
    explicit Reader(const QByteArray& in) : _in(in) {}

    bool atEnd() const { return _pos == _in.size(); }

    std::uint8_t byte() {
        need(1);
        return static_cast<std::uint8_t>(_in[_pos++]);
    }
    template <typename T> T raw() {
        need(sizeof(T));
        T v;
        std::memcpy(&v, _in.constData() + _pos, sizeof(T));
        _pos += sizeof(T);
        return v;
    }
    std::size_t size() {
        const std::uint8_t b = byte();
        if (b < 254) return b;
        if (b == 254) return raw<std::uint16_t>();
        return raw<std::uint32_t>();
    }
    void align(int alignment) {
        const qsizetype mod = _pos % alignment;
        // With _pos at 2 and alignment 8 this skips 6 bytes. The test matters because an already
        // aligned position would otherwise skip 8.
        if (mod != 0) skip(alignment - mod);
    }

    EncodableValue value(int depth = 0) {
        // Bounds the recursion, so deeply nested lists cannot exhaust the stack. The outermost
        // value has depth 0, and depth 64 is still accepted.
        if (depth > 64) throw CodecError("message nested too deeply");
        const std::uint8_t tag = byte();
        switch (tag) {
        case kNull: return {};
        case kTrue: return true;
        case kFalse: return false;
        // The exact integer width selects the matching constructor, so an int32 comes back as an
        // int32 and not as an int64.
        case kInt32: return raw<std::int32_t>();
        case kInt64: return raw<std::int64_t>();
        case kFloat64: align(8); return raw<double>();
        case kString: {
            const std::size_t n = size();
            need(n);
            std::string s(_in.constData() + _pos, n);
            _pos += static_cast<qsizetype>(n);
            return s;
        }
        case kUint8List: {
            const std::size_t n = size();
            need(n);
            const auto* start = reinterpret_cast<const std::uint8_t*>(_in.constData() + _pos);
            _pos += static_cast<qsizetype>(n);
            return ByteArray(start, start + n);
        }
        case kList: {
            const std::size_t n = size();
            // Checking before reserve() also keeps a false count in a short message from causing a
            // huge allocation.
            need(n);  // every element takes at least one byte
            EncodableList list;
            list.reserve(n);
            for (std::size_t i = 0; i < n; ++i) list.push_back(value(depth + 1));
            return list;
        }
        case kMap: {
            const std::size_t n = size();
            // A key and its value take at least one byte each.
            need(n * 2);
            EncodableMap map;
            map.reserve(n);
            for (std::size_t i = 0; i < n; ++i) {
                // The key is read in its own statement because the evaluation order of function
                // arguments is unspecified, and the value could otherwise be read first. Duplicate
                // keys are all kept, in message order.
                EncodableValue k = value(depth + 1);
                map.emplace_back(std::move(k), value(depth + 1));
            }
            return map;
        }
        default: throw CodecError("unknown type tag " + std::to_string(tag));
        }
    }

private:
    void need(std::size_t n) {
        // Compares with what is left instead of computing _pos + n, which could overflow for a
        // large n. _pos moves only after this check, so the difference is never negative.
        if (n > static_cast<std::size_t>(_in.size() - _pos)) throw CodecError("message truncated");
    }
    void skip(qsizetype n) {
        need(static_cast<std::size_t>(n));
        _pos += n;
    }

    const QByteArray& _in;
    qsizetype _pos = 0;
};

// Accepts null as well as a string, because encodeErrorEnvelope() writes an empty message as null.
std::string stringOrEmpty(const EncodableValue& v) {
    if (const auto* s = v.getIf<std::string>()) return *s;
    if (v.isNull()) return {};
    throw CodecError("expected a string in the error envelope");
}

}  // namespace

QByteArray StandardMessageCodec::encode(const EncodableValue& value) {
    QByteArray out;
    Writer(out).value(value);
    return out;
}

EncodableValue StandardMessageCodec::decode(const QByteArray& message) {
    Reader reader(message);
    EncodableValue value = reader.value();
    // A complete value followed by more bytes is an error. An empty message has already failed in
    // value(), since even null takes one byte.
    if (!reader.atEnd()) throw CodecError("trailing bytes after the message");
    return value;
}

// The base class is initialised first, so what() is built, as in "code: message", before the
// strings are moved into the members.
MethodError::MethodError(std::string code, std::string message, EncodableValue details)
    : std::runtime_error(code + ": " + message),
      _code(std::move(code)),
      _message(std::move(message)),
      _details(std::move(details)) {}

QByteArray StandardMethodCodec::encodeMethodCall(const MethodCall& call) {
    QByteArray out;
    Writer writer(out);
    // Name and arguments follow each other with no count or separator; each value's own tag and
    // size show where it ends.
    writer.value(call.method);
    writer.value(call.arguments);
    return out;
}

MethodCall StandardMethodCodec::decodeMethodCall(const QByteArray& message) {
    Reader reader(message);
    EncodableValue name = reader.value();
    if (!name.is<std::string>()) throw CodecError("method name is not a string");
    EncodableValue args = reader.value();
    if (!reader.atEnd()) throw CodecError("trailing bytes after the method call");
    return MethodCall{name.as<std::string>(), std::move(args)};
}

QByteArray StandardMethodCodec::encodeSuccessEnvelope(const EncodableValue& result) {
    QByteArray out;
    Writer writer(out);
    writer.byte(0);
    writer.value(result);
    return out;
}

QByteArray StandardMethodCodec::encodeErrorEnvelope(const std::string& code, const std::string& message,
                                                    const EncodableValue& details) {
    QByteArray out;
    Writer writer(out);
    writer.byte(1);
    writer.value(code);
    // An empty message becomes a single null byte, which decodeEnvelope() turns back into an empty
    // string.
    writer.value(message.empty() ? EncodableValue() : EncodableValue(message));
    writer.value(details);
    return out;
}

EncodableValue StandardMethodCodec::decodeEnvelope(const QByteArray& reply) {
    // Must precede the flag read, which would report an empty reply as a truncated message instead
    // of a missing implementation.
    if (reply.isEmpty()) throw MissingPluginError("no implementation for the method");
    Reader reader(reply);
    const std::uint8_t flag = reader.byte();
    if (flag == 0) {
        EncodableValue value = reader.value();
        if (!reader.atEnd()) throw CodecError("trailing bytes after the reply");
        return value;
    }
    if (flag != 1) throw CodecError("invalid reply envelope");
    // Separate statements fix the reading order to code, message, details, the order in which they
    // were written.
    std::string code = stringOrEmpty(reader.value());
    std::string message = stringOrEmpty(reader.value());
    EncodableValue details = reader.value();
    if (!reader.atEnd()) throw CodecError("trailing bytes after the error envelope");
    throw MethodError(std::move(code), std::move(message), std::move(details));
}

}  // namespace zorbel::engine
