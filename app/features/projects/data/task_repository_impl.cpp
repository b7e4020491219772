/*
 * Serves tasks by awaiting the data source and mapping its rows to domain objects; created tasks
 * travel the other way, stamped by the clock on conversion.
 */
#include "features/projects/data/task_repository_impl.h"

#include "database/map_rows.h"
#include "features/projects/data/task_mappers.h"

namespace zorbel {

QCoro::Task<std::vector<Task>> TaskRepositoryImpl::activeTasks() {
    auto job = _source->activeTasks();
    const std::vector<TaskRow> rows = co_await job;
    co_return mapRows(rows, &TaskRowMapper::toEntity);
}

QCoro::Task<std::vector<Task>> TaskRepositoryImpl::allTasks() {
    auto job = _source->allTasks();
    const std::vector<TaskRow> rows = co_await job;
    co_return mapRows(rows, &TaskRowMapper::toEntity);
}

QCoro::Task<void> TaskRepositoryImpl::create(Task task) {
    auto job = _source->insert(TaskCompanionMapper::toCompanion(task, _clock));
    // Awaited for completion and failure only: the id the insert answers is dropped, so callers
    // learn it from a later read.
    co_await job;
}

QCoro::Task<void> TaskRepositoryImpl::remove(std::int64_t taskId) { return _source->deleteAndDetach(taskId); }

}  // namespace zorbel
