// A stand-in application library: it fills the view but, unlike the real one, never shows or
// resizes the window itself, so the host's own showing is what a test sees.
#include <QLabel>
#include <QVBoxLayout>
#include <QVariant>

#include "engine/app_context.h"
#include "engine/engine_export.h"

extern "C" ZORBEL_EXPORT void zorbel_app_main(zorbel::engine::AppContext& context) {
    QWidget* view = context.view();
    auto* layout = new QVBoxLayout(view);
    layout->addWidget(new QLabel(QStringLiteral("test app"), view));
    view->setProperty("entryPointArguments", context.arguments());
}
