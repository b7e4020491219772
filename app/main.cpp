#include "app.h"
#include "engine/app_context.h"

extern "C" __attribute__((visibility("default"))) void zorbel_app_main(zorbel::engine::AppContext& context) {
    zorbel::startApplication(context);
}
