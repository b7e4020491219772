#pragma once

#include "features/sync/application/sync_engine.h"

namespace zorbel {

class AppDatabase;
class Clock;
class PreferencesStore;

// Sync between computers: the engine, which lives as long as the program and follows the folder
// and name kept in the preferences. It starts as it is built, off while no folder is set.
struct SyncModule {
    SyncModule(AppDatabase& database, PreferencesStore& preferences, const Clock& clock);

    SyncEngine engine;
};

}  // namespace zorbel
