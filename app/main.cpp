#include "core/platform/platform_folders.h"
#include "engine/app_context.h"
#include "engine/engine_export.h"
#include "shell/app.h"

extern "C" ZORBEL_EXPORT void zorbel_app_main(zorbel::engine::AppContext& context) {
    // The platform services' folders are there before anything uses them; one that cannot be made
    // is reported on the console and the start-up goes on without it.
    zorbel::prepareApplicationSupportFolder();
    zorbel::preparePreferencesFolder();
    zorbel::startApplication(context);
}
