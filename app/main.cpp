#include "app.h"
#include "engine/app_context.h"
#include "engine/engine_export.h"

extern "C" ZORBEL_EXPORT void zorbel_app_main(zorbel::engine::AppContext& context) {
    zorbel::startApplication(context);
}
