/*
 * Declares the task repository over a local data source that it owns, with storage rows kept out
 * of its public methods.
 */
#pragma once

#include <memory>

#include "core/utils/clock.h"
#include "features/projects/data/task_local_data_source.h"
#include "features/projects/domain/task_repository.h"

namespace zorbel {

class TaskRepositoryImpl final : public TaskRepository {
public:
    // The clock stamps `created_at`.
    TaskRepositoryImpl(std::unique_ptr<TaskLocalDataSource> source, const Clock& clock)
        : _source(std::move(source)), _clock(clock) {}

    QCoro::Task<std::vector<Task>> activeTasks() override;
    QCoro::Task<std::vector<Task>> allTasks() override;
    QCoro::Task<void> create(Task task) override;
    QCoro::Task<void> remove(std::int64_t taskId) override;

private:
    std::unique_ptr<TaskLocalDataSource> _source;
    // Only a reference: the clock must live as long as the repository, since each create uses it.
    const Clock& _clock;
};

}  // namespace zorbel
