#pragma once

#include <cstdint>
#include <optional>

#include <QJsonObject>
#include <QString>
#include <QStringView>

#include "database/sql_value.h"
#include "database/value.h"

namespace zorbel {

// One row of `work_sessions`, values in their stored units (epoch ms, ms).
struct WorkSessionRow {
    std::int64_t id = 0;
    std::int64_t startedAt = 0;
    std::optional<std::int64_t> endedAt;
    std::int64_t activeMs = 0;
    std::int64_t idleMs = 0;
    std::optional<std::int64_t> projectId;
    std::optional<std::int64_t> taskId;
    std::int64_t createdAt = 0;

    // Columns `id`, `started_at`, ... or `prefix.id`, ... ; a NULL in a NOT NULL column throws.
    static WorkSessionRow read(const SqlRow& row, QStringView prefix = {});

    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const WorkSessionRow&) const = default;
};
std::size_t qHash(const WorkSessionRow& row, std::size_t seed = 0);

// Insert record for `work_sessions`: only present fields are written.
struct WorkSessionsCompanion {
    Value<std::int64_t> id;
    Value<std::int64_t> startedAt;
    Value<std::optional<std::int64_t>> endedAt;
    Value<std::int64_t> activeMs;
    Value<std::int64_t> idleMs;
    Value<std::optional<std::int64_t>> projectId;
    Value<std::optional<std::int64_t>> taskId;
    Value<std::int64_t> createdAt;

    SqlColumns toColumns() const;
    QString toString() const;
    bool operator==(const WorkSessionsCompanion& other) const { return toColumns() == other.toColumns(); }
};

}  // namespace zorbel
