/*
 * Puts the change announcer and the session repository into the registry, with the repository
 * built on the given database and clock.
 */
#include "features/sessions/sessions_bindings.h"

#include <memory>

#include "core/di/service_registry.h"
#include "features/sessions/data/session_local_data_source.h"
#include "features/sessions/data/session_repository_impl.h"
#include "features/sessions/domain/session_repository.h"
#include "features/sessions/domain/session_store_events.h"

namespace zorbel {

void registerSessions(ServiceRegistry& registry, AppDatabase& database, const Clock& clock) {
    // Created first because the repository below takes a pointer to this registered object.
    auto& events = registry.put(std::make_unique<SessionStoreEvents>());
    registry.put<SessionRepository>(
        std::make_unique<SessionRepositoryImpl>(std::make_unique<SessionLocalDataSource>(database), clock, &events));
}

}  // namespace zorbel
