/*
 * Converts tasks both ways: a stored row into the domain task, and a domain task into the values
 * to insert.
 */
#include "features/projects/data/task_mappers.h"

namespace zorbel {

Task TaskRowMapper::toEntity(const TaskRow& row) { return Task{row.id, row.projectId, row.name, row.archived}; }

TasksCompanion TaskCompanionMapper::toCompanion(const Task& task, const Clock& clock) {
    return TasksCompanion{
        presentIf(task.id),
        Value<std::int64_t>(task.projectId),
        Value<QString>(task.name),
        Value<bool>(task.archived),
        Value<std::int64_t>(clock.now().millisSinceEpochFloor()),
    };
}

}  // namespace zorbel
