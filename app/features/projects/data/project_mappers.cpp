#include "features/projects/data/project_mappers.h"

#include "features/projects/domain/names.h"

namespace zorbel {

// A database written before names were capped, or restored from elsewhere, keeps its longer names
// as they are; the program reads them capped.
Project ProjectRowMapper::toEntity(const ProjectRow& row) {
    return Project{row.id, cappedName(row.name), row.color, row.archived};
}

ProjectsCompanion ProjectCompanionMapper::toCompanion(const Project& project, const Clock& clock) {
    return ProjectsCompanion{
        presentIf(project.id),
        Value<QString>(cappedName(project.name)),
        Value<std::optional<QString>>(project.color),
        Value<bool>(project.archived),
        Value<std::int64_t>(clock.now().millisSinceEpochFloor()),
    };
}

}  // namespace zorbel
