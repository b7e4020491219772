#pragma once

#include <QString>

namespace zorbel {

class PreferencesStore;

// The preferences key that holds this computer's id, which names it in every operation it
// records for the others.
inline constexpr const char* kSyncDeviceIdKey = "sync_device_id";

// This computer's id: the UUID kept in the preferences, made and kept there at the first call
// (or when what is there is no UUID). It never changes afterwards. When the preferences cannot be
// written, the new id serves this run only.
QString syncDeviceId(PreferencesStore& preferences);

}  // namespace zorbel
