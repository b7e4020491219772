/*
 * Reads, inserts and deletes rows of the tasks table; each method returns the database's own task
 * without awaiting it, so results and failures go straight to the caller.
 */
#include "features/projects/data/task_local_data_source.h"

namespace zorbel {

QCoro::Task<std::vector<TaskRow>> TaskLocalDataSource::activeTasks() {
    return _db.select(QStringLiteral("SELECT * FROM \"tasks\" WHERE \"archived\" = ? ORDER BY \"name\" ASC;"),
                      {toSqlValue(false)}, [](const SqlRow& row) { return TaskRow::read(row); });
}

QCoro::Task<std::vector<TaskRow>> TaskLocalDataSource::allTasks() {
    return _db.select(QStringLiteral("SELECT * FROM \"tasks\" ORDER BY \"name\" ASC;"), {},
                      [](const SqlRow& row) { return TaskRow::read(row); });
}

QCoro::Task<std::int64_t> TaskLocalDataSource::insert(TasksCompanion task) {
    return _db.insert(AppDatabase::tasks(), task.toColumns());
}

QCoro::Task<void> TaskLocalDataSource::deleteAndDetach(std::int64_t taskId) {
    // The id is captured by value, so the transaction body does not depend on this call's frame.
    return _db.transaction([taskId](SQLite::Database& db) {
        const SqlParams id{toSqlValue(taskId)};
        AppDatabase::executeOn(
            db, QStringLiteral("UPDATE \"work_sessions\" SET \"task_id\" = NULL WHERE \"task_id\" = ?;"), id);
        // Comes after the update, so no session is left naming a task that is gone.
        AppDatabase::executeOn(db, QStringLiteral("DELETE FROM \"tasks\" WHERE \"id\" = ?;"), id);
    });
}

}  // namespace zorbel
