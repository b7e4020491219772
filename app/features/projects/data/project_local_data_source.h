#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include <QCoro/QCoroTask>

#include "database/app_database.h"
#include "database/project_records.h"

namespace zorbel {

// A project as the operations of other computers leave it, for the sync applier to write.
struct RemoteProject {
    QString uuid;
    QString name;
    std::optional<QString> color;
    bool archived = false;
    std::int64_t createdAt = 0;
    std::int64_t stamp = 0;
    std::optional<QString> stamps;  // as the `stamps` column holds them
};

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

    // Worker side, inside the sync applier's transaction: changes made on other computers, written
    // with no outbox operation and no tombstone (this computer did not make them, and never tells
    // them again). Answers the new id, or whether anything changed.
    static std::int64_t insertRemote(SQLite::Database& db, const RemoteProject& project);
    static bool updateRemote(SQLite::Database& db, std::int64_t id, const RemoteProject& project);
    // As a local delete: the sessions lose project and task, the tasks go, then the project.
    static bool deleteRemote(SQLite::Database& db, std::int64_t id);
    // Two projects found to be one: the alias's tasks and sessions move to the survivor, then the
    // alias's row goes.
    static void mergeRemote(SQLite::Database& db, std::int64_t aliasId, std::int64_t survivorId);
    // Worker side: an outbox upsert for every project whose identity is not in `described` (rows
    // from before the outbox), as `device`'s, with the row's own stamps. Answers how many.
    static std::int64_t seedOutbox(SQLite::Database& db, const QString& device, const std::set<QString>& described);

private:
    AppDatabase& _db;
};

}  // namespace zorbel
