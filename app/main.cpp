#include "core/platform/platform_registrar.h"
#include "engine/app_context.h"
#include "engine/engine_export.h"
#include "shell/app.h"

extern "C" ZORBEL_EXPORT void zorbel_app_main(zorbel::engine::AppContext& context) {
    // The platform services set themselves up before anything uses them; one that fails is
    // reported on the console and the start-up goes on without it.
    zorbel::registerPlatformServices(zorbel::defaultPlatformRegistrations());
    zorbel::startApplication(context);
}
