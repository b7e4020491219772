#pragma once

#include <cstdint>
#include <vector>

#include <QCoro/QCoroTask>

#include "database/app_database.h"
#include "database/task_records.h"

namespace zorbel {

class TaskLocalDataSource {
public:
    explicit TaskLocalDataSource(AppDatabase& db) : _db(db) {}

    QCoro::Task<std::vector<TaskRow>> activeTasks();
    QCoro::Task<std::vector<TaskRow>> allTasks();
    // Answers the id SQLite assigned.
    QCoro::Task<std::int64_t> insert(TasksCompanion task);
    // One transaction: the task's sessions keep their project and lose the task, then the task
    // is deleted. All or nothing.
    QCoro::Task<void> deleteAndDetach(std::int64_t taskId);

private:
    AppDatabase& _db;
};

}  // namespace zorbel
