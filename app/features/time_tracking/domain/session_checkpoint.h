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

// Why a session recovered from a checkpoint cannot be what was tracked, or null when it can be:
// a negative duration, or more counted time than passed between its start and its last update,
// give or take `lag` (a checkpoint may lag behind the time it counts).
const char* implausibilityOf(const SessionCheckpoint& session, Duration lag);

}  // namespace zorbel
