/*
 * Turns active time keyed by ids into named, sorted shares of projects and tasks. One database job
 * copies the names into maps, and the rest works on those copies. Each entry of the input is added
 * to the share of its project, to the total and, under a known project, to the share of its task.
 * Sorting comes last, once all the times are complete.
 */
#include "features/statistics/data/breakdown_repository_impl.h"

#include <algorithm>
#include <map>

#include "core/utils/duration_sum.h"

namespace zorbel {
namespace {

struct ProjectName {
    QString name;
    bool archived = false;
};

// The projectId is kept to check that a task belongs to the project it was tracked under.
struct TaskName {
    std::int64_t projectId = 0;
    QString name;
};

struct Names {
    std::map<std::int64_t, ProjectName> projects;
    std::map<std::int64_t, TaskName> tasks;
};

// Largest first; equal times by name, and the rows without a name (no project, no task) last.
template <typename Share> void sortLargestFirst(std::vector<Share>& shares, auto idOf) {
    // The sort is stable, so shares with equal times and names that compare equal stay in the
    // order in which they were first met.
    std::stable_sort(shares.begin(), shares.end(), [&idOf](const Share& a, const Share& b) {
        if (a.active != b.active) return a.active > b.active;
        if (idOf(a).has_value() != idOf(b).has_value()) return idOf(a).has_value();
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
}

// Finds the share with this id or appends a blank one. A blank share has no id, which already
// suits "no project" and "no task"; for a real id the caller must fill in the id and name. The
// reference is valid only until the same vector grows again.
template <typename Share, typename Id> Share& shareOf(std::vector<Share>& shares, const Id& id, auto idOf) {
    const auto found = std::find_if(shares.begin(), shares.end(), [&](const Share& s) { return idOf(s) == id; });
    if (found != shares.end()) return *found;
    return shares.emplace_back();
}

}  // namespace

// `active` is taken by value so that the coroutine frame owns it while the names are being read.
QCoro::Task<PeriodBreakdown> BreakdownRepositoryImpl::breakdown(DateTime from, DateTime to, ActiveByTarget active) {
    auto job = _db.run([](SQLite::Database& db) {
        Names names;
        AppDatabase::forEachRowOn(
            db, QStringLiteral("SELECT \"id\", \"name\", \"archived\" FROM \"projects\";"), {},
            [&names](const SqlRow& row) {
                names.projects[row.integer(u"id")] = {row.text(u"name"), row.boolean(u"archived")};
            });
        AppDatabase::forEachRowOn(db, QStringLiteral("SELECT \"id\", \"project_id\", \"name\" FROM \"tasks\";"), {},
                                  [&names](const SqlRow& row) {
                                      names.tasks[row.integer(u"id")] = {row.integer(u"project_id"), row.text(u"name")};
                                  });
        return names;
    });
    const Names names = co_await job;

    PeriodBreakdown result{from, to, {}, Duration::zero()};
    const auto projectIdOf = [](const ProjectShare& s) { return s.projectId; };
    const auto taskIdOf = [](const TaskShare& s) { return s.taskId; };
    for (const auto& [key, time] : active) {
        std::optional<std::int64_t> projectId = key.first;
        std::optional<std::int64_t> taskId = key.second;
        // A missing id and an unknown one both end up as end(), so one test below covers both.
        const auto project = projectId ? names.projects.find(*projectId) : names.projects.end();
        // A project deleted since counts as none.
        if (project == names.projects.end()) projectId.reset();
        ProjectShare& share = shareOf(result.projects, projectId, projectIdOf);
        if (projectId && share.name.isEmpty()) {
            share.projectId = projectId;
            share.name = project->second.name;
            share.archived = project->second.archived;
        }
        share.active = addSaturating(share.active, time);
        result.total = addSaturating(result.total, time);
        // Sessions without a project are not split by task: no task can be theirs.
        if (!projectId) continue;
        // A task counts only under the project it belongs to.
        const auto task = taskId ? names.tasks.find(*taskId) : names.tasks.end();
        // With task 9 belonging to project 5, time keyed (3, 9) goes to project 3's share without
        // a task, so the tasks still add up to the project.
        if (task == names.tasks.end() || task->second.projectId != *projectId) taskId.reset();
        TaskShare& taskShare = shareOf(share.tasks, taskId, taskIdOf);
        if (taskId) {
            taskShare.taskId = taskId;
            taskShare.name = task->second.name;
        }
        taskShare.active = addSaturating(taskShare.active, time);
    }
    for (ProjectShare& project : result.projects) sortLargestFirst(project.tasks, taskIdOf);
    sortLargestFirst(result.projects, projectIdOf);
    co_return result;
}

}  // namespace zorbel
