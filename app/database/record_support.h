#pragma once

#include <cstdint>
#include <optional>

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "database/sql_value.h"
#include "database/value.h"

// Shared members of the row and insert records: diagnostic text, JSON map, hash and column map.
namespace zorbel::records {

inline QString display(std::int64_t v) { return QString::number(static_cast<qlonglong>(v)); }
inline QString display(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
inline QString display(const QString& v) { return v; }
template <typename T> QString display(const std::optional<T>& v) { return v ? display(*v) : QStringLiteral("null"); }
template <typename T> QString display(const Value<T>& v) {
    return v.present() ? QStringLiteral("Value(") + display(v.value()) + QLatin1Char(')')
                       : QStringLiteral("Value.absent()");
}

inline QJsonValue json(std::int64_t v) { return QJsonValue(static_cast<qint64>(v)); }
inline QJsonValue json(bool v) { return QJsonValue(v); }
inline QJsonValue json(const QString& v) { return QJsonValue(v); }
template <typename T> QJsonValue json(const std::optional<T>& v) { return v ? json(*v) : QJsonValue(QJsonValue::Null); }

// The generic members below take the record's field list as a callable
// `fields(record, visit)` that calls `visit(fieldName, columnName, value)` for each field in
// field order, so each table states its fields once.

// "Name(field: value, field: value)"
template <typename Record, typename Fields> QString textOf(const char* name, const Record& record, Fields fields) {
    QString text = QString::fromLatin1(name) + QLatin1Char('(');
    bool first = true;
    fields(record, [&](const char* field, const char*, const auto& value) {
        if (!first) text += QLatin1String(", ");
        first = false;
        text += QLatin1String(field) + QLatin1String(": ") + display(value);
    });
    return text + QLatin1Char(')');
}

template <typename Record, typename Fields> QJsonObject jsonOf(const Record& record, Fields fields) {
    QJsonObject object;
    fields(record, [&](const char* field, const char*, const auto& value) {
        object.insert(QLatin1String(field), json(value));
    });
    return object;
}

// Presence is part of the hash, so an absent value and a present empty one differ.
template <typename T> std::size_t hashOne(const T& v, std::size_t seed) { return qHashMulti(seed, v); }
template <typename T> std::size_t hashOne(const std::optional<T>& v, std::size_t seed) {
    return v ? qHashMulti(seed, true, *v) : qHashMulti(seed, false);
}

template <typename Record, typename Fields> std::size_t hashOf(const Record& record, Fields fields, std::size_t seed) {
    fields(record, [&](const char*, const char*, const auto& value) { seed = hashOne(value, seed); });
    return seed;
}

// The present fields of an insert record, in field order.
template <typename Record, typename Fields> SqlColumns columnsOf(const Record& record, Fields fields) {
    SqlColumns columns;
    fields(record, [&](const char*, const char* column, const auto& value) {
        if (value.present()) columns.emplace_back(QLatin1String(column), toSqlValue(value.value()));
    });
    return columns;
}

}  // namespace zorbel::records
