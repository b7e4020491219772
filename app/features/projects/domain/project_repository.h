#pragma once

#include <cstdint>
#include <vector>

#include <QCoro/QCoroTask>

#include "features/projects/domain/project.h"

namespace zorbel {

// Projects; failures reach the caller through the task.
class ProjectRepository {
public:
    virtual ~ProjectRepository() = default;
    // Not archived, in byte order of the name (case-sensitive).
    virtual QCoro::Task<std::vector<Project>> activeProjects() = 0;
    // Archived ones too, in the same order: stored sessions may still refer to them.
    virtual QCoro::Task<std::vector<Project>> allProjects() = 0;
    virtual QCoro::Task<void> create(Project project) = 0;
    // Removes the project and its tasks; their sessions stay, detached from both.
    virtual QCoro::Task<void> remove(std::int64_t projectId) = 0;
};

}  // namespace zorbel
