/*
 * Turns stored task rows into domain tasks and domain tasks into columns to write, capping names
 * both ways: 250 units become 200, or 199 where the cut would split a surrogate pair.
 */
#include "features/projects/data/task_mappers.h"

#include "features/projects/domain/names.h"

namespace zorbel {

// Read capped, as project names are.
Task TaskRowMapper::toEntity(const TaskRow& row) {
    return Task{row.id, row.projectId, cappedName(row.name), row.archived};
}

TasksCompanion TaskCompanionMapper::toCompanion(const Task& task, const Clock& clock) {
    return TasksCompanion{
        presentIf(task.id),
        Value<std::int64_t>(task.projectId),
        Value<QString>(cappedName(task.name)),
        Value<bool>(task.archived),
        Value<std::int64_t>(clock.now().millisSinceEpochFloor()),
    };
}

}  // namespace zorbel
