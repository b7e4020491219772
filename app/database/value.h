#pragma once

#include <optional>
#include <utility>

namespace zorbel {

// A field of an insert record: absent (not written, SQLite fills it) or present with a value,
// which may itself be NULL when T is an optional.
template <typename T> class Value {
public:
    Value() = default;
    explicit Value(T value) : _value(std::move(value)) {}
    static Value absent() { return Value(); }

    bool present() const { return _value.has_value(); }
    const T& value() const { return _value.value(); }  // throws std::bad_optional_access when absent

    bool operator==(const Value&) const = default;

private:
    std::optional<T> _value;
};

// Present with the value when there is one, absent otherwise.
template <typename T> Value<T> presentIf(const std::optional<T>& value) {
    return value ? Value<T>(*value) : Value<T>::absent();
}

}  // namespace zorbel
