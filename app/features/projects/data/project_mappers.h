#pragma once

#include "core/utils/clock.h"
#include "database/project_records.h"
#include "features/projects/domain/project.h"

namespace zorbel {

struct ProjectRowMapper {
    static Project toEntity(const ProjectRow& row);
};

struct ProjectCompanionMapper {
    // Every field present (a missing colour is written as NULL), `id` only when the project has
    // one; `created_at` is the clock's time at the call.
    static ProjectsCompanion toCompanion(const Project& project, const Clock& clock);
};

}  // namespace zorbel
