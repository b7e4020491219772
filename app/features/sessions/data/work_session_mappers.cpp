/*
 * Converts between stored session rows and domain sessions, with times and durations held as
 * millisecond counts in the rows. The two directions are not exact inverses: writing drops
 * fractions of a millisecond, reading raises negative durations to zero, and the device is read
 * but not written.
 */
#include "features/sessions/data/work_session_mappers.h"

#include <algorithm>
#include <chrono>

namespace zorbel {

WorkSession WorkSessionRowMapper::toEntity(const WorkSessionRow& row) {
    WorkSession session;
    session.id = row.id;
    session.startedAt = DateTime::fromMillisSinceEpoch(row.startedAt);
    if (row.endedAt) session.endedAt = DateTime::fromMillisSinceEpoch(*row.endedAt);
    // A negative stored duration (written by hand or by another tool) counts as none: a total
    // never goes below what the other sessions hold.
    session.activeDuration = std::chrono::milliseconds(std::max<std::int64_t>(row.activeMs, 0));
    session.idleDuration = std::chrono::milliseconds(std::max<std::int64_t>(row.idleMs, 0));
    session.projectId = row.projectId;
    session.taskId = row.taskId;
    // Empty for a session recorded on this computer, which is how ComputerFilter::keeps tells them
    // apart.
    session.device = row.device;
    return session;
}

WorkSessionsCompanion WorkSessionCompanionMapper::toCompanion(const WorkSession& session, const Clock& clock) {
    using OptionalMs = std::optional<std::int64_t>;
    const OptionalMs endedAt = session.endedAt ? OptionalMs(session.endedAt->millisSinceEpochFloor()) : std::nullopt;
    // Filled by position, so the order must follow the companion's members. Neighbours share a
    // type: swapping the active and idle values would still compile.
    return WorkSessionsCompanion{
        presentIf(session.id),
        Value<std::int64_t>(session.startedAt.millisSinceEpochFloor()),
        Value<OptionalMs>(endedAt),
        Value<std::int64_t>(truncatedMillis(session.activeDuration)),
        Value<std::int64_t>(truncatedMillis(session.idleDuration)),
        Value<OptionalMs>(session.projectId),
        Value<OptionalMs>(session.taskId),
        Value<std::int64_t>(clock.now().millisSinceEpochFloor()),
    };
}

}  // namespace zorbel
