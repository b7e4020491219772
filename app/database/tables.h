#pragma once

#include "database/table.h"

namespace zorbel {

// The schema, in creation order: work_sessions, projects, tasks.
const Table& workSessionsTable();
const Table& projectsTable();
const Table& tasksTable();
// The changes made here, each as one operation (JSON), written in the transaction of the change,
// in the order made: what this computer tells the others.
const Table& outboxTable();
// The identities of deleted rows, with the stamp of the deletion, so a deletion can win over an
// older change that arrives later; the rows themselves are gone.
const Table& tombstonesTable();
// What the merge of other computers' operations keeps besides the rows: the state of every
// project and task that operations from elsewhere touched (they are few), and of every session no
// row shows (deleted, yet an older or newer change may still arrive), as JSON by identity.
const Table& syncEntitiesTable();
// The newest stamp seen from each other computer, so this computer's clock stays above them
// across runs.
const Table& syncSeenTable();
// Operations of a type a later version writes, kept as read (by computer, stamp and entity).
const Table& syncUnknownTable();
// How far each journal file of each other computer has been applied (device, file, bytes).
const Table& syncCursorsTable();
// The sync engine's own numbers by name: the last outbox seq written to the journal, whether the
// outbox was seeded with the rows from before sync.
const Table& syncStateTable();
// Every other computer met in the folder, by id, with the name its status file gave last.
const Table& syncDevicesTable();

}  // namespace zorbel
