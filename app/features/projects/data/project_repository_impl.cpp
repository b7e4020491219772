/*
 * Answers project requests by awaiting the data source and mapping its rows to domain objects;
 * writes go the other way, through a companion built with the clock.
 */
#include "features/projects/data/project_repository_impl.h"

#include "database/map_rows.h"
#include "features/projects/data/project_mappers.h"

namespace zorbel {

QCoro::Task<std::vector<Project>> ProjectRepositoryImpl::activeProjects() {
    auto job = _source->activeProjects();
    const std::vector<ProjectRow> rows = co_await job;
    co_return mapRows(rows, &ProjectRowMapper::toEntity);
}

QCoro::Task<std::vector<Project>> ProjectRepositoryImpl::allProjects() {
    auto job = _source->allProjects();
    const std::vector<ProjectRow> rows = co_await job;
    co_return mapRows(rows, &ProjectRowMapper::toEntity);
}

QCoro::Task<void> ProjectRepositoryImpl::create(Project project) {
    auto job = _source->insert(ProjectCompanionMapper::toCompanion(project, _clock));
    co_await job;
}

// Not a coroutine itself: it hands back the data source's own task, so the caller awaits the
// delete directly.
QCoro::Task<void> ProjectRepositoryImpl::remove(std::int64_t projectId) { return _source->deleteAndDetach(projectId); }

}  // namespace zorbel
