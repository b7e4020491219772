#include "features/statistics/data/breakdown_repository_impl.h"

#include <algorithm>

#include "core/utils/duration_sum.h"
#include "database/work_session_records.h"

namespace zorbel {
namespace {

// The rows the session listings can read (WorkSessionRow::readIfSound), so that the shares add
// up to the period's total: any other row is in none of the figures. A negative active time
// counts as none, as it does when a session is read.
QString aggregationSql(bool filtered) {
    const QString longest = QString::number(WorkSessionRow::kMaxInstantMs - WorkSessionRow::kMinInstantMs);
    const QString earliest = QString::number(WorkSessionRow::kMinInstantMs);
    const QString latest = QString::number(WorkSessionRow::kMaxInstantMs);
    return QStringLiteral("SELECT p.\"id\" AS project_id, p.\"name\" AS project_name, p.\"archived\" AS archived, "
                          "t.\"id\" AS task_id, t.\"name\" AS task_name, "
                          "SUM(MAX(s.\"active_ms\", 0)) AS active_ms "
                          "FROM \"work_sessions\" s "
                          "LEFT JOIN \"projects\" p ON p.\"id\" = s.\"project_id\" "
                          // A task counts only under the project it belongs to.
                          "LEFT JOIN \"tasks\" t ON t.\"id\" = s.\"task_id\" AND t.\"project_id\" = p.\"id\" "
                          "WHERE s.\"started_at\" BETWEEN ? AND ? %1"
                          "AND typeof(s.\"id\") = 'integer' AND typeof(s.\"started_at\") = 'integer' "
                          "AND typeof(s.\"created_at\") = 'integer' "
                          "AND (s.\"ended_at\" IS NULL OR (typeof(s.\"ended_at\") = 'integer' "
                          "AND s.\"ended_at\" BETWEEN %2 AND %3)) "
                          "AND typeof(s.\"active_ms\") = 'integer' AND s.\"active_ms\" <= %4 "
                          "AND typeof(s.\"idle_ms\") = 'integer' AND s.\"idle_ms\" <= %4 "
                          "AND (s.\"project_id\" IS NULL OR typeof(s.\"project_id\") = 'integer') "
                          "AND (s.\"task_id\" IS NULL OR typeof(s.\"task_id\") = 'integer') "
                          "GROUP BY p.\"id\", t.\"id\";")
        .arg(filtered ? QStringLiteral("AND s.\"project_id\" = ? ") : QString(), earliest, latest, longest);
}

// Largest first; equal times by name, and the rows without a name (no project, no task) last.
template <typename Share> void sortLargestFirst(std::vector<Share>& shares, auto idOf) {
    std::stable_sort(shares.begin(), shares.end(), [&idOf](const Share& a, const Share& b) {
        if (a.active != b.active) return a.active > b.active;
        if (idOf(a).has_value() != idOf(b).has_value()) return idOf(a).has_value();
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
}

}  // namespace

QCoro::Task<PeriodBreakdown> BreakdownRepositoryImpl::breakdown(DateTime from, DateTime to,
                                                                std::optional<std::int64_t> projectId) {
    // BETWEEN is inclusive at both ends, so the last included millisecond is toMs - 1.
    SqlParams params{toSqlValue(from.millisSinceEpochFloor()), toSqlValue(to.millisSinceEpochFloor() - 1)};
    if (projectId) params.push_back(toSqlValue(*projectId));
    auto job = _db.run([sql = aggregationSql(projectId.has_value()), params = std::move(params)](SQLite::Database& db) {
        std::vector<ProjectShare> projects;
        AppDatabase::forEachRowOn(db, sql, params, [&projects](const SqlRow& row) {
            const std::optional<std::int64_t> project = row.optionalInteger(u"project_id");
            const Duration active = std::chrono::milliseconds(row.integer(u"active_ms"));
            auto found = std::find_if(projects.begin(), projects.end(),
                                      [&project](const ProjectShare& share) { return share.projectId == project; });
            if (found == projects.end()) {
                ProjectShare share;
                share.projectId = project;
                if (project) {
                    share.name = row.text(u"project_name");
                    share.archived = row.boolean(u"archived");
                }
                found = projects.insert(projects.end(), std::move(share));
            }
            found->active = addSaturating(found->active, active);
            // Sessions without a project are not split by task: no task can be theirs.
            if (!project) return;
            const std::optional<std::int64_t> task = row.optionalInteger(u"task_id");
            found->tasks.push_back(TaskShare{task, task ? row.text(u"task_name") : QString(), active});
        });
        return projects;
    });
    std::vector<ProjectShare> projects = co_await job;

    PeriodBreakdown result{from, to, std::move(projects), Duration::zero()};
    for (ProjectShare& project : result.projects) {
        sortLargestFirst(project.tasks, [](const TaskShare& s) { return s.taskId; });
        result.total = addSaturating(result.total, project.active);
    }
    sortLargestFirst(result.projects, [](const ProjectShare& s) { return s.projectId; });
    co_return result;
}

}  // namespace zorbel
