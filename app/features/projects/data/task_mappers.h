#pragma once

#include "core/utils/clock.h"
#include "database/task_records.h"
#include "features/projects/domain/task.h"

namespace zorbel {

struct TaskRowMapper {
    static Task toEntity(const TaskRow& row);
};

struct TaskCompanionMapper {
    // Every field present, `id` only when the task has one; `created_at` is the clock's time at
    // the call.
    static TasksCompanion toCompanion(const Task& task, const Clock& clock);
};

}  // namespace zorbel
