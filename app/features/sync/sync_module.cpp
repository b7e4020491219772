/*
 * Builds the sync engine and calls its reconfigure once, during construction.
 */
#include "features/sync/sync_module.h"

namespace zorbel {

SyncModule::SyncModule(AppDatabase& database, PreferencesStore& preferences, const Clock& clock)
    : engine(database, preferences, clock) {
    engine.reconfigure();
}

}  // namespace zorbel
