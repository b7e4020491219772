/*
 * Converts projects between their stored and domain forms without touching the database.
 */
#include "features/projects/data/project_mappers.h"

namespace zorbel {

Project ProjectRowMapper::toEntity(const ProjectRow& row) { return Project{row.id, row.name, row.color, row.archived}; }

ProjectsCompanion ProjectCompanionMapper::toCompanion(const Project& project, const Clock& clock) {
    // The clock is read on each call, so converting the same project twice can give two creation
    // times.
    return ProjectsCompanion{
        presentIf(project.id),
        Value<QString>(project.name),
        Value<std::optional<QString>>(project.color),
        Value<bool>(project.archived),
        Value<std::int64_t>(clock.now().millisSinceEpochFloor()),
    };
}

}  // namespace zorbel
