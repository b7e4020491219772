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
    // The computer that recorded it, when another one did (a synced row); NULL for this one.
    std::optional<QString> device = std::nullopt;

    // Columns `id`, `started_at`, ... or `prefix.id`, ... ; a NULL in a NOT NULL column throws.
    static WorkSessionRow read(const SqlRow& row, QStringView prefix = {});
    // The row as read() gives it, or nothing when it cannot stand for a session: a value of
    // another type or a NULL where one is required, or a fault() other than a negative duration.
    static std::optional<WorkSessionRow> readIfSound(const SqlRow& row);

    // Stored instants lie in the years 1 to 9999, and no duration is longer than that span.
    static constexpr std::int64_t kMinInstantMs = -62135596800000LL;
    static constexpr std::int64_t kMaxInstantMs = 253402300799999LL;
    // What makes these values unfit for a session ("active_ms is -500000"), or empty when they
    // are fit. A negative duration counts only when `negativeIsFault`: readers take it as none.
    QString fault(bool negativeIsFault) const;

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
