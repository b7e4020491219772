#pragma once

#include <cstdint>
#include <vector>

#include "features/sync/domain/operation.h"

namespace SQLite {
class Database;
}  // namespace SQLite

namespace zorbel {

struct SyncApplyReport {
    int projects = 0, tasks = 0, sessions = 0;  // rows inserted, updated or deleted in the local tables
    bool changed() const { return projects + tasks + sessions > 0; }
};

// Worker side (inside AppDatabase::transaction, with the cursors the engine stores in the same
// transaction): applies operations read from OTHER computers' journals, so that afterwards the local
// tables show what resolveReplica gives for every operation known (this computer's own and every one
// applied so far), whatever the order and however often they came. Writes nothing to sync_outbox
// (a computer never re-writes what it read). Operations of unknown type are kept, for a later version.
// Must run on the worker of the AppDatabase that owns `db` (its clock takes in every stamp applied).
SyncApplyReport applyRemoteOperations(SQLite::Database& db, const std::vector<Operation>& operations);

// Worker side, in one transaction: when sync is switched on the first time, puts into sync_outbox an
// upsert for every existing project, task and session that no outbox operation describes yet (rows
// from before version 4), so that the journal carries everything; returns how many it added. Run
// once per database (the engine keeps the flag).
std::int64_t seedOutbox(SQLite::Database& db);

}  // namespace zorbel
