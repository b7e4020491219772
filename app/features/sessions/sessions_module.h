#pragma once

#include "features/sessions/data/session_repository_impl.h"
#include "features/sessions/domain/session_store_events.h"

namespace zorbel {

class AppDatabase;
class Clock;

// The session store: the finished sessions over the one database, and the news of those a
// user corrected, added or removed by hand.
struct SessionsModule {
    SessionsModule(AppDatabase& database, const Clock& clock);

    SessionStoreEvents events;
    SessionRepositoryImpl repository;
};

}  // namespace zorbel
