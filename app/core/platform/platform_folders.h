#pragma once

namespace zorbel {

// The folders the platform services keep their files in, made before anything uses them, each
// open to the user alone. Each check stands on its own: a folder that cannot be had is reported
// on the console with the service's name and the reason, and the start-up goes on without it.
// Each returns whether its folder is there.
bool prepareApplicationSupportFolder();
bool preparePreferencesFolder();

}  // namespace zorbel
