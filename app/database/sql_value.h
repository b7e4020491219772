#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace zorbel {

// One SQLite value as it crosses between the worker and the rest of the application.
using SqlValue = std::variant<std::monostate, std::int64_t, double, QString, QByteArray>;
using SqlParams = std::vector<SqlValue>;
// Column name to value, in column order.
using SqlColumns = std::vector<std::pair<QString, SqlValue>>;

inline SqlValue sqlNull() { return SqlValue{}; }
inline SqlValue toSqlValue(std::int64_t v) { return SqlValue{v}; }
inline SqlValue toSqlValue(bool v) { return SqlValue{std::int64_t{v ? 1 : 0}}; }
inline SqlValue toSqlValue(const QString& v) { return SqlValue{v}; }
template <typename T> SqlValue toSqlValue(const std::optional<T>& v) { return v ? toSqlValue(*v) : sqlNull(); }

// One result row: values addressed by column name, as SQLite named them in the result.
class SqlRow {
public:
    SqlRow(std::shared_ptr<const std::vector<QString>> columns, std::vector<SqlValue> values)
        : _columns(std::move(columns)), _values(std::move(values)) {}

    const std::vector<QString>& columns() const { return *_columns; }
    const std::vector<SqlValue>& values() const { return _values; }
    // nullptr when the row has no such column.
    const SqlValue* find(QStringView column) const;

    // Typed reads of a column named `name`, or `prefix.name` when a prefix is given. A missing
    // column, a NULL where a value is required or a value of another type throws, which fails
    // the whole query that produced the row.
    std::int64_t integer(QStringView name, QStringView prefix = {}) const;
    std::optional<std::int64_t> optionalInteger(QStringView name, QStringView prefix = {}) const;
    bool boolean(QStringView name, QStringView prefix = {}) const;
    QString text(QStringView name, QStringView prefix = {}) const;
    std::optional<QString> optionalText(QStringView name, QStringView prefix = {}) const;

private:
    friend class PreparedStatement;  // refills one row object in place while stepping

    const SqlValue& _required(QStringView name, QStringView prefix) const;

    std::shared_ptr<const std::vector<QString>> _columns;
    std::vector<SqlValue> _values;
};

// Readable form of a value for diagnostics ("NULL" for null, the text itself for text).
QString sqlValueToString(const SqlValue& value);

}  // namespace zorbel
