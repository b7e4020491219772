#pragma once

#include <cstdint>
#include <optional>

#include "core/utils/date_time.h"

namespace zorbel {

// The running segment as last written to the preferences store, so that a crash loses at most
// the seconds since then.
struct SessionCheckpoint {
    DateTime startedAt;
    DateTime updatedAt;
    Duration activeDuration{0};
    Duration idleDuration{0};
    std::optional<std::int64_t> projectId;
    std::optional<std::int64_t> taskId;

    bool operator==(const SessionCheckpoint&) const = default;
};

}  // namespace zorbel
