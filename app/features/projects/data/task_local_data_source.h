#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include <QCoro/QCoroTask>
#include <QJsonObject>

#include "database/app_database.h"
#include "database/task_records.h"

namespace zorbel {

// A task as the operations of other computers leave it, for the sync applier to write.
struct RemoteTask {
    QString uuid;
    std::int64_t projectId = 0;
    QString name;
    bool archived = false;
    std::int64_t createdAt = 0;
    std::int64_t stamp = 0;
    std::optional<QString> stamps;  // as the `stamps` column holds them
};

// Worker side: a task with its project's identity (`project_uuid`), for the tasks that `where`
// selects (SQL of this program's own, never of outside text); and such a row as its tombstone
// keeps it.
extern const QString kTaskWithProject;
QJsonObject buriedTask(const SqlRow& row);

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

    // Worker side, inside the sync applier's transaction: changes made on other computers, written
    // with no outbox operation and no tombstone. Answers the new id, or whether anything changed.
    static std::int64_t insertRemote(SQLite::Database& db, const RemoteTask& task);
    static bool updateRemote(SQLite::Database& db, std::int64_t id, const RemoteTask& task);
    // As a local delete: the sessions keep their project and lose the task, then the task goes.
    static bool deleteRemote(SQLite::Database& db, std::int64_t id);
    // Worker side: an outbox upsert for every task whose identity is not in `described` (rows from
    // before the outbox), as `device`'s, with the row's own stamps. Answers how many.
    static std::int64_t seedOutbox(SQLite::Database& db, const QString& device, const std::set<QString>& described);

private:
    AppDatabase& _db;
};

}  // namespace zorbel
