/*
 * Wires the session repository to its database-backed source.
 */
#include "features/sessions/sessions_module.h"

#include <memory>

#include "features/sessions/data/session_local_data_source.h"

namespace zorbel {

// `events` must stay declared before `repository`, which takes its address and is destroyed first.
SessionsModule::SessionsModule(AppDatabase& database, const Clock& clock)
    : repository(std::make_unique<SessionLocalDataSource>(database), clock, &events) {}

}  // namespace zorbel
