#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <QString>

#include "features/projects/domain/names.h"
#include "features/projects/domain/project.h"
#include "features/projects/domain/task.h"

namespace zorbel {

// What a name typed outside the window (a terminal, a key binding, a bus call) points at:
// "Project" or "Project/Task", matched case-insensitively after trimming, among the projects and
// tasks that are not archived.
struct TargetName {
    enum class Problem { none, empty, tooLong, unknown, ambiguous };

    Problem problem = Problem::none;
    std::int64_t projectId = 0;
    std::optional<std::int64_t> taskId;

    // Longer names cannot be a project's or a task's (nor each half of "Project/Task").
    static constexpr qsizetype maxLength = kMaxNameLength;

    // A project whose own name holds the "/" is found whole before the name is split; split, each
    // "/" is tried, so a task's name may hold one too. Two matches are ambiguous, never a guess.
    static TargetName resolve(const QString& name, const std::vector<Project>& projects,
                              const std::map<std::int64_t, std::vector<Task>>& tasksByProject);
    // The same with the project and the task apart (an empty task names the project alone).
    static TargetName resolve(const QString& project, const QString& task, const std::vector<Project>& projects,
                              const std::map<std::int64_t, std::vector<Task>>& tasksByProject);

    // One line naming the problem, for the one who typed `name`; empty when there is none.
    static QString describe(Problem problem, const QString& name);
};

}  // namespace zorbel
