/*
 * Finds values in a result row by column name and hands them out as the requested type, throwing
 * std::runtime_error when that fails. The reads are layered: _required finds the value or throws,
 * the optional reads check the type and turn NULL into nullopt, and the plain reads reject that
 * nullopt. Nothing is converted between SQLite types, so the text "5" read as an integer throws.
 */
#include "database/sql_value.h"

#include <stdexcept>

namespace zorbel {
namespace {

QString qualified(QStringView name, QStringView prefix) {
    if (prefix.isEmpty()) return name.toString();
    return prefix.toString() + QLatin1Char('.') + name.toString();
}

// Being noreturn lets functions that return a value end in a call to this without a return
// statement.
[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

}  // namespace

// Searches in column order with a case-sensitive comparison, so the first of two equal names wins.
// The pointer refers into _values and must not be kept across a PreparedStatement::step, which
// refills them.
const SqlValue* SqlRow::find(QStringView column) const {
    const auto& names = *_columns;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == column) return &_values[i];
    }
    return nullptr;
}

const SqlValue& SqlRow::_required(QStringView name, QStringView prefix) const {
    // Rows are read field by field in bulk: no string is built unless there is a prefix.
    const SqlValue* value = prefix.isEmpty() ? find(name) : find(qualified(name, prefix));
    if (!value) fail(QStringLiteral("result has no column \"%1\"").arg(qualified(name, prefix)));
    return *value;
}

std::optional<std::int64_t> SqlRow::optionalInteger(QStringView name, QStringView prefix) const {
    const SqlValue& value = _required(name, prefix);
    if (std::holds_alternative<std::monostate>(value)) return std::nullopt;
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return *integer;
    fail(
        QStringLiteral("column \"%1\" holds %2, not an integer").arg(qualified(name, prefix), sqlValueToString(value)));
}

std::int64_t SqlRow::integer(QStringView name, QStringView prefix) const {
    const auto value = optionalInteger(name, prefix);
    if (!value) fail(QStringLiteral("column \"%1\" is NULL").arg(qualified(name, prefix)));
    return *value;
}

// Any nonzero integer counts as true; NULL throws in integer.
bool SqlRow::boolean(QStringView name, QStringView prefix) const { return integer(name, prefix) != 0; }

std::optional<QString> SqlRow::optionalText(QStringView name, QStringView prefix) const {
    const SqlValue& value = _required(name, prefix);
    if (std::holds_alternative<std::monostate>(value)) return std::nullopt;
    if (const auto* text = std::get_if<QString>(&value)) return *text;
    fail(QStringLiteral("column \"%1\" holds %2, not a text").arg(qualified(name, prefix), sqlValueToString(value)));
}

QString SqlRow::text(QStringView name, QStringView prefix) const {
    auto value = optionalText(name, prefix);
    if (!value) fail(QStringLiteral("column \"%1\" is NULL").arg(qualified(name, prefix)));
    return std::move(*value);
}

QString sqlValueToString(const SqlValue& value) {
    return std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return QStringLiteral("NULL");
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return QString::number(static_cast<qlonglong>(v));
            } else if constexpr (std::is_same_v<T, double>) {
                // Uses Qt's default six significant digits, so 1234567.0 reads as 1.23457e+06: fit
                // for messages, not for storing.
                return QString::number(v);
            } else if constexpr (std::is_same_v<T, QString>) {
                return v;
            } else {
                return QStringLiteral("<%1 bytes>").arg(v.size());
            }
        },
        value);
}

}  // namespace zorbel
