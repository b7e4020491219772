#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "core/utils/date_time.h"

namespace zorbel {

// One finished stretch of tracked work. `id` is absent until the row is stored.
struct WorkSession {
    std::optional<std::int64_t> id;
    DateTime startedAt;
    std::optional<DateTime> endedAt;
    Duration activeDuration{0};
    Duration idleDuration{0};
    std::optional<std::int64_t> projectId;
    std::optional<std::int64_t> taskId;
    // The id of the computer that recorded it, when another one did (read, never written).
    std::optional<QString> device = std::nullopt;
};

}  // namespace zorbel
