#pragma once

#include <cstdint>
#include <vector>

#include <QCoro/QCoroTask>

#include "features/projects/domain/task.h"

namespace zorbel {

// Tasks of every project; failures reach the caller through the task.
class TaskRepository {
public:
    virtual ~TaskRepository() = default;
    // Not archived, in byte order of the name (case-sensitive), whatever their project.
    virtual QCoro::Task<std::vector<Task>> activeTasks() = 0;
    // Archived ones too, in the same order: stored sessions may still refer to them.
    virtual QCoro::Task<std::vector<Task>> allTasks() = 0;
    virtual QCoro::Task<void> create(Task task) = 0;
    // Removes the task; its sessions stay on their project with no task.
    virtual QCoro::Task<void> remove(std::int64_t taskId) = 0;
};

}  // namespace zorbel
