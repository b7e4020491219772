#pragma once

#include "database/table.h"

namespace zorbel {

// The schema, in creation order: work_sessions, projects, tasks.
const Table& workSessionsTable();
const Table& projectsTable();
const Table& tasksTable();

}  // namespace zorbel
