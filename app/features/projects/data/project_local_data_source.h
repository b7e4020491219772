#pragma once

#include <cstdint>
#include <vector>

#include <QCoro/QCoroTask>

#include "database/app_database.h"
#include "database/project_records.h"

namespace zorbel {

class ProjectLocalDataSource {
public:
    explicit ProjectLocalDataSource(AppDatabase& db) : _db(db) {}

    QCoro::Task<std::vector<ProjectRow>> activeProjects();
    QCoro::Task<std::vector<ProjectRow>> allProjects();
    // Answers the id SQLite assigned.
    QCoro::Task<std::int64_t> insert(ProjectsCompanion project);
    // One transaction: the project's sessions lose their project and task, its tasks (archived
    // ones too) and the project itself are deleted. All or nothing.
    QCoro::Task<void> deleteAndDetach(std::int64_t projectId);

private:
    AppDatabase& _db;
};

}  // namespace zorbel
