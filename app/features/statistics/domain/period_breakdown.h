#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "core/utils/date_time.h"

namespace zorbel {

// Active time of one task of a project in a period; no taskId stands for the project's sessions
// without a task, or with a task that no longer exists or belongs elsewhere.
struct TaskShare {
    std::optional<std::int64_t> taskId;
    QString name;
    Duration active{0};

    bool operator==(const TaskShare&) const = default;
};

// Active time of one project in a period, with its tasks; no projectId stands for the sessions
// without a project, or whose project no longer exists.
struct ProjectShare {
    std::optional<std::int64_t> projectId;
    QString name;
    bool archived = false;
    Duration active{0};
    std::vector<TaskShare> tasks;  // largest first; they add up to `active`

    bool operator==(const ProjectShare&) const = default;
};

// Where the active time of the half-open span [start, end) went, by the sessions' start alone,
// like every other figure of the period.
struct PeriodBreakdown {
    DateTime start;
    DateTime end;
    std::vector<ProjectShare> projects;  // largest first; they add up to `total`
    Duration total{0};

    bool operator==(const PeriodBreakdown&) const = default;
};

}  // namespace zorbel
