/*
 * Declares the project repository that sits on a local data source and converts between stored
 * rows and domain projects.
 */
#pragma once

#include <memory>

#include "core/utils/clock.h"
#include "features/projects/data/project_local_data_source.h"
#include "features/projects/domain/project_repository.h"

namespace zorbel {

class ProjectRepositoryImpl final : public ProjectRepository {
public:
    // The clock stamps `created_at`.
    ProjectRepositoryImpl(std::unique_ptr<ProjectLocalDataSource> source, const Clock& clock)
        : _source(std::move(source)), _clock(clock) {}

    QCoro::Task<std::vector<Project>> activeProjects() override;
    QCoro::Task<std::vector<Project>> allProjects() override;
    QCoro::Task<void> create(Project project) override;
    QCoro::Task<void> remove(std::int64_t projectId) override;

private:
    std::unique_ptr<ProjectLocalDataSource> _source;
    // Held by reference, so the clock must outlive the repository, which passes it on at every
    // create.
    const Clock& _clock;
};

}  // namespace zorbel
