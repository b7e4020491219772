#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include "database/app_database.h"
#include "features/projects/data/project_repository_impl.h"
#include "features/projects/data/task_repository_impl.h"
#include "features/sessions/data/session_repository_impl.h"
#include "features/sync/data/sync_applier.h"
#include "features/sync/domain/replica.h"
#include "manual_time.h"
#include "storage_test_support.h"

namespace zorbel::sync_test {

// One computer over a real database file and the real stores: what it does goes through them
// into its outbox, and what the others did comes in through the applier.
class SyncedComputer {
public:
    explicit SyncedComputer(QString device);

    const QString& device() const { return _device; }
    AppDatabase& database() { return _db; }
    ProjectRepositoryImpl& projects() { return _projects; }
    TaskRepositoryImpl& tasks() { return _tasks; }
    SessionRepositoryImpl& sessions() { return _sessions; }

    // Local changes; each answers the identity of the entity it made.
    QString createProject(const QString& name);
    QString createTask(const QString& projectUuid, const QString& name);
    QString addSession(std::int64_t startMs, std::int64_t activeMs, const std::optional<QString>& projectUuid,
                       const std::optional<QString>& taskUuid);
    void setActive(const QString& sessionUuid, std::int64_t activeMs);
    void deleteSession(const QString& sessionUuid);
    void deleteProject(const QString& projectUuid);
    void deleteTask(const QString& taskUuid);

    // Local id of a row by its identity, nothing when no row holds it.
    std::optional<std::int64_t> localId(const char* table, const QString& uuid);
    std::vector<QString> uuidsOf(const char* table);

    // Every operation of its outbox, decoded by the journal's codec.
    std::vector<Operation> outbox();
    SyncApplyReport apply(const std::vector<Operation>& operations);
    std::int64_t seed();

    // Its tables in the form of dumpView: projects, tasks and sessions by identity.
    std::string dump();

private:
    QString _device;
    testing::TempDatabaseDir _dir;
    AppDatabase _db;
    testing::ManualClock _clock;
    ProjectRepositoryImpl _projects;
    TaskRepositoryImpl _tasks;
    SessionRepositoryImpl _sessions;
};

// What the user sees of a view, in the tables' terms: no aliases, no notes (the tables keep
// neither), one line an entity sorted by identity.
std::string dumpView(const ReplicaView& view);

}  // namespace zorbel::sync_test
