#pragma once

#include "core/utils/clock.h"
#include "database/work_session_records.h"
#include "features/sessions/domain/work_session.h"

namespace zorbel {

struct WorkSessionRowMapper {
    static WorkSession toEntity(const WorkSessionRow& row);
};

struct WorkSessionCompanionMapper {
    // Instants floored to whole milliseconds (1 us before the epoch is -1 ms), durations
    // truncated toward zero; project and task always present, NULL when absent; `created_at` is
    // the clock's time at the call.
    static WorkSessionsCompanion toCompanion(const WorkSession& session, const Clock& clock);
};

}  // namespace zorbel
