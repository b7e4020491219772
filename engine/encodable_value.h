/*
 * Holds one dynamically typed value: null, a scalar, a string, raw bytes, or a list or map of
 * further such values. Constructors convert implicitly from each alternative, so callers pass
 * plain C++ values, and the codec visits the variant to choose the wire form.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/engine_export.h"

namespace zorbel::engine {

class EncodableValue;
using EncodableList = std::vector<EncodableValue>;
// Insertion-ordered, so encoding a map gives the same bytes every time.
using EncodableMap = std::vector<std::pair<EncodableValue, EncodableValue>>;
using ByteArray = std::vector<std::uint8_t>;

// A value the standard codec can carry between host and application.
class ZORBEL_ENGINE_EXPORT EncodableValue {
public:
    using Variant = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, ByteArray,
                                 EncodableList, EncodableMap>;

    EncodableValue() = default;
    EncodableValue(std::monostate) {}
    EncodableValue(bool v) : _value(v) {}
    EncodableValue(std::int32_t v) : _value(v) {}
    EncodableValue(std::int64_t v) : _value(v) {}
    EncodableValue(double v) : _value(v) {}
    EncodableValue(std::string v) : _value(std::move(v)) {}
    // Without this overload a string literal would become a bool, because pointer-to-bool beats a
    // user-defined conversion. The pointer must not be null.
    EncodableValue(const char* v) : _value(std::string(v)) {}
    EncodableValue(ByteArray v) : _value(std::move(v)) {}
    EncodableValue(EncodableList v) : _value(std::move(v)) {}
    EncodableValue(EncodableMap v) : _value(std::move(v)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(_value); }
    template <typename T> bool is() const { return std::holds_alternative<T>(_value); }
    // Throws std::bad_variant_access unless T is exactly the stored type: as<std::int64_t>() on an
    // int32 throws, while getIf() returns null.
    template <typename T> const T& as() const { return std::get<T>(_value); }
    template <typename T> const T* getIf() const { return std::get_if<T>(&_value); }
    const Variant& variant() const { return _value; }

    // The stored types must match too, so int32 1 differs from int64 1. Maps holding the same
    // pairs in another order are unequal.
    bool operator==(const EncodableValue& other) const { return _value == other._value; }

private:
    Variant _value;
};

}  // namespace zorbel::engine
