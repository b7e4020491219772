/*
 * Runs the SQL for projects and turns each selected row into a ProjectRow, handing the database's
 * task straight back to the caller to await.
 */
#include "features/projects/data/project_local_data_source.h"

namespace zorbel {

QCoro::Task<std::vector<ProjectRow>> ProjectLocalDataSource::activeProjects() {
    return _db.select(QStringLiteral("SELECT * FROM \"projects\" WHERE \"archived\" = ? ORDER BY \"name\" ASC;"),
                      {toSqlValue(false)}, [](const SqlRow& row) { return ProjectRow::read(row); });
}

QCoro::Task<std::vector<ProjectRow>> ProjectLocalDataSource::allProjects() {
    return _db.select(QStringLiteral("SELECT * FROM \"projects\" ORDER BY \"name\" ASC;"), {},
                      [](const SqlRow& row) { return ProjectRow::read(row); });
}

QCoro::Task<std::int64_t> ProjectLocalDataSource::insert(ProjectsCompanion project) {
    return _db.insert(AppDatabase::projects(), project.toColumns());
}

QCoro::Task<void> ProjectLocalDataSource::deleteAndDetach(std::int64_t projectId) {
    // The id is captured by value, because the block may run after this function has returned.
    return _db.transaction([projectId](SQLite::Database& db) {
        const SqlParams id{toSqlValue(projectId)};
        // References are cleared before the rows they point to are deleted, so at no step does a
        // session of this project name a task or project already gone.
        AppDatabase::executeOn(db,
                               QStringLiteral("UPDATE \"work_sessions\" SET \"project_id\" = NULL, \"task_id\" = NULL "
                                              "WHERE \"project_id\" = ?;"),
                               id);
        AppDatabase::executeOn(db, QStringLiteral("DELETE FROM \"tasks\" WHERE \"project_id\" = ?;"), id);
        AppDatabase::executeOn(db, QStringLiteral("DELETE FROM \"projects\" WHERE \"id\" = ?;"), id);
    });
}

}  // namespace zorbel
