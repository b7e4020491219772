#pragma once

#include <cstdint>

#include <QJsonObject>
#include <QString>
#include <QStringView>

#include "database/sql_value.h"
#include "database/value.h"

namespace zorbel {

// One row of `tasks`, values in their stored units.
struct TaskRow {
    std::int64_t id = 0;
    std::int64_t projectId = 0;
    QString name;
    bool archived = false;
    std::int64_t createdAt = 0;  // epoch ms

    // Columns `id`, `project_id`, ... or `prefix.id`, ... ; a NULL in a NOT NULL column throws.
    static TaskRow read(const SqlRow& row, QStringView prefix = {});

    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const TaskRow&) const = default;
};
std::size_t qHash(const TaskRow& row, std::size_t seed = 0);

// Insert record for `tasks`: only present fields are written.
struct TasksCompanion {
    Value<std::int64_t> id;
    Value<std::int64_t> projectId;
    Value<QString> name;
    Value<bool> archived;
    Value<std::int64_t> createdAt;

    SqlColumns toColumns() const;
    QString toString() const;
    bool operator==(const TasksCompanion& other) const { return toColumns() == other.toColumns(); }
};

}  // namespace zorbel
