#include "database/sql_value.h"

#include <stdexcept>

#include <sqlite3.h>
#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

namespace zorbel {
namespace {

QString qualified(QStringView name, QStringView prefix) {
    if (prefix.isEmpty()) return name.toString();
    return prefix.toString() + QLatin1Char('.') + name.toString();
}

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

}  // namespace

const SqlValue* SqlRow::find(QStringView column) const {
    const auto& names = *_columns;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == column) return &_values[i];
    }
    return nullptr;
}

const SqlValue& SqlRow::_required(QStringView name, QStringView prefix) const {
    const QString column = qualified(name, prefix);
    const SqlValue* value = find(column);
    if (!value) fail(QStringLiteral("result has no column \"%1\"").arg(column));
    return *value;
}

std::optional<std::int64_t> SqlRow::optionalInteger(QStringView name, QStringView prefix) const {
    const SqlValue& value = _required(name, prefix);
    if (std::holds_alternative<std::monostate>(value)) return std::nullopt;
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return *integer;
    fail(QStringLiteral("column \"%1\" holds %2, not an integer")
             .arg(qualified(name, prefix), sqlValueToString(value)));
}

std::int64_t SqlRow::integer(QStringView name, QStringView prefix) const {
    const auto value = optionalInteger(name, prefix);
    if (!value) fail(QStringLiteral("column \"%1\" is NULL").arg(qualified(name, prefix)));
    return *value;
}

bool SqlRow::boolean(QStringView name, QStringView prefix) const {
    return integer(name, prefix) != 0;
}

std::optional<QString> SqlRow::optionalText(QStringView name, QStringView prefix) const {
    const SqlValue& value = _required(name, prefix);
    if (std::holds_alternative<std::monostate>(value)) return std::nullopt;
    if (const auto* text = std::get_if<QString>(&value)) return *text;
    fail(QStringLiteral("column \"%1\" holds %2, not a text")
             .arg(qualified(name, prefix), sqlValueToString(value)));
}

QString SqlRow::text(QStringView name, QStringView prefix) const {
    auto value = optionalText(name, prefix);
    if (!value) fail(QStringLiteral("column \"%1\" is NULL").arg(qualified(name, prefix)));
    return std::move(*value);
}

std::shared_ptr<const std::vector<QString>> SqlRow::columnsOf(SQLite::Statement& statement) {
    auto names = std::make_shared<std::vector<QString>>();
    const int count = statement.getColumnCount();
    names->reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) names->push_back(QString::fromUtf8(statement.getColumnName(i)));
    return names;
}

SqlRow SqlRow::fromStatement(SQLite::Statement& statement,
                             const std::shared_ptr<const std::vector<QString>>& columns) {
    std::vector<SqlValue> values;
    values.reserve(columns->size());
    for (int i = 0; i < static_cast<int>(columns->size()); ++i) {
        const SQLite::Column column = statement.getColumn(i);
        switch (column.getType()) {
        case SQLITE_INTEGER:
            values.emplace_back(std::int64_t{column.getInt64()});
            break;
        case SQLITE_FLOAT:
            values.emplace_back(column.getDouble());
            break;
        case SQLITE_TEXT:
            values.emplace_back(QString::fromUtf8(column.getText(), column.getBytes()));
            break;
        case SQLITE_BLOB:
            values.emplace_back(QByteArray(static_cast<const char*>(column.getBlob()), column.getBytes()));
            break;
        default:
            values.emplace_back(std::monostate{});
            break;
        }
    }
    return SqlRow(columns, std::move(values));
}

void bindAll(SQLite::Statement& statement, const SqlParams& params) {
    int index = 1;
    for (const SqlValue& param : params) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    statement.bind(index);
                } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) {
                    statement.bind(index, v);
                } else if constexpr (std::is_same_v<T, QString>) {
                    statement.bind(index, v.toStdString());
                } else {
                    statement.bind(index, static_cast<const void*>(v.constData()),
                                   static_cast<int>(v.size()));
                }
            },
            param);
        ++index;
    }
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
