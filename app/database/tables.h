#pragma once

#include "database/table.h"

namespace zorbel {

// The schema, in creation order: work_sessions, projects, tasks.
const Table& workSessionsTable();
const Table& projectsTable();
const Table& tasksTable();
// The sessions in the order of their start, since version 4.
QString sessionsByStartIndexStatement();
// The changes made here, each as one operation (JSON), written in the transaction of the change,
// in the order made: what this computer tells the others.
const Table& outboxTable();
// The identities of deleted rows, with the stamp of the deletion, so a deletion can win over an
// older change that arrives later; the rows themselves are gone.
const Table& tombstonesTable();

}  // namespace zorbel
