/*
 * Puts a label into the context's view through a vertical layout, then sizes and shows the
 * top-level window that contains that view.
 */
#include "app.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "engine/app_context.h"

namespace zorbel {

void startApplication(engine::AppContext& context) {
    QWidget* view = context.view();
    auto* layout = new QVBoxLayout(view);
    layout->addWidget(new QLabel(QStringLiteral("Zorbel"), view));
    QWidget* window = view->window();
    window->resize(440, 720);
    window->show();
}

}  // namespace zorbel
